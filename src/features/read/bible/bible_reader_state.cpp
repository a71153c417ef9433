/*
 * Drives the Bible reading page: it picks the opening chapter, loads chapters, and edits the
 * bookmarks and highlights of the selected verses. bootstrap() reads the book list, then hands
 * over to loadChapter(), which gotoChapter() also launches; both pass their result through
 * showData() into m_data and m_model. Annotation edits write to the database first and then call
 * reloadAnnotations(), so the page shows what was stored. Tickets from m_loads and m_annotations
 * are checked after waits, and a result that was overtaken is dropped.
 */
#include "features/read/bible/bible_reader_state.h"

#include <QClipboard>
#include <QGuiApplication>

#include <algorithm>

#include "common/pref_keys.h"
#include "common/service_locator.h"
#include "features/bible/services/bible_db_service.h"
#include "features/read/data/annotation_dao.h"
#include "features/read/data/crossref_service.h"
#include "generated/reading_texts.h"
#include "platform/views/notify.h"
#include "platform/files/preferences.h"
#include "platform/async/run_detached.h"
#include "widget/failure_text.h"

namespace orv {

namespace {

double clampFont(double size)
{
    return std::clamp(size, BibleReaderState::kMinFontSize, BibleReaderState::kMaxFontSize);
}

QString bookmarkTitle(const QString &book, int chapter, int verse)
{
    return QStringLiteral("%1 %2:%3").arg(book, QString::number(chapter), QString::number(verse));
}

// The four reads of a chapter run together; the first that fails is the chapter's failure.
QCoro::Task<BibleReaderState::ChapterData> readChapterData(QString version, QString bookName, int chapter)
{
    BibleReaderState::ChapterData data;
    data.bookName = bookName;
    data.chapter = chapter;
    // All four tasks are created before the first is awaited; creating and awaiting them one by
    // one would run the reads in sequence.
    auto verses = getIt().get<BibleDbService>().getVerses(bookName, chapter, version);
    auto bookmarks = AnnotationDao::getBibleBookmarks(version, bookName, chapter);
    auto highlights = AnnotationDao::getBibleHighlights(version, bookName, chapter);
    auto refs = CrossrefService::instance().verseNumbersWithRefs(version, bookName, chapter);
    data.verses = co_await verses;
    data.bookmarks = co_await bookmarks;
    data.highlights = co_await highlights;
    data.refVerses = co_await refs;
    co_return data;
}

} // namespace

BibleReaderState::BibleReaderState(QObject *parent) : QObject(parent) {}

QVariantMap BibleReaderState::texts() const
{
    return ReadingTexts::of(en()).all();
}

QString BibleReaderState::title() const
{
    // An empty book name means that no position has been set yet.
    return m_bookName.isEmpty() ? ReadingTexts::of(en()).loading() : chapterLabel();
}

QString BibleReaderState::chapterLabel() const
{
    return m_bookName + QLatin1Char(' ') + QString::number(m_chapter);
}

// The pointer leads into m_books and holds only until that list is replaced, so callers use it at
// once. A name that is not in the list gives null.
const SqlRow *BibleReaderState::bookEntry(const QString &name) const
{
    for (const SqlRow &b : m_books)
        if (b.value(QStringLiteral("book_name")).toString() == name)
            return &b;
    return nullptr;
}

// An unknown book or a null count is taken as one chapter, so nextChapter() goes on to the
// following book instead of counting up without end.
int BibleReaderState::chaptersOf(const SqlRow *row)
{
    if (!row)
        return 1;
    const QVariant total = row->value(QStringLiteral("total_chapters"));
    return total.isNull() ? 1 : total.toInt();
}

// Both fields are set before titleChanged() goes out, because the title is made of the two. A move
// of both still emits it once.
void BibleReaderState::setPosition(const QString &bookName, int chapter)
{
    const bool bookMoved = assignNotify(this, m_bookName, bookName, &BibleReaderState::bookNameChanged);
    const bool chapterMoved = assignNotify(this, m_chapter, chapter, &BibleReaderState::chapterChanged);
    if (bookMoved || chapterMoved)
        emit titleChanged();
}

// The text is set before the status, so a listener woken by statusChanged() already reads the
// message that belongs to it.
void BibleReaderState::setStatus(Status status, const QString &error)
{
    assignNotify(this, m_errorText, error, &BibleReaderState::errorTextChanged);
    assignNotify(this, m_status, status, &BibleReaderState::statusChanged);
}

// Looks at the verse tapped first, not at the lowest one: after taps on 9 and then 4 it is verse 9
// that counts.
bool BibleReaderState::startBookmarked() const
{
    if (!m_selStart || !m_data)
        return false;
    return std::any_of(m_data->bookmarks.cbegin(), m_data->bookmarks.cend(),
                       [&](const BibleBookmark &b) { return b.verse == *m_selStart; });
}

// The bookmark state is derived from the selection and m_data, so it is taken before and after the
// change and signalled only when it differs. The model gets the range in ascending order, or 0 and
// 0 for no selection.
void BibleReaderState::setSelection(std::optional<int> start, std::optional<int> end)
{
    const bool wasMarked = startBookmarked();
    if (m_selStart != start || m_selEnd != end) {
        m_selStart = start;
        m_selEnd = end;
        const auto [lo, hi] = normalizedSelection();
        m_model.setSelection(lo, hi);
        emit selectionChanged();
    }
    if (startBookmarked() != wasMarked)
        emit startBookmarkedChanged();
}

// Compares with m_data before replacing it. The same book, chapter and verses mean a reread of
// annotations, and then only those go to the model; otherwise the whole chapter is set. The old
// bookmark state also has to be taken first, since the new data may add or remove the mark of the
// selected verse.
void BibleReaderState::showData(ChapterData data)
{
    const bool wasMarked = startBookmarked();
    const bool newChapter = !m_data || m_data->bookName != data.bookName || m_data->chapter != data.chapter
                            || m_data->verses != data.verses;
    m_data = std::move(data);
    if (newChapter)
        m_model.setChapter(m_data->verses, m_data->bookmarks, m_data->highlights, m_data->refVerses);
    else
        m_model.setAnnotations(m_data->bookmarks, m_data->highlights);
    const auto [lo, hi] = normalizedSelection();
    m_model.setSelection(lo, hi);
    if (startBookmarked() != wasMarked)
        emit startBookmarkedChanged();
}

// Only the first call has an effect. bootstrap() sets the same flag itself, so start() is also
// ignored after a direct call of bootstrap().
void BibleReaderState::start(const QString &version, const QString &bookName, int chapter, int verse)
{
    if (m_started)
        return;
    m_started = true;
    runDetachedTask("bible reader start", bootstrap(version, bookName, chapter, verse));
}

QCoro::Task<> BibleReaderState::bootstrap(QString version, QString bookName, int chapter, int verse)
{
    // This ticket ends with the object, while the one from m_loads also goes stale when another
    // chapter is asked for. Steps that must survive a chapter change run under this one.
    const Ticket alive = Ticket::whileAlive(this);
    m_started = true;
    if (assignNotify(this, m_version, version.isEmpty() ? QStringLiteral("ckjv") : version,
                     &BibleReaderState::versionChanged))
        emit titleChanged();
    // Taken before the first wait, so a gotoChapter() during the book or history read makes it
    // stale and the opening position is not applied over the user's choice.
    const Ticket ticket = m_loads.next();
    setStatus(Status::Loading);

    // A stored size outside the range (an older build, an edited file) is clamped here, so the
    // page never draws with it.
    const double stored = Preferences::instance().getDouble(PrefKey::readBibleFontSize).value_or(kDefaultFontSize);
    assignNotify(this, m_fontSize, clampFont(stored), &BibleReaderState::fontSizeChanged);
    m_model.setFontSize(m_fontSize);

    // The books are taken even when another chapter was asked for meanwhile: they belong to
    // the version, not to the load.
    auto reading = alive.run(getIt().get<BibleDbService>().getBooks(m_version));
    StaleResult<SqlRows> books = co_await reading;
    if (!books)
        co_return;
    if (!books->ok()) {
        // When another chapter load has taken over, the status is that load's to set, and this
        // failure stays silent.
        if (ticket) {
            setStatus(Status::Failed, failureText(books->error()));
            emit loadFinished();
        }
        co_return;
    }
    m_books = std::move(books->value());
    emit bookCountChanged();

    QString book;
    int ch = 1;
    // The requested chapter counts only together with a book that the version has. With an unknown
    // book both are dropped, and the last read position or the first book's chapter 1 is used. For
    // a known book, chapter 0 becomes 1.
    if (!bookName.isEmpty() && bookEntry(bookName)) {
        book = bookName;
        ch = chapter > 0 ? chapter : 1;
    } else {
        auto asking = alive.run(AnnotationDao::getBibleHistory(m_version));
        const StaleResult<std::optional<BibleLastRead>> history = co_await asking;
        if (!history)
            co_return;
        // Without a readable history the page opens at the first book.
        const std::optional<BibleLastRead> last = history->ok() ? history->value() : std::nullopt;
        if (last && bookEntry(last->bookName)) {
            book = last->bookName;
            ch = int(last->chapter);
        } else if (!m_books.isEmpty()) {
            book = m_books.first().value(QStringLiteral("book_name")).toString();
        }
    }
    if (!ticket)
        co_return; // the user went elsewhere meanwhile
    setPosition(book, ch);
    // Kept until loadChapter() has shown the verses, since there is nothing to jump to before
    // that.
    m_pendingJumpVerse = verse > 0 ? std::optional<int>(verse) : std::nullopt;
    auto load = loadChapter(ticket, m_version, book, ch);
    co_await load;
}

// Reads the chapter, records it as last read and only then shows it; a failure of either step puts
// the page in Failed. The arguments are values because the coroutine goes on after its caller has
// returned. A stale ticket ends it without a status or loadFinished(), which the newer load
// brings.
QCoro::Task<> BibleReaderState::loadChapter(Ticket ticket, QString version, QString bookName, int chapter)
{
    if (bookName.isEmpty()) {
        // No book table: nothing to read and no history to write.
        showData(ChapterData{});
        setStatus(Status::Ready);
        emit loadFinished();
        co_return;
    }
    auto reading = ticket.run(readChapterData(version, bookName, chapter));
    StaleResult<ChapterData> data = co_await reading;
    if (!data)
        co_return; // overtaken: neither shown nor recorded
    if (!data->ok()) {
        setStatus(Status::Failed, failureText(data->error()));
        emit loadFinished();
        co_return;
    }
    auto writing = ticket.run(AnnotationDao::upsertBibleHistory(version, bookName, chapter));
    const StaleResult<void> written = co_await writing;
    if (!written)
        co_return;
    if (!written->ok()) {
        setStatus(Status::Failed, failureText(written->error()));
        emit loadFinished();
        co_return;
    }
    // The verses are in the model and the status is Ready before a jump is requested, so the page
    // has rows to scroll to. The pending verse is cleared before the signal, so one request gives
    // one jump.
    showData(std::move(data->value()));
    setStatus(Status::Ready);
    emit loadFinished();
    if (m_pendingJumpVerse) {
        const int verse = *m_pendingJumpVerse;
        m_pendingJumpVerse.reset();
        emit jumpRequested(verse);
    }
}

// The selection is cleared while m_data still holds the old chapter. With m_data reset first,
// startBookmarked() would already be false and setSelection() would not signal that the mark went
// away. The new ticket is taken before the launch and overtakes a load in progress.
void BibleReaderState::gotoChapter(const QString &bookName, int chapter, int verse)
{
    setPosition(bookName, chapter);
    setSelection(std::nullopt, std::nullopt);
    m_pendingJumpVerse = verse > 0 ? std::optional<int>(verse) : std::nullopt;
    const Ticket ticket = m_loads.next();
    m_annotations.drop(); // a reread of the old chapter must not land on the new one
    m_data.reset();
    m_model.clear();
    setStatus(Status::Loading);
    runDetachedTask("bible chapter load", loadChapter(ticket, m_version, bookName, chapter));
}

// Past the last chapter it opens chapter 1 of the following book; at the end of the last book it
// does nothing. In a book of 4 chapters, chapter 3 leads to 4, and 4 to the next book.
void BibleReaderState::nextChapter()
{
    const int count = chaptersOf(bookEntry(m_bookName));
    if (m_chapter < count) {
        gotoChapter(m_bookName, m_chapter + 1);
        return;
    }
    for (int i = 0; i < m_books.size(); ++i) {
        if (m_books.at(i).value(QStringLiteral("book_name")).toString() != m_bookName)
            continue;
        if (i + 1 < m_books.size())
            gotoChapter(m_books.at(i + 1).value(QStringLiteral("book_name")).toString(), 1);
        return;
    }
}

// From chapter 1 it goes to the last chapter of the book before, so a previous book of 50 chapters
// opens at 50. At chapter 1 of the first book nothing happens.
void BibleReaderState::prevChapter()
{
    if (m_chapter >= 2) {
        gotoChapter(m_bookName, m_chapter - 1);
        return;
    }
    for (int i = 0; i < m_books.size(); ++i) {
        if (m_books.at(i).value(QStringLiteral("book_name")).toString() != m_bookName)
            continue;
        if (i > 0) {
            const SqlRow &before = m_books.at(i - 1);
            gotoChapter(before.value(QStringLiteral("book_name")).toString(), chaptersOf(&before));
        }
        return;
    }
}

// Negative velocity goes forward and positive goes back; a speed of exactly the threshold is not a
// swipe. The result tells whether the speed was enough, not whether the chapter changed: it is
// also true at either end of the Bible.
bool BibleReaderState::swipe(double velocity)
{
    if (velocity < -kSwipeVelocity) {
        nextChapter();
        return true;
    }
    if (velocity > kSwipeVelocity) {
        prevChapter();
        return true;
    }
    return false;
}

// The sum is clamped, so further steps at a limit leave the size there.
void BibleReaderState::adjustFontSize(int step)
{
    assignNotify(this, m_fontSize, clampFont(m_fontSize + step), &BibleReaderState::fontSizeChanged);
    m_model.setFontSize(m_fontSize);
    storeFontSize();
}

void BibleReaderState::storeFontSize()
{
    Preferences::instance().setDouble(PrefKey::readBibleFontSize, m_fontSize);
}

// While a chapter loads, gotoChapter() has cleared the selection, so the verse still waiting for
// its jump goes first. After that it is the verse tapped first, or 0 for none.
QVariantMap BibleReaderState::pickerArguments() const
{
    const int verse = m_pendingJumpVerse ? *m_pendingJumpVerse : m_selStart.value_or(0);
    return {{"version", m_version}, {"bookName", m_bookName}, {"chapter", m_chapter}, {"verse", verse}};
}

// ---- selection and annotations

void BibleReaderState::tapVerse(int verse)
{
    // The first tap sets the start, and later taps move only the end: taps on 5, 9 and 3 select 5,
    // then 5 to 9, then 3 to 5. A second tap on 5 makes a range of one verse, not a deselection.
    if (!m_selStart)
        setSelection(verse, std::nullopt);
    else
        setSelection(m_selStart, verse);
}

void BibleReaderState::cancelSelection()
{
    if (m_selStart)
        setSelection(std::nullopt, std::nullopt);
}

// The end may lie before the start, as taps come in either order. Without an end the range is the
// start verse alone; without a start it is 0 and 0.
std::pair<int, int> BibleReaderState::normalizedSelection() const
{
    if (!m_selStart)
        return {0, 0};
    const int end = m_selEnd.value_or(*m_selStart);
    return {std::min(*m_selStart, end), std::max(*m_selStart, end)};
}

bool BibleReaderState::isInSelection(int verse) const
{
    // Without this check the empty range of 0 and 0 would contain verse 0.
    if (!m_selStart)
        return false;
    const auto [lo, hi] = normalizedSelection();
    return lo <= verse && verse <= hi;
}

// Zero or a negative id stands for removing the highlight, which the coroutine takes as no colour.
void BibleReaderState::applyHighlightColor(int colorId)
{
    runDetachedTask("bible highlight",
                    applyHighlightColorAsync(colorId > 0 ? std::optional<int>(colorId) : std::nullopt));
}

// Replaces each highlight that touches the selection by its parts outside it, then adds the new
// colour. With verses 3 to 10 in colour 2 and colour 4 put on 5 to 7, the old span is deleted and
// 3 to 4 and 8 to 10 in colour 2 and 5 to 7 in colour 4 are added. Without a colour the middle
// stays bare. A call during a running change is ignored.
QCoro::Task<> BibleReaderState::applyHighlightColorAsync(std::optional<int> colorId)
{
    if (m_applyingHighlight || !m_selStart || !m_data)
        co_return;
    assignNotify(this, m_applyingHighlight, true, &BibleReaderState::applyingHighlightChanged);
    const auto [lo, hi] = normalizedSelection();
    QList<qint64> deleteIds;
    QList<AnnotationDao::BibleHighlightSpan> adds;
    for (const BibleHighlight &h : m_data->highlights) {
        // A highlight that ends before the selection or starts after it is left alone; one that
        // shares even a single verse is cut.
        if (h.startVerse > hi || h.endVerse < lo)
            continue;
        deleteIds << h.id;
        if (h.startVerse < lo)
            adds << AnnotationDao::BibleHighlightSpan{h.startVerse, lo - 1, h.colorId};
        if (h.endVerse > hi)
            adds << AnnotationDao::BibleHighlightSpan{hi + 1, h.endVerse, h.colorId};
    }
    if (colorId)
        adds << AnnotationDao::BibleHighlightSpan{lo, hi, *colorId};
    // Bound to the object and not to a chapter load: a chapter change during the write must not
    // keep the flag below from being cleared.
    auto writing = Ticket::whileAlive(this).run(
        AnnotationDao::replaceBibleHighlights(m_version, m_data->bookName, m_data->chapter, deleteIds, adds));
    const StaleResult<void> written = co_await writing;
    if (!written)
        co_return;
    // The guard is cleared whatever happened, so the next tap works again.
    assignNotify(this, m_applyingHighlight, false, &BibleReaderState::applyingHighlightChanged);
    if (!written->ok()) {
        // The transaction rolled back: the highlights are as they were, and so is the selection.
        emit snackRequested(failureText(written->error()), 2000);
        co_return;
    }
    cancelSelection();
    runDetachedTask("bible annotations", reloadAnnotations());
}

void BibleReaderState::toggleSelectedBookmark()
{
    runDetachedTask("bible bookmark", toggleSelectedBookmarkAsync());
}

// Running the storing as a task of its own turns its failure into a result that can be shown. The
// selection is cleared only after success, so a failed attempt can be repeated.
QCoro::Task<> BibleReaderState::toggleSelectedBookmarkAsync()
{
    if (!m_selStart || !m_data)
        co_return;
    const Ticket alive = Ticket::whileAlive(this);
    auto storing = alive.run(storeSelectedBookmarks(alive));
    const StaleResult<void> stored = co_await storing;
    if (!stored)
        co_return;
    if (!stored->ok()) {
        emit snackRequested(failureText(stored->error()), 2000);
        runDetachedTask("bible annotations", reloadAnnotations()); // show what did get stored
        co_return;
    }
    cancelSelection();
    runDetachedTask("bible annotations", reloadAnnotations());
}

// Needs a selection and loaded data, which the caller has checked. Book and chapter are copied
// because m_data can be replaced or reset during the waits of a range, and the remaining verses
// must still go to the chapter that was selected.
QCoro::Task<> BibleReaderState::storeSelectedBookmarks(Ticket alive)
{
    const QString book = m_data->bookName;
    const int chapter = m_data->chapter;
    {
        // Only a single tapped verse toggles. The same verse tapped twice has an end, counts as a
        // range and is not removed here.
        if (!m_selEnd) {
            const int verse = *m_selStart;
            const auto found = std::find_if(m_data->bookmarks.cbegin(), m_data->bookmarks.cend(),
                                            [&](const BibleBookmark &b) { return b.verse == verse; });
            if (found == m_data->bookmarks.cend()) {
                auto add = AnnotationDao::addBibleBookmark(m_version, book, chapter, verse,
                                                           bookmarkTitle(book, chapter, verse));
                co_await add;
            } else {
                auto del = AnnotationDao::deleteBibleBookmark(found->id);
                co_await del;
            }
        } else {
            // A range only adds, whatever the button reads; verses that have one keep theirs.
            const auto [lo, hi] = normalizedSelection();
            for (int verse = lo; verse <= hi; ++verse) {
                auto add = AnnotationDao::addBibleBookmark(m_version, book, chapter, verse,
                                                           bookmarkTitle(book, chapter, verse));
                co_await add;
                // Checked before the next pass, which reads m_version from the object again.
                if (!alive)
                    co_return;
            }
        }
    }
}

// One verse gives a single line such as John 3:16 and its text. A range gives the heading John
// 3:16-18 and then a line for each verse with its number. The heading shows the selected bounds
// even if a verse between them is absent; with no verse found the result is empty.
QString BibleReaderState::selectedText() const
{
    if (!m_selStart || !m_data)
        return {};
    const auto [lo, hi] = normalizedSelection();
    QList<const BibleVerse *> picked;
    for (const BibleVerse &v : m_data->verses)
        if (v.verse >= lo && v.verse <= hi)
            picked << &v;
    if (picked.isEmpty())
        return {};
    const QString head = m_data->bookName + QLatin1Char(' ') + QString::number(m_data->chapter) + QLatin1Char(':');
    if (lo == hi)
        return head + QString::number(lo) + QLatin1Char(' ') + picked.first()->verseText;
    QString text = head + QString::number(lo) + QLatin1Char('-') + QString::number(hi);
    for (const BibleVerse *v : picked)
        text += QLatin1Char('\n') + QString::number(v->verse) + QLatin1Char(' ') + v->verseText;
    return text;
}

void BibleReaderState::copySelectedText()
{
    // Taken before cancelSelection(), which would leave nothing to copy.
    const QString text = selectedText();
    if (text.isEmpty())
        return;
    if (QClipboard *clip = QGuiApplication::clipboard())
        clip->setText(text);
    cancelSelection();
    emit snackRequested(ReadingTexts::of(en()).copied(), 1000);
}

// Reads only bookmarks and highlights again and leaves the verses and the page's status as they
// are. Without verses on show there is nothing to mark, so it returns at once.
QCoro::Task<> BibleReaderState::reloadAnnotations()
{
    if (!m_data || m_data->verses.isEmpty())
        co_return;
    // A newer reread makes this one stale. The book and chapter are remembered as well and
    // compared after the waits, so that marks are not laid on another chapter.
    const Ticket ticket = m_annotations.next();
    const QString book = m_data->bookName;
    const int chapter = m_data->chapter;
    auto bookmarks = AnnotationDao::getBibleBookmarks(m_version, book, chapter);
    auto highlights = AnnotationDao::getBibleHighlights(m_version, book, chapter);
    QList<BibleBookmark> b = co_await bookmarks;
    QList<BibleHighlight> h = co_await highlights;
    if (!ticket || !m_data || m_data->bookName != book || m_data->chapter != chapter)
        co_return;
    // The copy keeps the verses equal, which lets showData() take its path for annotations alone
    // instead of setting the chapter anew.
    ChapterData next = *m_data;
    next.bookmarks = std::move(b);
    next.highlights = std::move(h);
    showData(std::move(next));
    emit annotationsReloaded();
}

void BibleReaderState::openRelatedSermonsFor(int verse)
{
    runDetachedTask("bible verse id", openRelatedSermonsForAsync(verse));
}

// Finds the database id of the verse at the current position, since the page that opens goes by
// id. A verse without one gives a short notice and no request.
QCoro::Task<> BibleReaderState::openRelatedSermonsForAsync(int verse)
{
    const Ticket alive = Ticket::whileAlive(this);
    auto find = getIt().get<BibleDbService>().getVerseId(m_bookName, m_chapter, verse, m_version);
    const std::optional<qint64> id = co_await find;
    if (!alive)
        co_return;
    if (!id) {
        emit snackRequested(texts().value(QStringLiteral("noVerseRecord")).toString(), 1000);
        co_return;
    }
    emit relatedSermonsRequested(*id);
}

} // namespace orv
