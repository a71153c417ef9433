#pragma once

#include <QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include "features/read/bible/read_rows_model.h"
#include "platform/async/stale_result.h"

namespace orv {

// The sermon paragraphs that quote one Bible verse. While the query runs the page shows a
// progress dialog (busy); it ends in a message (nothing found, failure) or the sheet of hits.
// The language goes with the version: "en" for "kjv", "zh" otherwise.
class RelatedSermonsState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(QString lang READ lang NOTIFY titleChanged)
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    Q_PROPERTY(orv::ReadRowsModel *rows READ rows CONSTANT)
public:
    explicit RelatedSermonsState(QObject *parent = nullptr);

    bool busy() const { return m_busy; }
    QString lang() const { return m_lang; }
    QString title() const;
    ReadRowsModel *rows() { return &m_rows; }

    Q_INVOKABLE void open(const QString &version, qint64 verseId);
    QCoro::Task<> openAsync(QString version, qint64 verseId);
    // The row's sermon and block: dateCode, lang, block.
    Q_INVOKABLE QVariantMap target(int row) const;

    // A paragraph's text for the row: blank-line runs become one blank, line breaks at the ends
    // go, white space at the ends is trimmed.
    static QString cleanBlockText(const QString &text);

signals:
    void busyChanged();
    void titleChanged();
    // The query ended without a sheet to show.
    void messageRequested(const QString &text);
    void sheetRequested();

private:
    bool m_busy = false;
    QString m_lang = QStringLiteral("zh");
    StaleGuard m_queries{this};
    ReadRowsModel m_rows;
};

} // namespace orv
