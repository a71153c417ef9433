/*
 * Drives the choice of a book, then a chapter, then a verse. start seeds the version and
 * selection, and load reads the book list, corrects chapter and verse to what exists and opens the
 * chapter tab; retry runs load again with the current selection. selectBook and selectChapter ask
 * for the verse count first and change the selection only once it is back, and selectVerse emits
 * the result. The coroutines share the selection, totals and book rows, so they check their ticket
 * after waiting and before writing to them.
 */
#include "features/read/bible/bible_reference_picker_state.h"

#include "common/service_locator.h"
#include "features/bible/services/bible_db_service.h"
#include "generated/reading_texts.h"
#include "platform/views/notify.h"
#include "platform/async/run_detached.h"
#include "widget/failure_text.h"

namespace orv {

BibleReferencePickerState::BibleReferencePickerState(QObject *parent) : QObject(parent) {}

QVariantMap BibleReferencePickerState::texts() const
{
    return ReadingTexts::of(en()).all();
}

QString BibleReferencePickerState::title() const
{
    const ReadingTexts &texts = ReadingTexts::of(en());
    const QString book = m_selectedBook;
    switch (m_tab) {
    case 0:
        if (book.isEmpty())
            return texts.pickerBooks();
        return book + texts.pickerBooksOf();
    case 1:
        if (book.isEmpty())
            return texts.pickerBookFirst();
        return book + texts.pickerChaptersOf();
    case 2:
        // Chapter 0 counts as none chosen and falls through to the request to pick a chapter
        // first.
        if (!book.isEmpty() && m_selectedChapter != 0)
            return book + QLatin1Char(' ') + QString::number(m_selectedChapter) + texts.pickerVersesOf();
        return texts.pickerChapterFirst();
    default: return texts.pickerChapters();
    }
}

void BibleReferencePickerState::setCurrentTab(int tab)
{
    // The title is derived from the tab, book, chapter and language, so whatever changes one of
    // them must announce the title too. setVerse does not, because title() never reads the verse.
    if (assignNotify(this, m_tab, tab, &BibleReferencePickerState::currentTabChanged))
        emit titleChanged();
}

void BibleReferencePickerState::setBook(const QString &name)
{
    if (assignNotify(this, m_selectedBook, name, &BibleReferencePickerState::selectedBookChanged))
        emit titleChanged();
}

void BibleReferencePickerState::setChapter(int chapter)
{
    if (assignNotify(this, m_selectedChapter, chapter, &BibleReferencePickerState::selectedChapterChanged))
        emit titleChanged();
}

void BibleReferencePickerState::setVerse(int verse)
{
    assignNotify(this, m_selectedVerse, verse, &BibleReferencePickerState::selectedVerseChanged);
}

void BibleReferencePickerState::setTotals(int chapters, int verses)
{
    assignNotify(this, m_totalChapters, chapters, &BibleReferencePickerState::totalChaptersChanged);
    assignNotify(this, m_verseCount, verses, &BibleReferencePickerState::verseCountChanged);
}

// The pointer leads into m_books and is good only until that list is replaced. Callers read what
// they need from it before they suspend, and null means the version has no book of that name.
const SqlRow *BibleReferencePickerState::bookRow(const QString &name) const
{
    for (const SqlRow &b : m_books)
        if (b.value(QStringLiteral("book_name")).toString() == name)
            return &b;
    return nullptr;
}

void BibleReferencePickerState::start(const QString &version, const QString &bookName, int chapter, int verse)
{
    if (assignNotify(this, m_version, version.isEmpty() ? QStringLiteral("ckjv") : version,
                     &BibleReferencePickerState::versionChanged))
        emit titleChanged();
    setBook(bookName);
    setChapter(chapter);
    // Only the lower bound can be applied here; the upper one waits until load knows the verse
    // count.
    setVerse(std::max(0, verse));
    runDetachedTask("bible reference picker", load());
}

void BibleReferencePickerState::retry()
{
    runDetachedTask("bible reference picker", load());
}

QCoro::Task<int> BibleReferencePickerState::verseCountOf(QString book, int chapter)
{
    try {
        auto count = getIt().get<BibleDbService>().getVerseCount(book, chapter, m_version);
        // Awaited inside the try, so a query that fails while running is caught like one that
        // fails to start.
        co_return co_await count;
    } catch (...) {
        co_return 0; // a failing count reads as a chapter without verses
    }
}

QCoro::Task<> BibleReferencePickerState::load()
{
    // Taking a new ticket makes any load still running stale, so a quick restart or retry cannot
    // be overwritten by the older answer.
    const Ticket ticket = m_loads.next();
    assignNotify(this, m_errorText, QString(), &BibleReferencePickerState::errorTextChanged);
    assignNotify(this, m_loading, true, &BibleReferencePickerState::loadingChanged);
    auto reading = ticket.run(getIt().get<BibleDbService>().getBooks(m_version));
    StaleResult<SqlRows> read = co_await reading;
    if (!read)
        co_return;
    if (!read->ok()) {
        // Shown with a retry instead of a spinner that never ends.
        assignNotify(this, m_errorText, failureText(read->error()), &BibleReferencePickerState::errorTextChanged);
        assignNotify(this, m_loading, false, &BibleReferencePickerState::loadingChanged);
        emit loadFinished();
        co_return;
    }
    m_books = std::move(read->value());
    int chapters = 0;
    int verses = 0;
    if (const SqlRow *row = bookRow(m_selectedBook)) {
        const QVariant total = row->value(QStringLiteral("total_chapters"));
        chapters = total.isNull() ? 0 : total.toInt();
        // An out-of-range chapter goes back to 1 and is not clamped: 60 in a book of 50 gives 1.
        // This must be settled before the count below, which is asked for the selected chapter.
        if (m_selectedChapter < 1 || m_selectedChapter > chapters)
            setChapter(1);
        auto count = verseCountOf(m_selectedBook, m_selectedChapter);
        verses = co_await count;
        // The count was a second suspension, so the ticket is tested again before more state is
        // written.
        if (!ticket)
            co_return;
        // The verse is clamped instead: 40 in a chapter of 31 becomes 31. A failed count of 0
        // therefore leaves no verse selected.
        if (m_selectedVerse > verses)
            setVerse(verses);
    }
    QStringList oldTestament;
    QStringList newTestament;
    for (const SqlRow &b : std::as_const(m_books)) {
        const QString name = b.value(QStringLiteral("book_name")).toString();
        // Book 39 goes to the first list and 40 to the second; within each list the order of the
        // query is kept.
        if (b.value(QStringLiteral("book_number")).toLongLong() < 40)
            oldTestament << name;
        else
            newTestament << name;
    }
    m_bookNames = oldTestament + newTestament;
    emit booksChanged();
    setTotals(chapters, verses);
    assignNotify(this, m_loading, false, &BibleReferencePickerState::loadingChanged);
    // Opening with a book skips the book tab, even when the version does not list that book.
    // Without one the current tab stays.
    if (!m_selectedBook.isEmpty())
        setCurrentTab(1);
    emit loadFinished();
}

void BibleReferencePickerState::selectBook(const QString &name)
{
    runDetachedTask("bible reference picker", selectBookAsync(name));
}

QCoro::Task<> BibleReferencePickerState::selectBookAsync(QString name)
{
    const SqlRow *row = bookRow(name);
    if (!row)
        co_return;
    const Ticket alive = Ticket::whileAlive(this);
    const QVariant total = row->value(QStringLiteral("total_chapters"));
    const int chapters = total.isNull() ? 0 : total.toInt();
    // The current chapter is kept if the new book has it: 5 stays 5 in a book of 28 but becomes 1
    // in a book of 4.
    const int chapter = (m_selectedChapter >= 1 && m_selectedChapter <= chapters) ? m_selectedChapter : 1;
    auto count = verseCountOf(name, chapter);
    const int verses = co_await count;
    if (!alive)
        co_return;
    // From here on nothing suspends, so book, chapter, totals and tab change in one go and never
    // show a new book with the old counts.
    setBook(name);
    setChapter(chapter);
    setTotals(chapters, verses);
    setVerse(verses > 0 ? 1 : 0);
    setCurrentTab(1);
}

void BibleReferencePickerState::selectChapter(int chapter)
{
    runDetachedTask("bible reference picker", selectChapterAsync(chapter));
}

QCoro::Task<> BibleReferencePickerState::selectChapterAsync(int chapter)
{
    const Ticket alive = Ticket::whileAlive(this);
    auto count = verseCountOf(m_selectedBook, chapter);
    const int verses = co_await count;
    if (!alive)
        co_return;
    // The book is unchanged, so only the verse count is renewed and the chapter total stays.
    setChapter(chapter);
    assignNotify(this, m_verseCount, verses, &BibleReferencePickerState::verseCountChanged);
    setVerse(verses > 0 ? 1 : 0);
    setCurrentTab(2);
}

void BibleReferencePickerState::selectVerse(int verse)
{
    setVerse(verse);
    emit picked(m_selectedBook, m_selectedChapter, verse);
}

int BibleReferencePickerState::columnsFor(int kind, double width)
{
    static constexpr int kColumns[4][3] = {{2, 6, 8}, {3, 9, 12}, {6, 12, 16}, {8, 14, 20}};
    // A limit belongs to the wider band: 450 is already band 1. Width 800 is band 2, so chapters
    // (kind 1) get 12 columns. The kind is clamped to keep the index inside the row: 7 reads as 2.
    const int band = width < 450 ? 0 : width < 750 ? 1 : width < 1100 ? 2 : 3;
    return kColumns[band][std::clamp(kind, 0, 2)];
}

double BibleReferencePickerState::bookCellRatio(double width)
{
    // Uses the same width limits as columnsFor; move them together, or the cell shape changes at
    // another width than the column count.
    return width < 450 ? 3.4 : width < 750 ? 3.6 : width < 1100 ? 3.8 : 4.0;
}

} // namespace orv
