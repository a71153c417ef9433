/*
 * Drives the Bible page: which book, chapter and version are selected, the verses loaded for them,
 * and how both follow the player. User actions and song changes first set the selection and then
 * go through loadChapterData, which publishes verses, lyric and errors together. The selection can
 * therefore run ahead of m_chapter, the chapter last loaded, while a load is under way. Tickets
 * guard the code after a suspension: one kind tells whether the object still exists, the other
 * whether a newer load has begun. When the database cannot be read, a timer and the service's
 * signals bring the page back once a usable file appears.
 */
#include "features/bible/bible_page_state.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>

#include <cmath>

#include "audio_helpers/page_manager.h"
#include "common/item_keys.h"
#include "common/service_locator.h"
#include "features/bible/bible_chapter_queue.h"
#include "features/bible/bible_preferences.h"
#include "features/bible/services/bible_db_service.h"
#include "features/bible/utils/bible_lrc_converter.h"
#include "generated/l10n.h"
#include "platform/views/notify.h"
#include "platform/async/run_detached.h"
#include "widget/failure_text.h"

namespace orv {

namespace {

const QString kDefaultBook = QStringLiteral("诗篇");
constexpr int kDefaultChapter = 23;

QString extra(const QVariantMap &item, const QString &key)
{
    return item.value(key).toString();
}

// toInt gives 0 on failure, so the flag is what tells unreadable text from a real zero.
std::optional<int> parseChapter(const QString &text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok, 10);
    return ok ? std::optional<int>(n) : std::nullopt;
}

// A reload nobody waits for: whether it showed the chapter is of no interest.
QCoro::Task<> withoutResult(QCoro::Task<bool> task)
{
    co_await task;
}

// A missing file gives an invalid stamp, which pollForDatabase relies on to tell "no file" from
// "same file".
QDateTime fileStamp(const QString &path)
{
    const QFileInfo fi(path);
    return fi.exists() ? fi.lastModified() : QDateTime();
}

} // namespace

BiblePageState::BiblePageState(QObject *parent) : QObject(parent)
{
    m_pageManager = &getIt().get<PageManager>();
    m_dbService = &getIt().get<BibleDbService>();
    refreshPlayerTitle();
    // Sets the interval only; showError starts the timer when the database turns out to be
    // unreadable.
    m_poll.setInterval(2000);
    connect(&m_poll, &QTimer::timeout, this, &BiblePageState::pollForDatabase);
    connect(m_dbService, &BibleDbService::downloadingChanged, this, [this](const QString &v, bool) {
        // Downloads of other versions leave the page's message alone.
        if (v == m_version)
            refreshDownloadState();
    });
    connect(m_dbService, &BibleDbService::databaseReplaced, this, [this](const QString &v) {
        // A new file of the shown version: read the chapter from it when it could not be read.
        if (v == m_version && m_errorKind != ErrorKind::None)
            runDetachedTask("bible page reload", withoutResult(loadChapterData(false, true)));
    });
}

BiblePageState::~BiblePageState() = default;

double BiblePageState::clampFontSize(double size)
{
    // std::clamp would hand NaN back unchanged, because its comparisons with NaN are false.
    // Infinite sizes also get the default instead of a limit.
    if (!std::isfinite(size))
        return 18;
    return std::clamp(size, kMinFontSize, kMaxFontSize);
}

void BiblePageState::setCurrentBook(const QString &book)
{
    if (assignNotify(this, m_currentBook, book, &BiblePageState::currentBookChanged))
        refreshPlayerTitle();
}

void BiblePageState::setCurrentChapter(int chapter)
{
    if (assignNotify(this, m_currentChapter, chapter, &BiblePageState::currentChapterChanged))
        refreshPlayerTitle();
}

void BiblePageState::setVersion(const QString &version)
{
    assignNotify(this, m_version, version, &BiblePageState::versionChanged);
}

void BiblePageState::setFontSize(double size)
{
    assignNotify(this, m_fontSize, size, &BiblePageState::fontSizeChanged);
}

void BiblePageState::setAudioEnabled(bool enabled)
{
    if (assignNotify(this, m_audioEnabled, enabled, &BiblePageState::audioEnabledChanged))
        refreshAudioMode();
}

void BiblePageState::setIsLoading(bool loading)
{
    assignNotify(this, m_isLoading, loading, &BiblePageState::isLoadingChanged);
}

void BiblePageState::setError(ErrorKind kind, const QString &text)
{
    assignNotify(this, m_errorKind, kind, &BiblePageState::errorKindChanged);
    assignNotify(this, m_errorText, text, &BiblePageState::errorTextChanged);
}

void BiblePageState::setIsPlayingBible(bool playing)
{
    if (assignNotify(this, m_isPlayingBible, playing, &BiblePageState::isPlayingBibleChanged))
        refreshAudioMode();
}

void BiblePageState::setChapter(BibleChapter chapter)
{
    // The old values are kept because the signals must go out after m_chapter is replaced, when
    // the getters already return the new chapter.
    const int oldNumber = m_chapter.number;
    const bool oldAudio = m_chapter.hasAudio;
    m_chapter = std::move(chapter);
    if (m_chapter.number != oldNumber)
        emit loadedChapterChanged();
    if (m_chapter.hasAudio != oldAudio)
        emit hasAudioChanged();
    // Set before the lyric's signal, so a listener that reads both finds values of the same
    // chapter.
    m_lyricHeldMs = BibleLrcConverter::heldPosition(m_chapter.verses, true);
    assignNotify(this, m_lrcText, BibleLrcConverter::buildLrcString(m_chapter.verses), &BiblePageState::lrcTextChanged);
    refreshAudioMode();
}

// Audio mode needs three things at once: the switch on, a recording for the loaded chapter, and
// Bible audio as the current item. The setters of these inputs call this when their value changes.
void BiblePageState::refreshAudioMode()
{
    assignNotify(this, m_audioMode, m_audioEnabled && m_chapter.hasAudio && m_isPlayingBible,
                 &BiblePageState::audioModeChanged);
}

void BiblePageState::refreshPlayerTitle()
{
    // The highlight counts from 0 and the title from 1: book 诗篇, chapter 23, index 4 reads "诗篇
    // 23:5". Passing the three texts in one arg call keeps a percent sign in a book name from
    // being taken for a placeholder.
    assignNotify(this, m_playerTitle,
                 QStringLiteral("%1 %2:%3")
                     .arg(m_currentBook, QString::number(m_currentChapter), QString::number(m_highlightIndex + 1)),
                 &BiblePageState::playerTitleChanged);
}

bool BiblePageState::currentIsBible() const
{
    return extra(m_pageManager->currentSong(), ItemKey::category) == BibleChapterQueue::kCategory;
}

bool BiblePageState::currentIsShownChapter() const
{
    const QVariantMap item = m_pageManager->currentSong();
    if (extra(item, ItemKey::category) != BibleChapterQueue::kCategory)
        return false;
    const auto chapter = parseChapter(extra(item, ItemKey::number));
    const QString book = extra(item, ItemKey::book);
    const auto v = BibleChapterQueue::versionOfList(extra(item, ItemKey::playlist));
    // Compares with the loaded chapter's number, not the selected one, since the verses on screen
    // are the loaded ones. A missing book or list key is accepted as a match, a missing chapter
    // number is not.
    return chapter && *chapter == m_chapter.number && (book.isEmpty() || book == m_currentBook)
           && (!v || *v == m_version);
}

// ---- opening ------------------------------------------------------------------------------

void BiblePageState::open()
{
    runDetachedTask("bible page open", openAsync());
}

QCoro::Task<> BiblePageState::openAsync()
{
    // Opening twice would connect the player's signals twice.
    if (m_opened)
        co_return;
    m_opened = true;
    connect(m_pageManager, &PageManager::currentSongChanged, this, &BiblePageState::onCurrentSongChanged);
    connect(m_pageManager, &PageManager::progressChanged, this, &BiblePageState::onProgressChanged);
    setIsPlayingBible(currentIsBible());

    const QString version = BiblePreferences::version();
    setVersion(version);
    setFontSize(clampFontSize(BiblePreferences::fontSize().value_or(BiblePreferences::kDefaultFontSize)));
    setAudioEnabled(BiblePreferences::audioEnabled());
    // Gives the fallback first; a playing Bible item then replaces whichever of version, book and
    // chapter it carries.
    restoreLastReadForVersion(version);

    if (m_isPlayingBible) {
        // Show what plays: its version, book and chapter.
        const QVariantMap item = m_pageManager->currentSong();
        if (const auto v = BibleChapterQueue::versionOfList(extra(item, ItemKey::playlist)))
            setVersion(*v);
        if (!extra(item, ItemKey::book).isEmpty())
            setCurrentBook(extra(item, ItemKey::book));
        if (const auto ch = parseChapter(extra(item, ItemKey::number)))
            setCurrentChapter(*ch);
    }
    // Opening the page does not start playback, it shows what is there.
    auto load = loadChapterData(false, true);
    co_await load;
}

void BiblePageState::restoreLastReadForVersion(const QString &version)
{
    // The last place is remembered separately for each version. If the default book does not load
    // in this version, loadChapterData moves to its first book.
    const auto last = BiblePreferences::lastRead(version);
    setCurrentBook(last ? last->first : kDefaultBook);
    setCurrentChapter(last ? last->second : kDefaultChapter);
}

void BiblePageState::saveLastRead()
{
    BiblePreferences::saveLastRead(m_version, m_currentBook, m_currentChapter);
}

// ---- loading ------------------------------------------------------------------------------

QCoro::Task<bool> BiblePageState::loadChapterData(bool autoPlay, bool showLoading)
{
    // Two tickets with different reach: alive ends with the object, ticket also ends when a newer
    // load starts. Until the chapter is shown, ticket decides, so a slow older load cannot replace
    // a newer one.
    const Ticket alive = Ticket::whileAlive(this);
    const Ticket ticket = m_loads.next();
    // Without showLoading the old verses and state stay untouched until the result is in, as when
    // the page follows the player from one chapter to the next.
    if (showLoading) {
        setIsLoading(true);
        setError(ErrorKind::None, QString());
    }
    // Copied so that the second attempt reads the same version as the first, whatever is selected
    // meanwhile.
    const QString version = m_version;
    auto first = settle(m_dbService->loadChapter(m_currentBook, m_currentChapter, version));
    Settled<BibleChapter> loaded = co_await first;
    if (!ticket)
        co_return false;

    if (!loaded.ok()) {
        // The shown book may belong to the other language: try the version's first chapter.
        auto jump = jumpToFirstChapter();
        const bool moved = co_await jump;
        // The jump suspends too, so the ticket has to be asked again before any member is used.
        if (!ticket)
            co_return false;
        if (moved) {
            // When the first chapter does not load either, the first error is the one shown.
            auto again = settle(m_dbService->loadChapter(m_currentBook, m_currentChapter, version));
            Settled<BibleChapter> second = co_await again;
            if (!ticket)
                co_return false;
            if (second.ok())
                loaded = std::move(second);
        }
    }
    // Both attempts failed, or there was no first chapter to try. The verses loaded earlier stay
    // in the model; the error state is what changes.
    if (!loaded.ok()) {
        showError(loaded.error());
        setIsLoading(false);
        co_return false;
    }

    m_poll.stop();
    // Must come before the next line, which moves the chapter, verses included, out of loaded.
    m_verses.setVerses(loaded.value().verses);
    setChapter(std::move(loaded.value()));
    setHighlight(0);
    setIsLoading(false);
    setError(ErrorKind::None, QString());

    // Playback starts after the page is complete, so the text can be read while the player is
    // still loading its queue.
    if (autoPlay && m_audioEnabled && m_chapter.hasAudio) {
        // Settled, so a recording that fails leads to a notice and does not turn a successful load
        // into a failed one.
        auto play = settle(playBookFromChapter(m_currentBook, m_currentChapter));
        const Settled<void> played = co_await play;
        // The chapter stays shown and remembered; only the recording did not start.
        if (!played.ok() && alive)
            emit notice(QStringLiteral("Failed to load：") + failureText(played.error()));
    }
    // True means the chapter was shown and the object still exists; callers take it as leave to
    // save the reading place.
    co_return bool(alive);
}

void BiblePageState::showError(std::exception_ptr error)
{
    QString what;
    bool unreadable = false;
    try {
        // Thrown again to sort the failure by type. An unreadable or missing database leads to
        // waiting for a new file, any other failure to a plain message without polling.
        std::rethrow_exception(error);
    } catch (const BibleDbError &e) {
        what = failureText(e);
        // Other kinds of BibleDbError are reported as ordinary failures.
        unreadable = e.kind() == BibleDbError::Kind::Missing;
    } catch (const SqlError &e) {
        what = failureText(e);
        unreadable = true;
    } catch (const std::exception &e) {
        what = failureText(e);
        // Exceptions of other types are told apart by their text alone, so these phrases must
        // match the messages thrown.
        unreadable = what.contains(QStringLiteral("数据库不存在")) || what.contains(QStringLiteral("not a database"));
    } catch (...) {
        what = QStringLiteral("unknown error");
    }
    m_failureDetail = what;
    if (unreadable) {
        // Remembers which file failed, so the poll does not try the same one again and again. If
        // there was no file, the stamp is invalid and any file that appears counts as new.
        m_failedFileStamp = fileStamp(BibleDbService::filePath(m_version));
        // The kind has to be set first, because refreshDownloadState does nothing for other kinds.
        // The old text is passed along just to be replaced by that call.
        setError(ErrorKind::Unavailable, m_errorText);
        refreshDownloadState();
        m_poll.start();
    } else {
        setError(ErrorKind::Failed, QStringLiteral("Failed to load：") + what);
    }
}

void BiblePageState::refreshDownloadState()
{
    // Switches between the two database states only; a different error, or none, is left as it is.
    if (m_errorKind != ErrorKind::Unavailable && m_errorKind != ErrorKind::Downloading)
        return;
    const bool running = m_dbService->isDownloading(m_version);
    setError(running ? ErrorKind::Downloading : ErrorKind::Unavailable,
             running ? QStringLiteral("Database is downloading…") : S::of().noBibleData());
}

void BiblePageState::pollForDatabase()
{
    // A retry clears the error, so a tick during its load stops the timer here. If the load fails
    // for want of a readable database, showError starts it again.
    if (m_errorKind != ErrorKind::Unavailable && m_errorKind != ErrorKind::Downloading) {
        m_poll.stop();
        return;
    }
    refreshDownloadState();
    // A file still being downloaded is not tried.
    if (m_dbService->isDownloading(m_version))
        return;
    const QDateTime stamp = fileStamp(BibleDbService::filePath(m_version));
    if (stamp.isValid() && stamp != m_failedFileStamp) {
        // Stored before the retry, so one state of the file gets one attempt.
        m_failedFileStamp = stamp;
        retry();
    }
}

void BiblePageState::retry()
{
    runDetachedTask("bible page reload", withoutResult(loadChapterData(false, true)));
}

QCoro::Task<bool> BiblePageState::jumpToFirstChapter()
{
    auto reading = Ticket::whileAlive(this).run(m_dbService->getBooks(m_version));
    const StaleResult<SqlRows> books = co_await reading;
    // A failed read, an empty list and a vanished page all end here, with the selection unchanged.
    if (!books || !books->ok() || books->value().isEmpty())
        co_return false;
    const QString first = books->value().first().value(QStringLiteral("book_name")).toString();
    if (first.isEmpty())
        co_return false;
    setCurrentBook(first);
    setCurrentChapter(1);
    // Saved before the chapter is loaded, unlike in switchChapter and selectChapterAsync, which
    // save after a successful load.
    saveLastRead();
    co_return true;
}

QCoro::Task<> BiblePageState::playBookFromChapter(QString book, int chapter)
{
    const Ticket alive = Ticket::whileAlive(this);
    // Book number and queue must come from one version, even if another is selected between the
    // two reads.
    const QString version = m_version;
    auto numberTask = m_dbService->getBookNumber(book, version);
    const auto bookNumber = co_await numberTask;
    if (!alive || !bookNumber)
        co_return;
    auto queueTask = BibleChapterQueue::forBook(version, book, *bookNumber, chapter);
    const auto queue = co_await queueTask;
    // A book without recordings ends quietly; an exception instead reaches loadChapterData, which
    // turns it into a notice.
    if (!alive || !queue)
        co_return;
    // Repeat and shuffle are switched off before the queue is loaded, so the chapters play on in
    // the order of the queue.
    m_pageManager->noRepeat();
    m_pageManager->noShuffle();
    auto load = m_pageManager->loadPlaylistAndSet(queue->items, queue->index);
    co_await load;
    if (!alive)
        co_return;
    m_pageManager->play();
    setIsPlayingBible(true);
}

// ---- following playback -------------------------------------------------------------------

void BiblePageState::onCurrentSongChanged()
{
    const QVariantMap item = m_pageManager->currentSong();
    if (extra(item, ItemKey::category) != BibleChapterQueue::kCategory) {
        // Other audio ends audio mode, but the chapter on the page stays.
        setIsPlayingBible(false);
        return;
    }
    const auto chapter = parseChapter(extra(item, ItemKey::number));
    const QString book = extra(item, ItemKey::book).isEmpty() ? m_currentBook : extra(item, ItemKey::book);
    const QString version = BibleChapterQueue::versionOfList(extra(item, ItemKey::playlist)).value_or(m_version);
    // This is the usual case after the page itself started playback: the selection already
    // matches, and a reload would be wasted. A missing book or version counts as the selected one,
    // while a missing chapter number goes on to the reload.
    if (chapter && *chapter == m_currentChapter && book == m_currentBook && version == m_version) {
        setIsPlayingBible(true);
        return;
    }
    setIsPlayingBible(true);
    setCurrentBook(book);
    setVersion(version);
    if (chapter)
        setCurrentChapter(*chapter);
    setHighlight(0);
    saveLastRead();
    // The player is already on this chapter, so nothing is started and no loading state is shown.
    runDetachedTask("bible page follow", withoutResult(loadChapterData(false, false)));
}

void BiblePageState::onProgressChanged()
{
    if (!currentIsBible())
        return;
    // The division turns the player's position into milliseconds, the unit of the verse starts.
    updateVerseHighlight(m_pageManager->progress().current / 1000);
}

void BiblePageState::updateVerseHighlight(qint64 positionMs)
{
    // Only the recording of the shown chapter moves its highlight.
    if (!currentIsShownChapter())
        return;
    // The lyric view's rule: the last line whose start has passed, untimed verses timed as
    // the lines of the lyric view are.
    const QList<qint64> starts = BibleLrcConverter::lineStarts(m_chapter.verses);
    // Beyond the held position the highlight stops moving; a negative value means there is no such
    // limit.
    if (const qint64 held = BibleLrcConverter::heldPosition(m_chapter.verses, false); held >= 0)
        positionMs = qMin(positionMs, held);
    int found = 0;
    // Relies on ascending starts. With starts 0, 4000 and 9000, position 5000 passes rows 0 and 1
    // and stops at 9000, so row 1 is highlighted. A position before the first start, or an empty
    // list, gives row 0.
    for (int i = 0; i < starts.size(); ++i) {
        if (starts.at(i) > positionMs)
            break;
        found = i;
    }
    setHighlight(found);
}

void BiblePageState::setHighlight(int row)
{
    if (row == m_highlightIndex)
        return;
    m_verses.setHighlight(row);
    assignNotify(this, m_highlightIndex, row, &BiblePageState::highlightIndexChanged);
    // Last, because the title reads m_highlightIndex.
    refreshPlayerTitle();
}

// ---- user actions -------------------------------------------------------------------------

void BiblePageState::tapVerse(int row)
{
    // The row comes from outside and at() requires a valid index; tapping a row that is gone does
    // nothing.
    if (row < 0 || row >= m_chapter.verses.size())
        return;
    // The player is moved just when it holds the recording of the verses on screen. Otherwise a
    // tap only highlights, since the start time would belong to a different recording.
    if (audioMode() && currentIsShownChapter()) {
        m_pageManager->seek(double(m_chapter.verses.at(row).startMs));
        m_pageManager->play();
    }
    setHighlight(row);
}

QString BiblePageState::copyVerse(int row)
{
    if (row < 0 || row >= m_chapter.verses.size())
        return {};
    const BibleVerse &v = m_chapter.verses.at(row);
    // Takes the loaded chapter's number and the verse's own number, not the row, so the reference
    // matches the text being copied.
    const QString text =
        QStringLiteral("「%1 %2:%3」%4")
            .arg(m_currentBook, QString::number(m_chapter.number), QString::number(v.verse), v.verseText);
    if (QClipboard *cb = QGuiApplication::clipboard())
        cb->setText(text);
    emit copied(text);
    return text;
}

void BiblePageState::swipeEnded(double velocityX)
{
    // Positive velocity goes back a chapter, negative goes forward; at or below the threshold
    // nothing happens.
    if (velocityX > kSwipeVelocity)
        runDetachedTask("bible page swipe", switchChapter(-1));
    else if (velocityX < -kSwipeVelocity)
        runDetachedTask("bible page swipe", switchChapter(+1));
}

QCoro::Task<> BiblePageState::switchChapter(int direction)
{
    // While a load runs or an error shows, swipes are dropped, so quick swipes do not pile up.
    if (m_isLoading || m_errorKind != ErrorKind::None)
        co_return;
    const Ticket alive = Ticket::whileAlive(this);
    auto resolving = alive.run(resolveAdjacentChapter(direction));
    const StaleResult<std::optional<QPair<QString, int>>> resolved = co_await resolving;
    // At either end of the Bible there is no target, and a failed read of the book list is treated
    // alike: the page stays where it is.
    if (!resolved || !resolved->ok() || !resolved->value())
        co_return;
    const QPair<QString, int> target = *resolved->value();
    setCurrentBook(target.first);
    setCurrentChapter(target.second);
    setHighlight(0);
    // A swipe continues playback if Bible audio is current and the switch is on; a page read in
    // silence stays silent.
    auto load = loadChapterData(m_isPlayingBible ? m_audioEnabled : false, true);
    const bool loaded = co_await load;
    // Saved after the load, so a chapter that could not be shown is not remembered by this step.
    if (alive && loaded)
        saveLastRead();
}

QCoro::Task<std::optional<QPair<QString, int>>> BiblePageState::resolveAdjacentChapter(int direction)
{
    auto t = m_dbService->getBooks(m_version);
    const SqlRows books = co_await t;
    if (books.isEmpty())
        co_return std::nullopt;
    // If the selected book is not in the list, the search leaves the first book as the starting
    // point.
    int i = 0;
    for (int k = 0; k < books.size(); ++k) {
        if (books.at(k).value(QStringLiteral("book_name")).toString() == m_currentBook) {
            i = k;
            break;
        }
    }
    const auto nameOf = [this](const SqlRow &r) {
        const QVariant n = r.value(QStringLiteral("book_name"));
        return n.isNull() ? m_currentBook : n.toString();
    };
    const QString name = nameOf(books.at(i));
    const QVariant total = books.at(i).value(QStringLiteral("total_chapters"));
    // An unknown number of chapters counts as 0, so going forward then leads straight to the next
    // book.
    const int count = total.isNull() ? 0 : total.toInt();
    if (direction <= 0) {
        // From chapter 5 back is chapter 4 of the same book. From chapter 1 it is the last chapter
        // of the book before, so 50 if that has 50 chapters, or 1 if its total is unknown.
        if (m_currentChapter > 1)
            co_return QPair<QString, int>(name, m_currentChapter - 1);
        if (i == 0)
            co_return std::nullopt;
        const SqlRow &prev = books.at(i - 1);
        const QVariant prevTotal = prev.value(QStringLiteral("total_chapters"));
        co_return QPair<QString, int>(nameOf(prev), prevTotal.isNull() ? 1 : prevTotal.toInt());
    }
    // In a book of 50 chapters, 49 leads to 50, and 50 leads to chapter 1 of the next book.
    if (count > 0 && m_currentChapter < count)
        co_return QPair<QString, int>(name, m_currentChapter + 1);
    if (i == books.size() - 1)
        co_return std::nullopt;
    co_return QPair<QString, int>(nameOf(books.at(i + 1)), 1);
}

void BiblePageState::selectChapter(const QString &book, int chapter)
{
    runDetachedTask("bible page pick", selectChapterAsync(book, chapter));
}

QCoro::Task<> BiblePageState::selectChapterAsync(QString book, int chapter)
{
    const Ticket alive = Ticket::whileAlive(this);
    setCurrentBook(book);
    setCurrentChapter(chapter);
    setHighlight(0);
    // Unlike a swipe, picking a chapter starts its recording whenever the audio switch is on, even
    // if nothing was playing.
    auto load = loadChapterData(m_audioEnabled, true);
    const bool loaded = co_await load;
    if (alive && loaded)
        saveLastRead();
}

void BiblePageState::applyOptions(const QString &version, double fontSize, bool audioEnabled, bool redownloaded)
{
    runDetachedTask("bible page options", applyOptionsAsync(version, fontSize, audioEnabled, redownloaded));
}

QCoro::Task<> BiblePageState::applyOptionsAsync(QString version, double fontSize, bool audioEnabled, bool redownloaded)
{
    const Ticket alive = Ticket::whileAlive(this);
    // Has to be compared before setVersion overwrites the old value.
    const bool versionChanged = version != m_version;
    setVersion(version);
    setFontSize(clampFontSize(fontSize));
    setAudioEnabled(audioEnabled);

    if (versionChanged || redownloaded) {
        // The old recording is stopped before the new text is loaded, since it belongs to the
        // previous version or file.
        if (currentIsBible()) {
            auto stop = m_pageManager->stop();
            co_await stop;
            if (!alive)
                co_return;
            setIsPlayingBible(false);
        }
        // Another version, or a fresh file, opens at chapter 1 of its first book.
        auto jump = jumpToFirstChapter();
        // The result is not needed: if there is no first chapter to go to, the load below still
        // runs and shows its own error.
        co_await jump;
        if (!alive)
            co_return;
        auto load = loadChapterData(false, false);
        co_await load;
        if (!alive)
            co_return;
    }
    // Covers the audio switch being turned off without a change of version. Asked anew, because
    // the block above may have stopped playback already.
    if (!m_audioEnabled && currentIsBible()) {
        auto stop = m_pageManager->stop();
        co_await stop;
        if (!alive)
            co_return;
        setIsPlayingBible(false);
    }
}

void BiblePageState::toggleLyricMode()
{
    assignNotify(this, m_isLyricMode, !m_isLyricMode, &BiblePageState::isLyricModeChanged);
}

void BiblePageState::playPause()
{
    // Any state other than playing leads to play, not just a paused one.
    if (m_pageManager->playButtonState() == PageManager::ButtonState::Playing)
        m_pageManager->pause();
    else
        m_pageManager->play();
}

} // namespace orv
