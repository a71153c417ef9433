#pragma once

#include <QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <functional>

#include "features/read/bible/read_rows_model.h"
#include "platform/async/stale_result.h"

namespace orv {

// The chapters of one version read last (at most 20, newest first), each with how long ago.
class BibleRecentSheetState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)
    Q_PROPERTY(QString emptyText READ emptyText CONSTANT)
    Q_PROPERTY(orv::ReadRowsModel *rows READ rows CONSTANT)
public:
    using Clock = std::function<qint64()>;

    explicit BibleRecentSheetState(QObject *parent = nullptr);

    QString title() const { return QString::fromUtf8("最近阅读"); }
    bool loading() const { return m_loading; }
    QString errorText() const { return m_errorText; }
    QString emptyText() const { return QString::fromUtf8("暂无阅读记录"); }
    ReadRowsModel *rows() { return &m_rows; }

    Q_INVOKABLE void start(const QString &version);
    QCoro::Task<> load(QString version);

    // The age of a time (ms since the epoch) in words: Chinese for "ckjv", English otherwise.
    static QString relativeTime(qint64 msSinceEpoch, const QString &version);
    // The clock relativeTime reads (tests set their own; an empty one restores the device's).
    static void setClock(Clock clock);

signals:
    void loadingChanged();
    void errorTextChanged();
    void loadFinished();

private:
    bool m_loading = true;
    QString m_errorText;
    ReadRowsModel m_rows;
    StaleGuard m_loads{this};
};

} // namespace orv
