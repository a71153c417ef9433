/*
 * Lists the sermon bookmarks of one language as rows for a sheet and deletes single ones. load()
 * and reload() both end in loadAsync(), which joins the bookmarks with sermon titles from a second
 * database and publishes the rows in one go. A deletion removes its row first and then reloads
 * from the store. setLang() reads nothing by itself, so a load has to follow it.
 */
#include "features/read/sermon/sermon_bookmarks_state.h"

#include "common/service_locator.h"
#include "features/read/data/annotation_dao.h"
#include "features/read/data/sermon_db_service.h"
#include "generated/reading_texts.h"
#include "widget/failure_text.h"
#include "platform/views/notify.h"

#include <QHash>
#include <QSet>

namespace orv {

void SermonBookmarksState::setLang(const QString &v)
{
    assignNotify(this, m_lang, v == QLatin1String("en") ? QStringLiteral("en") : QStringLiteral("zh"),
                 &SermonBookmarksState::langChanged);
}

QString SermonBookmarksState::title() const
{
    return ReadingTexts::of(m_lang == QLatin1String("en")).sermonBookmarks();
}

QString SermonBookmarksState::subtitle(const SermonBookmark &b, const QString &messageTitle)
{
    // A bookmark on block 12 of 47-0101 with message title T gives "47-0101 · T · #12"; with
    // neither code nor title, "#12" remains.
    QStringList parts;
    if (!b.dateCode.isEmpty())
        parts << b.dateCode;
    if (!messageTitle.isEmpty())
        parts << messageTitle;
    parts << QStringLiteral("#") + QString::number(b.blockNumber);
    return parts.join(QStringLiteral(" · "));
}

void SermonBookmarksState::load()
{
    const Ticket ticket = m_loads.next();
    if (!m_rows.isEmpty()) {
        m_rows.clear();
        emit rowsChanged();
    }
    assignNotify(this, m_errorText, QString(), &SermonBookmarksState::errorTextChanged);
    assignNotify(this, m_loading, true, &SermonBookmarksState::loadingChanged);
    loadAsync(ticket);
}

void SermonBookmarksState::reload()
{
    // m_loading is left as it stands: if this overtakes a load(), that load returns early and this
    // one clears the flag at its end.
    loadAsync(m_loads.next());
}

QCoro::Task<> SermonBookmarksState::loadAsync(Ticket ticket)
{
    try {
        auto listed = AnnotationDao::listAllBookmarks(m_lang);
        const QList<SermonBookmark> bookmarks = co_await listed;
        QHash<QString, QString> titles;
        QStringList codes;
        QSet<QString> seen;
        // Bookmarks of one sermon share a date code, so three in the same sermon ask for its title
        // once.
        for (const SermonBookmark &b : bookmarks)
            if (!seen.contains(b.dateCode)) {
                seen.insert(b.dateCode);
                codes << b.dateCode;
            }
        if (!codes.isEmpty()) {
            try {
                SermonDbService &db = getIt().get<SermonDbService>();
                auto read = db.getSermonsByDateCodes(codes);
                for (const Sermon &s : co_await read)
                    titles.insert(s.dateCode, s.title);
            } catch (...) {
                // Without the text database the subtitles only lose their titles.
            }
        }
        if (!ticket)
            co_return;
        QVariantList rows;
        int i = 0;
        for (const SermonBookmark &b : bookmarks) {
            const QString sub = subtitle(b, titles.value(b.dateCode));
            // The running number keeps the keys distinct for two bookmarks with equal title and
            // subtitle: the first two rows end in "-0" and "-1".
            rows.append(QVariantMap{
                {QStringLiteral("title"), b.title},
                {QStringLiteral("subtitle"), sub},
                {QStringLiteral("key"), b.title + QLatin1Char('-') + sub + QLatin1Char('-') + QString::number(i++)},
                {QStringLiteral("dateCode"), b.dateCode},
                {QStringLiteral("blockNumber"), b.blockNumber},
                {QStringLiteral("id"), b.id}});
        }
        m_rows = rows;
        emit rowsChanged();
        assignNotify(this, m_errorText, QString(), &SermonBookmarksState::errorTextChanged);
    } catch (...) {
        if (!ticket)
            co_return;
        // m_rows is left alone, so after a failed reload() the earlier rows stay next to the error
        // text.
        assignNotify(this, m_errorText, QStringLiteral("加载失败：") + failureText(std::current_exception()),
                     &SermonBookmarksState::errorTextChanged);
    }
    assignNotify(this, m_loading, false, &SermonBookmarksState::loadingChanged);
    emit loaded();
}

void SermonBookmarksState::deleteRow(int index)
{
    if (index < 0 || index >= m_rows.size())
        return;
    const qint64 id = m_rows[index].toMap().value(QStringLiteral("id")).toLongLong();
    m_rows.removeAt(index);
    emit rowsChanged();
    deleteAsync(id);
}

QCoro::Task<> SermonBookmarksState::deleteAsync(qint64 id)
{
    // A failed delete needs nothing of its own: the reload brings the row back.
    auto removing = Ticket::whileAlive(this).run(AnnotationDao::deleteBookmark(id));
    // This ticket is tied to the object's life and not to m_loads, so a load started during the
    // delete does not cancel the reload below.
    const StaleResult<void> removed = co_await removing;
    if (removed)
        reload();
}

} // namespace orv
