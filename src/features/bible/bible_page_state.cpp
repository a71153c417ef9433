#include "features/bible/bible_page_state.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>

#include <cmath>

#include "audio_helpers/page_manager.h"
#include "common/service_locator.h"
#include "features/bible/services/bible_db_service.h"
#include "features/bible/utils/bible_lrc_converter.h"
#include "generated/l10n.h"
#include "platform/preferences.h"
#include "platform/run_detached.h"

namespace orv {

namespace {

const QString kBible = QStringLiteral("bible");
const QString kDefaultBook = QStringLiteral("诗篇");
constexpr int kDefaultChapter = 23;

QString extra(const QVariantMap &item, const char *key)
{
    return item.value(QLatin1String(key)).toString();
}

std::optional<int> parseChapter(const QString &text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok, 10);
    return ok ? std::optional<int>(n) : std::nullopt;
}

// "bible-kjv" → "kjv"; anything else → none.
std::optional<QString> versionOfList(const QString &playlist)
{
    if (!playlist.startsWith(QStringLiteral("bible-")) || playlist.size() <= 6)
        return std::nullopt;
    return playlist.mid(6);
}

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
    m_poll.setInterval(2000);
    connect(&m_poll, &QTimer::timeout, this, &BiblePageState::pollForDatabase);
    connect(m_dbService, &BibleDbService::downloadingChanged, this,
            [this](const QString &v, bool) {
                if (v == m_version)
                    refreshDownloadState();
            });
    connect(m_dbService, &BibleDbService::databaseReplaced, this, [this](const QString &v) {
        // A new file of the shown version: read the chapter from it when it could not be read.
        if (v == m_version && m_errorKind != ErrorKind::None)
            runDetachedTask("bible page reload", [](QPointer<BiblePageState> self) -> QCoro::Task<> {
                if (self) {
                    auto t = self->loadChapterData(false, true);
                    co_await t;
                }
            }(this));
    });
}

BiblePageState::~BiblePageState() = default;

double BiblePageState::clampFontSize(double size)
{
    if (!std::isfinite(size))
        return 18;
    return std::clamp(size, kMinFontSize, kMaxFontSize);
}

QString BiblePageState::lastBookKey(const QString &version)
{
    return QStringLiteral("bible_last_book_") + version;
}

QString BiblePageState::lastChapterKey(const QString &version)
{
    return QStringLiteral("bible_last_chapter_") + version;
}

QVariantMap BiblePageState::queueItem(const QString &version, const QString &bookName,
                                      qint64 bookNumber, int chapter, const QString &audioUrl,
                                      const QString &artist, const QString &cover)
{
    QVariantMap m;
    m.insert(QStringLiteral("id"), bookNumber * 1000 + chapter);
    m.insert(QStringLiteral("title"), QStringLiteral("%1 %2").arg(bookName).arg(chapter));
    m.insert(QStringLiteral("artist"), artist);
    m.insert(QStringLiteral("album"), bookName);
    m.insert(QStringLiteral("artUri"), cover);
    m.insert(QStringLiteral("url"), audioUrl);
    m.insert(QStringLiteral("number"), QString::number(chapter));
    m.insert(QStringLiteral("book"), bookName);
    m.insert(QStringLiteral("category"), kBible);
    m.insert(QStringLiteral("license"), QString());
    m.insert(QStringLiteral("hymnPic"), QString());
    m.insert(QStringLiteral("lyric1"), QString());
    m.insert(QStringLiteral("lyric2"), QString());
    m.insert(QStringLiteral("playlist"), QStringLiteral("bible-") + version);
    return m;
}

QString BiblePageState::lrcText() const
{
    return BibleLrcConverter::buildLrcString(m_chapter.verses);
}

QString BiblePageState::playerTitle() const
{
    return QStringLiteral("%1 %2:%3").arg(m_currentBook).arg(m_currentChapter).arg(m_highlightIndex + 1);
}

bool BiblePageState::currentIsBible() const
{
    return extra(m_pageManager->currentSong(), "category") == kBible;
}

bool BiblePageState::currentIsShownChapter() const
{
    const QVariantMap item = m_pageManager->currentSong();
    if (extra(item, "category") != kBible)
        return false;
    const auto chapter = parseChapter(extra(item, "number"));
    const QString book = extra(item, "book");
    const auto v = versionOfList(extra(item, "playlist"));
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
    if (m_opened)
        co_return;
    m_opened = true;
    QPointer<BiblePageState> self(this);
    connect(m_pageManager, &PageManager::currentSongChanged, this,
            &BiblePageState::onCurrentSongChanged);
    connect(m_pageManager, &PageManager::progressChanged, this, &BiblePageState::onProgressChanged);
    m_isPlayingBible = currentIsBible();

    Preferences &prefs = Preferences::instance();
    m_version = prefs.stringOr(QStringLiteral("bibleVersion"));
    if (m_version.isEmpty())
        m_version = QStringLiteral("ckjv");
    std::optional<double> size = prefs.getDouble(QStringLiteral("bibleFontSize"));
    if (!size) {
        bool ok = false;
        const double fromText = prefs.stringOr(QStringLiteral("bibleFontSize")).toDouble(&ok);
        if (ok)
            size = fromText;
    }
    m_fontSize = clampFontSize(size.value_or(18));
    m_audioEnabled = prefs.getBool(QStringLiteral("bibleAudioEnabled")).value_or(true);
    m_bibleImg = prefs.stringOr(QStringLiteral("bibleImg"));
    m_bibleArtist = prefs.stringOr(QStringLiteral("bibleArtist"));
    restoreLastReadForVersion(m_version);

    if (m_isPlayingBible) {
        // Show what plays: its version, book and chapter.
        const QVariantMap item = m_pageManager->currentSong();
        if (const auto v = versionOfList(extra(item, "playlist")))
            m_version = *v;
        if (!extra(item, "book").isEmpty())
            m_currentBook = extra(item, "book");
        if (const auto ch = parseChapter(extra(item, "number")))
            m_currentChapter = *ch;
    }
    emit changed();
    emit highlightChanged();
    auto load = loadChapterData(false, true);
    co_await load;
    Q_UNUSED(self);
}

void BiblePageState::restoreLastReadForVersion(const QString &version)
{
    Preferences &prefs = Preferences::instance();
    const auto book = prefs.getString(lastBookKey(version));
    const auto chapter = prefs.getInt(lastChapterKey(version));
    if (book && chapter && !book->isEmpty()) {
        m_currentBook = *book;
        m_currentChapter = int(*chapter);
    } else {
        m_currentBook = kDefaultBook;
        m_currentChapter = kDefaultChapter;
    }
}

void BiblePageState::saveLastRead()
{
    Preferences &prefs = Preferences::instance();
    prefs.setString(lastBookKey(m_version), m_currentBook);
    prefs.setInt(lastChapterKey(m_version), m_currentChapter);
}

// ---- loading ------------------------------------------------------------------------------

QCoro::Task<bool> BiblePageState::loadChapterData(bool autoPlay, bool showLoading)
{
    QPointer<BiblePageState> self(this);
    const quint64 generation = ++m_loadGeneration;
    if (showLoading) {
        m_isLoading = true;
        m_errorKind = ErrorKind::None;
        m_errorText.clear();
        emit changed();
    }
    const QString version = m_version;
    std::exception_ptr failed;
    try {
        auto load = m_dbService->loadChapter(m_currentBook, m_currentChapter, version);
        BibleChapter chapter = co_await load;
        if (!self || generation != m_loadGeneration)
            co_return false;
        m_chapter = std::move(chapter);
    } catch (...) {
        failed = std::current_exception();
    }
    if (!self || generation != m_loadGeneration)
        co_return false;

    if (failed) {
        // The shown book may belong to the other language: try the version's first chapter.
        auto jump = jumpToFirstChapter();
        const bool moved = co_await jump;
        if (!self || generation != m_loadGeneration)
            co_return false;
        if (moved) {
            try {
                auto load = m_dbService->loadChapter(m_currentBook, m_currentChapter, version);
                BibleChapter chapter = co_await load;
                if (!self || generation != m_loadGeneration)
                    co_return false;
                m_chapter = std::move(chapter);
                failed = nullptr;
            } catch (...) {
                // the first chapter did not load either: the first error is the one shown
            }
            if (!self || generation != m_loadGeneration)
                co_return false;
        }
    }
    if (failed) {
        showError(failed);
        m_isLoading = false;
        emit changed();
        co_return false;
    }

    m_poll.stop();
    m_verses.setVerses(m_chapter.verses);
    m_highlightIndex = 0;
    m_isLoading = false;
    m_errorKind = ErrorKind::None;
    m_errorText.clear();
    emit changed();
    emit highlightChanged();

    if (autoPlay && m_audioEnabled && m_chapter.hasAudio) {
        std::exception_ptr playFailed;
        try {
            auto play = playBookFromChapter(m_currentBook, m_currentChapter);
            co_await play;
        } catch (...) {
            playFailed = std::current_exception();
        }
        if (playFailed && self) {
            // The chapter stays shown and remembered; only the recording did not start.
            QString why;
            try {
                std::rethrow_exception(playFailed);
            } catch (const std::exception &e) {
                why = QString::fromUtf8(e.what());
            } catch (...) {
            }
            emit notice(QStringLiteral("Failed to load：") + why);
        }
    }
    co_return bool(self);
}

void BiblePageState::showError(std::exception_ptr error)
{
    QString what;
    bool unreadable = false;
    try {
        std::rethrow_exception(error);
    } catch (const BibleDbError &e) {
        what = e.message();
        unreadable = e.kind() == BibleDbError::Kind::Missing;
    } catch (const SqlError &e) {
        what = QString::fromUtf8(e.what());
        unreadable = true;
    } catch (const std::exception &e) {
        what = QString::fromUtf8(e.what());
        unreadable = what.contains(QStringLiteral("数据库不存在"))
                     || what.contains(QStringLiteral("not a database"));
    } catch (...) {
        what = QStringLiteral("unknown error");
    }
    m_failureDetail = what;
    if (unreadable) {
        m_failedFileStamp = fileStamp(BibleDbService::filePath(m_version));
        m_errorKind = ErrorKind::Unavailable;
        refreshDownloadState();
        m_poll.start();
    } else {
        m_errorKind = ErrorKind::Failed;
        m_errorText = QStringLiteral("Failed to load：") + what;
    }
}

void BiblePageState::refreshDownloadState()
{
    if (m_errorKind != ErrorKind::Unavailable && m_errorKind != ErrorKind::Downloading)
        return;
    const bool running = m_dbService->isDownloading(m_version);
    m_errorKind = running ? ErrorKind::Downloading : ErrorKind::Unavailable;
    m_errorText = running ? QStringLiteral("Database is downloading…") : S::of().noBibleData();
    emit changed();
}

void BiblePageState::pollForDatabase()
{
    if (m_errorKind != ErrorKind::Unavailable && m_errorKind != ErrorKind::Downloading) {
        m_poll.stop();
        return;
    }
    refreshDownloadState();
    if (m_dbService->isDownloading(m_version))
        return;
    const QDateTime stamp = fileStamp(BibleDbService::filePath(m_version));
    if (stamp.isValid() && stamp != m_failedFileStamp) {
        m_failedFileStamp = stamp;
        retry();
    }
}

void BiblePageState::retry()
{
    runDetachedTask("bible page reload", [](QPointer<BiblePageState> self) -> QCoro::Task<> {
        if (self) {
            auto t = self->loadChapterData(false, true);
            co_await t;
        }
    }(this));
}

QCoro::Task<bool> BiblePageState::jumpToFirstChapter()
{
    QPointer<BiblePageState> self(this);
    SqlRows books;
    try {
        auto t = m_dbService->getBooks(m_version);
        books = co_await t;
    } catch (...) {
        co_return false;
    }
    if (!self || books.isEmpty())
        co_return false;
    const QString first = books.first().value(QStringLiteral("book_name")).toString();
    if (first.isEmpty())
        co_return false;
    m_currentBook = first;
    m_currentChapter = 1;
    saveLastRead();
    co_return true;
}

QCoro::Task<> BiblePageState::playBookFromChapter(QString book, int chapter)
{
    QPointer<BiblePageState> self(this);
    const QString version = m_version;
    auto rowsTask = m_dbService->getAudioChapters(book, version);
    const SqlRows rows = co_await rowsTask;
    if (!self)
        co_return;
    // A chapter without an address has nothing to play: it is not queued.
    SqlRows playable;
    for (const SqlRow &r : rows)
        if (!r.value(QStringLiteral("audio_url")).toString().isEmpty())
            playable << r;
    if (playable.isEmpty())
        co_return;
    auto numberTask = m_dbService->getBookNumber(book, version);
    const auto bookNumber = co_await numberTask;
    if (!self || !bookNumber)
        co_return;
    const QString cover = m_bibleImg.isEmpty()
                              ? Preferences::instance().stringOr(QStringLiteral("bibleImg"))
                              : m_bibleImg;
    QVariantList items;
    int start = -1;
    for (const SqlRow &r : playable) {
        const int ch = r.value(QStringLiteral("chapter")).toInt();
        if (ch == chapter && start < 0)
            start = int(items.size());
        items << queueItem(version, book, *bookNumber, ch,
                           r.value(QStringLiteral("audio_url")).toString(), m_bibleArtist, cover);
    }
    m_pageManager->noRepeat();
    m_pageManager->noShuffle();
    auto load = m_pageManager->loadPlaylistAndSet(items, std::max(start, 0));
    co_await load;
    if (!self)
        co_return;
    m_pageManager->play();
    if (!m_isPlayingBible) {
        m_isPlayingBible = true;
        emit changed();
    }
}

// ---- following playback -------------------------------------------------------------------

void BiblePageState::onCurrentSongChanged()
{
    const QVariantMap item = m_pageManager->currentSong();
    if (extra(item, "category") != kBible) {
        if (m_isPlayingBible) {
            m_isPlayingBible = false;
            emit changed();
        }
        return;
    }
    const auto chapter = parseChapter(extra(item, "number"));
    const QString book = extra(item, "book").isEmpty() ? m_currentBook : extra(item, "book");
    const QString version = versionOfList(extra(item, "playlist")).value_or(m_version);
    if (chapter && *chapter == m_currentChapter && book == m_currentBook && version == m_version) {
        if (!m_isPlayingBible) {
            m_isPlayingBible = true;
            emit changed();
        }
        return;
    }
    m_isPlayingBible = true;
    m_currentBook = book;
    m_version = version;
    if (chapter)
        m_currentChapter = *chapter;
    setHighlight(0);
    emit changed();
    saveLastRead();
    runDetachedTask("bible page follow", [](QPointer<BiblePageState> self) -> QCoro::Task<> {
        if (self) {
            auto t = self->loadChapterData(false, false);
            co_await t;
        }
    }(this));
}

void BiblePageState::onProgressChanged()
{
    if (!currentIsBible())
        return;
    updateVerseHighlight(m_pageManager->progress().current / 1000);
}

void BiblePageState::updateVerseHighlight(qint64 positionMs)
{
    // Only the recording of the shown chapter moves its highlight.
    if (!currentIsShownChapter())
        return;
    int found = 0;
    for (int i = 0; i < m_chapter.verses.size(); ++i) {
        if (m_chapter.verses.at(i).startMs > positionMs)
            break;
        found = i;
    }
    setHighlight(found);
}

void BiblePageState::setHighlight(int row)
{
    if (row == m_highlightIndex)
        return;
    m_highlightIndex = row;
    m_verses.setHighlight(row);
    emit highlightChanged();
}

// ---- user actions -------------------------------------------------------------------------

void BiblePageState::tapVerse(int row)
{
    if (row < 0 || row >= m_chapter.verses.size())
        return;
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
    const QString text = QStringLiteral("「%1 %2:%3」%4")
                             .arg(m_currentBook)
                             .arg(m_chapter.number)
                             .arg(v.verse)
                             .arg(v.verseText);
    if (QClipboard *cb = QGuiApplication::clipboard())
        cb->setText(text);
    emit copied(text);
    return text;
}

void BiblePageState::swipeEnded(double velocityX)
{
    if (velocityX > kSwipeVelocity)
        runDetachedTask("bible page swipe", switchChapter(-1));
    else if (velocityX < -kSwipeVelocity)
        runDetachedTask("bible page swipe", switchChapter(+1));
}

QCoro::Task<> BiblePageState::switchChapter(int direction)
{
    if (m_isLoading || m_errorKind != ErrorKind::None)
        co_return;
    QPointer<BiblePageState> self(this);
    std::optional<QPair<QString, int>> target;
    try {
        auto t = resolveAdjacentChapter(direction);
        target = co_await t;
    } catch (...) {
        co_return;
    }
    if (!self || !target)
        co_return;
    m_currentBook = target->first;
    m_currentChapter = target->second;
    setHighlight(0);
    emit changed();
    auto load = loadChapterData(m_isPlayingBible ? m_audioEnabled : false, true);
    const bool loaded = co_await load;
    if (self && loaded)
        saveLastRead();
}

QCoro::Task<std::optional<QPair<QString, int>>> BiblePageState::resolveAdjacentChapter(int direction)
{
    auto t = m_dbService->getBooks(m_version);
    const SqlRows books = co_await t;
    if (books.isEmpty())
        co_return std::nullopt;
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
    const int count = total.isNull() ? 0 : total.toInt();
    if (direction <= 0) {
        if (m_currentChapter > 1)
            co_return QPair<QString, int>(name, m_currentChapter - 1);
        if (i == 0)
            co_return std::nullopt;
        const SqlRow &prev = books.at(i - 1);
        const QVariant prevTotal = prev.value(QStringLiteral("total_chapters"));
        co_return QPair<QString, int>(nameOf(prev), prevTotal.isNull() ? 1 : prevTotal.toInt());
    }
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
    QPointer<BiblePageState> self(this);
    m_currentBook = book;
    m_currentChapter = chapter;
    setHighlight(0);
    emit changed();
    auto load = loadChapterData(m_audioEnabled, true);
    const bool loaded = co_await load;
    if (self && loaded)
        saveLastRead();
}

void BiblePageState::applyOptions(const QString &version, double fontSize, bool audioEnabled,
                                  bool redownloaded)
{
    runDetachedTask("bible page options",
                    applyOptionsAsync(version, fontSize, audioEnabled, redownloaded));
}

QCoro::Task<> BiblePageState::applyOptionsAsync(QString version, double fontSize,
                                                bool audioEnabled, bool redownloaded)
{
    QPointer<BiblePageState> self(this);
    const bool versionChanged = version != m_version;
    m_version = version;
    m_fontSize = clampFontSize(fontSize);
    m_audioEnabled = audioEnabled;
    emit changed();

    if (versionChanged || redownloaded) {
        if (currentIsBible()) {
            auto stop = m_pageManager->stop();
            co_await stop;
            if (!self)
                co_return;
            m_isPlayingBible = false;
            emit changed();
        }
        // Another version opens where it was last read, else at its first chapter.
        const Preferences &prefs = Preferences::instance();
        const bool hasLastRead = versionChanged && prefs.getString(lastBookKey(version))
                                 && prefs.getInt(lastChapterKey(version));
        if (hasLastRead) {
            restoreLastReadForVersion(version);
        } else {
            auto jump = jumpToFirstChapter();
            co_await jump;
            if (!self)
                co_return;
        }
        emit changed();
        auto load = loadChapterData(false, false);
        co_await load;
        if (!self)
            co_return;
    }
    if (!m_audioEnabled && currentIsBible()) {
        auto stop = m_pageManager->stop();
        co_await stop;
        if (!self)
            co_return;
        m_isPlayingBible = false;
        emit changed();
    }
}

void BiblePageState::toggleLyricMode()
{
    m_isLyricMode = !m_isLyricMode;
    emit changed();
}

void BiblePageState::playPause()
{
    if (m_pageManager->playButtonState() == PageManager::ButtonState::Playing)
        m_pageManager->pause();
    else
        m_pageManager->play();
}

} // namespace orv
