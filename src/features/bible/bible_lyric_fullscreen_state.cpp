/*
 * Keeps the lyric of the playing Bible chapter loaded while the window is full screen. Opening
 * takes the wake lock and the full-screen hold, follows changes of the current song and loads once
 * for what already plays. A load works out book, chapter and version from the playing item, reads
 * the verses and publishes either the lyric or an error. Loads may overlap, so a ticket decides
 * whether a finished one may still touch the object.
 */
#include "features/bible/bible_lyric_fullscreen_state.h"

#include <QRegularExpression>

#include "audio_helpers/page_manager.h"
#include "common/item_keys.h"
#include "common/service_locator.h"
#include "features/bible/bible_chapter_queue.h"
#include "features/bible/bible_page_state.h"
#include "features/bible/bible_preferences.h"
#include "features/bible/services/bible_db_service.h"
#include "features/bible/utils/bible_lrc_converter.h"
#include "platform/views/notify.h"
#include "platform/async/run_detached.h"
#include "widget/failure_text.h"

namespace orv {

BibleLyricFullscreenState::BibleLyricFullscreenState(QObject *parent) : QObject(parent)
{
    m_pageManager = &getIt().get<PageManager>();
}

BibleLyricFullscreenState::~BibleLyricFullscreenState()
{
    leave();
}

// The extras win; the title fills in whichever half they lack. If either half is still missing
// after that, there is no result.
std::optional<QPair<QString, int>> BibleLyricFullscreenState::bookAndChapterOf(const QVariantMap &item)
{
    std::optional<QString> book;
    std::optional<int> chapter;
    const QString b = item.value(ItemKey::book).toString();
    if (!b.isEmpty())
        book = b;
    bool ok = false;
    const int n = item.value(ItemKey::number).toString().trimmed().toInt(&ok, 10);
    if (ok)
        chapter = n;
    if (!book || !chapter) {
        static const QRegularExpression zh(QStringLiteral("^(.+?)\\s*第\\s*(\\d+)\\s*章$"));
        // The number must follow white space and end the title, so "1 John 3" splits into "1 John"
        // and 3.
        static const QRegularExpression plain(QStringLiteral("^(.+?)\\s+(\\d+)$"));
        const QString title = item.value(ItemKey::title).toString();
        QRegularExpressionMatch m = zh.match(title);
        if (!m.hasMatch())
            m = plain.match(title);
        if (m.hasMatch()) {
            if (!book)
                book = m.captured(1);
            if (!chapter) {
                const int c = m.captured(2).toInt(&ok, 10);
                if (ok)
                    chapter = c;
            }
        }
    }
    if (!book || !chapter)
        return std::nullopt;
    return QPair<QString, int>(*book, *chapter);
}

void BibleLyricFullscreenState::open(QWindow *window)
{
    runDetachedTask("bible fullscreen", openAsync(window));
}

QCoro::Task<> BibleLyricFullscreenState::openAsync(QWindow *window)
{
    // A second opening would connect the song signal again, and a single change would then load
    // twice.
    if (m_opened)
        co_return;
    m_opened = true;
    m_awake = std::make_unique<WakeLockHolder>();
    if (window)
        m_fullscreen = std::make_unique<FullscreenHolder>(window);
    // Connected before the first load, so a song that changes during that load is not missed.
    connect(m_pageManager, &PageManager::currentSongChanged, this,
            [this] { runDetachedTask("bible fullscreen load", loadCurrentChapterLrc()); });
    assignNotify(
        this, m_fontSize,
        BiblePageState::clampFontSize(BiblePreferences::fontSize().value_or(BiblePreferences::kDefaultFontSize)),
        &BibleLyricFullscreenState::fontSizeChanged);
    auto load = loadCurrentChapterLrc();
    co_await load;
}

void BibleLyricFullscreenState::leave()
{
    // Gives up the full-screen hold alone; the wake lock and the following of playback last as
    // long as the object. Calling it again does nothing.
    m_fullscreen.reset();
}

QCoro::Task<> BibleLyricFullscreenState::loadCurrentChapterLrc()
{
    const QVariantMap item = m_pageManager->currentSong();
    // When a hymn or another item plays, the lyric loaded last stays as it is.
    if (item.value(ItemKey::category).toString() != BibleChapterQueue::kCategory)
        co_return;
    const auto target = bookAndChapterOf(item);
    if (!target) {
        qInfo().noquote() << QStringLiteral("BibleLyricFullscreen: 无法解析书卷章节 ")
                                 + item.value(ItemKey::title).toString();
        co_return;
    }
    // The version the recording was queued with goes before the saved preference, so text and
    // sound belong together.
    const QString version = BibleChapterQueue::versionOfList(item.value(ItemKey::playlist).toString())
                                .value_or(BiblePreferences::version());
    const Ticket ticket = m_loads.next();
    // A failure comes back as a value, which lets success and failure each check the ticket before
    // they touch a member.
    auto loading = settle(getIt().get<BibleDbService>().loadChapter(target->first, target->second, version));
    const Settled<BibleChapter> chapter = co_await loading;
    if (chapter.ok()) {
        if (!ticket)
            co_return;
        // Set before the text, because both properties share lrcTextChanged and a listener reads
        // them together.
        m_lyricHeldMs = BibleLrcConverter::heldPosition(chapter.value().verses, true);
        assignNotify(this, m_lrcText, BibleLrcConverter::buildLrcString(chapter.value().verses),
                     &BibleLyricFullscreenState::lrcTextChanged);
        assignNotify(this, m_errorText, QString(), &BibleLyricFullscreenState::errorTextChanged);
        co_return;
    }
    // The line is printed even when the page is gone or moved on.
    const QString failure = failureText(chapter.error());
    // Uses locals alone, which live in the coroutine's frame, so it works without the object.
    qInfo().noquote() << QStringLiteral("BibleLyricFullscreen: 加载经文失败 %1 %2 - %3")
                             .arg(target->first, QString::number(target->second), failure);
    if (!ticket)
        co_return;
    assignNotify(this, m_errorText, QStringLiteral("Failed to load：") + failure,
                 &BibleLyricFullscreenState::errorTextChanged);
}

} // namespace orv
