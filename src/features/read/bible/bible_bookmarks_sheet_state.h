#pragma once

#include <QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include "features/read/bible/read_rows_model.h"
#include "platform/async/stale_result.h"

namespace orv {

// The Bible bookmarks of one version, newest first, each with its verse's text. A row swiped
// away leaves the list at once; the list is then read again, so a delete that failed brings its
// row back.
class BibleBookmarksSheetState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString title READ title NOTIFY versionChanged)
    Q_PROPERTY(QString version READ version NOTIFY versionChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)
    Q_PROPERTY(QString emptyText READ emptyText CONSTANT)
    Q_PROPERTY(orv::ReadRowsModel *rows READ rows CONSTANT)
public:
    explicit BibleBookmarksSheetState(QObject *parent = nullptr);

    QString title() const;
    QString version() const { return m_version; }
    bool loading() const { return m_loading; }
    // "加载失败：" and the failure, "" when the list loaded.
    QString errorText() const { return m_errorText; }
    QString emptyText() const { return QString::fromUtf8("暂无书签"); }
    ReadRowsModel *rows() { return &m_rows; }

    Q_INVOKABLE void start(const QString &version);
    QCoro::Task<> reload();
    // Removes the row now and deletes its bookmark; the list is read again afterwards.
    Q_INVOKABLE void deleteRow(int row);
    QCoro::Task<> deleteRowAsync(int row);

signals:
    void versionChanged();
    void loadingChanged();
    void errorTextChanged();
    void loadFinished();

private:
    QString m_version = QStringLiteral("ckjv");
    bool m_loading = true;
    QString m_errorText;
    StaleGuard m_loads{this};
    ReadRowsModel m_rows;
};

} // namespace orv
