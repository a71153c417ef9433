#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include "features/read/data/read_models.h"
#include "platform/async/stale_result.h"

namespace orv {

// The sermon bookmarks sheet of one language: every bookmark, newest first, with the message
// title where the text database has it; a swipe deletes a row.
class SermonBookmarksState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString lang READ lang WRITE setLang NOTIFY langChanged)
    Q_PROPERTY(QString title READ title NOTIFY langChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)
    // {title, subtitle, key, dateCode, blockNumber, id}
    Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged)

public:
    explicit SermonBookmarksState(QObject *parent = nullptr) : QObject(parent) {}

    QString lang() const { return m_lang; }
    void setLang(const QString &v);
    QString title() const;
    bool loading() const { return m_loading; }
    QString errorText() const { return m_errorText; }
    QVariantList rows() const { return m_rows; }

    // A fresh load for an opening of the sheet: the rows and any failure of an earlier opening
    // go, and the progress circle shows until the load ends.
    Q_INVOKABLE void load();
    // Reads the list again under the rows shown (after a delete).
    Q_INVOKABLE void reload();
    // The swiped row leaves the list at once; the reload after the delete shows what the store
    // holds (the row again if the delete failed).
    Q_INVOKABLE void deleteRow(int index);

    // date code · message title · "#" block, empty parts left out.
    static QString subtitle(const SermonBookmark &b, const QString &messageTitle);

signals:
    void langChanged();
    void loadingChanged();
    void errorTextChanged();
    void rowsChanged();
    void loaded();

private:
    QCoro::Task<> loadAsync(Ticket ticket);
    QCoro::Task<> deleteAsync(qint64 id);

    QString m_lang = QStringLiteral("zh");
    StaleGuard m_loads{this};
    bool m_loading = true;
    QString m_errorText;
    QVariantList m_rows;
};

} // namespace orv
