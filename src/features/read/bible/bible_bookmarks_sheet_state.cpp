/*
 * Fills the bookmark sheet in two stages: a version's bookmarks are read first, then their verse
 * texts, and both are joined by book, chapter and verse into the maps that m_rows holds. start()
 * empties the sheet and launches reload(); deleteRow() takes its row out, deletes the bookmark and
 * then reloads. Loads share m_loads, so the newest reload() is the one that sets rows, error text
 * and loading.
 */
#include "features/read/bible/bible_bookmarks_sheet_state.h"

#include <algorithm>

#include "common/service_locator.h"
#include "features/bible/services/bible_db_service.h"
#include "features/read/data/annotation_dao.h"
#include "generated/reading_texts.h"
#include "platform/views/notify.h"
#include "platform/async/run_detached.h"
#include "widget/failure_text.h"

namespace orv {

// These names are the keys that reload() puts in each row map; the two lists have to stay in step.
BibleBookmarksSheetState::BibleBookmarksSheetState(QObject *parent)
    : QObject(parent), m_rows({"title", "subtitle", "bookmarkId", "version", "bookName", "chapter", "verse", "rowKey"})
{}

QString BibleBookmarksSheetState::title() const
{
    return ReadingTexts::of(m_version != QLatin1String("ckjv")).bibleBookmarks();
}

void BibleBookmarksSheetState::start(const QString &version)
{
    assignNotify(this, m_version, version.isEmpty() ? QStringLiteral("ckjv") : version,
                 &BibleBookmarksSheetState::versionChanged);
    // Each opening loads afresh: the progress circle, not the rows or the failure of an
    // earlier opening, shows until this load ends.
    m_rows.setRows({});
    assignNotify(this, m_errorText, QString(), &BibleBookmarksSheetState::errorTextChanged);
    assignNotify(this, m_loading, true, &BibleBookmarksSheetState::loadingChanged);
    runDetachedTask("bible bookmarks", reload());
}

QCoro::Task<> BibleBookmarksSheetState::reload()
{
    // Makes a load that is still waiting stale. That one returns without touching loading or
    // emitting loadFinished(), and leaves both to this one.
    const Ticket ticket = m_loads.next();
    // While rows are on show, as after most deletions, they stay up without the progress circle.
    // When the last row was deleted the list is empty and loading is raised.
    if (m_rows.rowCount() == 0)
        assignNotify(this, m_loading, true, &BibleBookmarksSheetState::loadingChanged);
    auto reading = ticket.run(AnnotationDao::getBibleBookmarks(m_version));
    StaleResult<QList<BibleBookmark>> read = co_await reading;
    if (!read)
        co_return;
    if (!read->ok()) {
        assignNotify(this, m_errorText, QString::fromUtf8("加载失败：") + failureText(read->error()),
                     &BibleBookmarksSheetState::errorTextChanged);
        assignNotify(this, m_loading, false, &BibleBookmarksSheetState::loadingChanged);
        emit loadFinished();
        co_return;
    }
    QList<BibleBookmark> &marks = read->value();
    // Stable, so bookmarks with the same createdAt keep the order in which they were read.
    std::stable_sort(marks.begin(), marks.end(),
                     [](const BibleBookmark &a, const BibleBookmark &b) { return a.createdAt > b.createdAt; });
    // Verse texts per version; a Bible file that is missing or fails only leaves references.
    QHash<QString, QString> texts;
    QStringList versions;
    for (const BibleBookmark &b : marks)
        if (!versions.contains(b.version))
            versions << b.version;
    // One lookup for each distinct version. All of them run under this load's ticket, so a newer
    // reload() also stops this one between two lookups, before m_rows is touched.
    for (const QString &v : versions) {
        QList<BibleVerseRef> refs;
        for (const BibleBookmark &b : marks)
            if (b.version == v)
                refs.append(BibleVerseRef{b.bookName, int(b.chapter), int(b.verse)});
        auto looking = ticket.run(getIt().get<BibleDbService>().getVerseTexts(v, refs));
        const StaleResult<QHash<QString, QString>> found = co_await looking;
        if (!found)
            co_return;
        if (found->ok())
            texts.insert(found->value());
    }
    QList<QVariantMap> rows;
    for (int i = 0; i < marks.size(); ++i) {
        const BibleBookmark &b = marks.at(i);
        // Has to match the form of the keys in the found texts, such as John|3|16. A key without
        // an entry gives an empty text, and the subtitle falls back to the reference.
        const QString key =
            QStringLiteral("%1|%2|%3").arg(b.bookName, QString::number(b.chapter), QString::number(b.verse));
        const QString text = texts.value(key);
        const QString title = b.title.isEmpty() ? b.reference() : b.title;
        const QString subtitle = text.isEmpty() ? b.reference() : text;
        // The trailing index keeps rowKey distinct when two bookmarks have the same title and
        // subtitle: they end in -0 and -1.
        rows.append({{"title", title},
                     {"subtitle", subtitle},
                     {"bookmarkId", b.id},
                     {"version", b.version},
                     {"bookName", b.bookName},
                     {"chapter", int(b.chapter)},
                     {"verse", int(b.verse)},
                     {"rowKey", QStringLiteral("%1-%2-%3").arg(title, subtitle, QString::number(i))}});
    }
    m_rows.setRows(std::move(rows));
    assignNotify(this, m_errorText, QString(), &BibleBookmarksSheetState::errorTextChanged);
    assignNotify(this, m_loading, false, &BibleBookmarksSheetState::loadingChanged);
    emit loadFinished();
}

void BibleBookmarksSheetState::deleteRow(int row)
{
    runDetachedTask("bible bookmark delete", deleteRowAsync(row));
}

QCoro::Task<> BibleBookmarksSheetState::deleteRowAsync(int row)
{
    if (row < 0 || row >= m_rows.rowCount())
        co_return;
    // Read before the removal, after which the same index means the following row or none.
    const qint64 id = m_rows.rows().at(row).value(QStringLiteral("bookmarkId")).toLongLong();
    m_rows.removeRowAt(row); // the swiped row is gone at once
    // A failed delete needs nothing of its own: the reload below shows the row again.
    auto deleting = Ticket::whileAlive(this).run(AnnotationDao::deleteBibleBookmark(id));
    const StaleResult<void> deleted = co_await deleting;
    if (!deleted)
        co_return;
    auto again = reload();
    co_await again;
}

} // namespace orv
