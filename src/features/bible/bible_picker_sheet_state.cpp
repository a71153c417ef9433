/*
 * Loads the book list of one Bible version and keeps the picked book, chapter and chapter count in
 * step with it. open starts openAsync detached; that shows the caller's place at once, awaits the
 * rows from the database service, and fits the selection to them before the lists are published.
 * The two testament lists are worked out once per load in setBooks, so their getters only hand out
 * stored values. selectBook looks names up in the rows the last load left behind.
 */
#include "features/bible/bible_picker_sheet_state.h"


#include "common/service_locator.h"
#include "features/bible/services/bible_db_service.h"
#include "platform/views/notify.h"
#include "platform/async/stale_result.h"
#include "platform/async/run_detached.h"

namespace orv {

BiblePickerSheetState::BiblePickerSheetState(QObject *parent) : QObject(parent) {}

// A missing count gives kDefaultChapters. A stored one is raised to at least 1, so 0 or a text
// that is no number still yields one chapter.
int BiblePickerSheetState::chaptersOf(const SqlRow &book)
{
    const QVariant total = book.value(QStringLiteral("total_chapters"));
    return total.isNull() ? kDefaultChapters : std::max(1, total.toInt());
}

void BiblePickerSheetState::setBooks(SqlRows books)
{
    // Read before the move below, since hasBooks looks at m_books and the signal is due only when
    // emptiness flips.
    const bool had = hasBooks();
    m_books = std::move(books);
    QStringList oldTestament;
    QStringList newTestament;
    for (const SqlRow &b : m_books) {
        const QString name = b.value(QStringLiteral("book_name")).toString();
        // Book 39 goes to the first list, book 40 to the second.
        if (b.value(QStringLiteral("book_number")).toLongLong() < 40) // a null number counts as 0
            oldTestament << name;
        else
            newTestament << name;
    }
    if (hasBooks() != had)
        emit hasBooksChanged();
    assignNotify(this, m_oldTestament, oldTestament, &BiblePickerSheetState::oldTestamentBooksChanged);
    assignNotify(this, m_newTestament, newTestament, &BiblePickerSheetState::newTestamentBooksChanged);
}

void BiblePickerSheetState::setSelection(const QString &book, int chapter)
{
    assignNotify(this, m_selectedBook, book, &BiblePickerSheetState::selectedBookChanged);
    assignNotify(this, m_selectedChapter, chapter, &BiblePickerSheetState::selectedChapterChanged);
}

void BiblePickerSheetState::setTotalChapters(int total)
{
    assignNotify(this, m_totalChapters, total, &BiblePickerSheetState::totalChaptersChanged);
}

void BiblePickerSheetState::open(const QString &version, const QString &currentBook, int currentChapter)
{
    runDetachedTask("bible picker", openAsync(version, currentBook, currentChapter));
}

QCoro::Task<> BiblePickerSheetState::openAsync(QString version, QString currentBook, int currentChapter)
{
    setSelection(currentBook, currentChapter);
    assignNotify(this, m_loading, true, &BiblePickerSheetState::loadingChanged);
    // An empty result ends the coroutine before it touches a member again, which a destroyed
    // object could not bear.
    auto reading = Ticket::whileAlive(this).run(getIt().get<BibleDbService>().getBooks(version));
    StaleResult<SqlRows> read = co_await reading;
    if (!read)
        co_return;
    // No database: the sheet says there is no data.
    SqlRows books = read->ok() ? std::move(read->value()) : SqlRows();
    // Points into books, so its last use has to come before books is moved into setBooks.
    const SqlRow *row = nullptr;
    for (const SqlRow &b : books) {
        if (b.value(QStringLiteral("book_name")).toString() == m_selectedBook) {
            row = &b;
            break;
        }
    }
    if (!row && !books.isEmpty())
        row = &books.first();
    if (row) {
        const int total = chaptersOf(*row);
        // Chapter 60 in a book of 50 falls back to 1, while chapter 50 stays.
        setSelection(row->value(QStringLiteral("book_name")).toString(),
                     total < m_selectedChapter ? 1 : m_selectedChapter);
        setTotalChapters(total);
    }
    setBooks(std::move(books));
    assignNotify(this, m_loading, false, &BiblePickerSheetState::loadingChanged);
}

void BiblePickerSheetState::selectBook(const QString &name)
{
    // A name that is not among the loaded rows changes nothing and sends no signal.
    for (const SqlRow &b : m_books) {
        if (b.value(QStringLiteral("book_name")).toString() != name)
            continue;
        const int total = chaptersOf(b);
        setTotalChapters(total);
        setSelection(name, m_selectedChapter > total ? 1 : m_selectedChapter);
        return;
    }
}

void BiblePickerSheetState::selectChapter(int chapter)
{
    if (m_selectedBook.isEmpty() || chapter < 1)
        return;
    assignNotify(this, m_selectedChapter, chapter, &BiblePickerSheetState::selectedChapterChanged);
    // The choice goes out before the request to close, so a directly connected listener has it
    // while the sheet is still open.
    emit selected(m_selectedBook, chapter);
    emit closeRequested();
}

} // namespace orv
