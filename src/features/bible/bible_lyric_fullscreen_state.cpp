#include "features/bible/bible_lyric_fullscreen_state.h"

#include <QRegularExpression>

#include "audio_helpers/page_manager.h"
#include "common/service_locator.h"
#include "features/bible/bible_page_state.h"
#include "features/bible/services/bible_db_service.h"
#include "features/bible/utils/bible_lrc_converter.h"
#include "platform/preferences.h"
#include "platform/run_detached.h"

namespace orv {

namespace {

std::optional<QString> versionOfList(const QString &playlist)
{
    if (!playlist.startsWith(QStringLiteral("bible-")) || playlist.size() <= 6)
        return std::nullopt;
    return playlist.mid(6);
}

} // namespace

BibleLyricFullscreenState::BibleLyricFullscreenState(QObject *parent) : QObject(parent)
{
    m_pageManager = &getIt().get<PageManager>();
}

BibleLyricFullscreenState::~BibleLyricFullscreenState()
{
    leave();
}

std::optional<QPair<QString, int>> BibleLyricFullscreenState::bookAndChapterOf(const QVariantMap &item)
{
    std::optional<QString> book;
    std::optional<int> chapter;
    const QString b = item.value(QStringLiteral("book")).toString();
    if (!b.isEmpty())
        book = b;
    bool ok = false;
    const int n = item.value(QStringLiteral("number")).toString().trimmed().toInt(&ok, 10);
    if (ok)
        chapter = n;
    if (!book || !chapter) {
        static const QRegularExpression zh(QStringLiteral("^(.+?)\\s*第\\s*(\\d+)\\s*章$"));
        static const QRegularExpression plain(QStringLiteral("^(.+?)\\s+(\\d+)$"));
        const QString title = item.value(QStringLiteral("title")).toString();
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
    if (m_opened)
        co_return;
    m_opened = true;
    m_awake = std::make_unique<WakeLockHolder>();
    if (window) {
        m_window = window;
        m_previousVisibility = window->visibility();
        if (m_previousVisibility == QWindow::Hidden || m_previousVisibility == QWindow::FullScreen)
            m_previousVisibility = QWindow::Windowed;
        window->showFullScreen();
        m_fullScreen = true;
    }
    connect(m_pageManager, &PageManager::currentSongChanged, this, [this] {
        runDetachedTask("bible fullscreen load", loadCurrentChapterLrc());
    });
    const Preferences &prefs = Preferences::instance();
    m_fontSize = BiblePageState::clampFontSize(prefs.getDouble(QStringLiteral("bibleFontSize")).value_or(18));
    emit changed();
    auto load = loadCurrentChapterLrc();
    co_await load;
}

void BibleLyricFullscreenState::leave()
{
    if (m_fullScreen && m_window) {
        if (m_previousVisibility == QWindow::Maximized)
            m_window->showMaximized();
        else
            m_window->showNormal();
    }
    m_fullScreen = false;
}

QCoro::Task<> BibleLyricFullscreenState::loadCurrentChapterLrc()
{
    const QVariantMap item = m_pageManager->currentSong();
    if (item.value(QStringLiteral("category")).toString() != QStringLiteral("bible"))
        co_return;
    const auto target = bookAndChapterOf(item);
    if (!target) {
        qInfo().noquote() << QStringLiteral("BibleLyricFullscreen: 无法解析书卷章节 ")
                                 + item.value(QStringLiteral("title")).toString();
        co_return;
    }
    const QString version = versionOfList(item.value(QStringLiteral("playlist")).toString())
                                .value_or(Preferences::instance().stringOr(QStringLiteral("bibleVersion"),
                                                                           QStringLiteral("ckjv")));
    QPointer<BibleLyricFullscreenState> self(this);
    const quint64 generation = ++m_generation;
    QString failure;
    try {
        auto t = getIt().get<BibleDbService>().loadChapter(target->first, target->second, version);
        const BibleChapter chapter = co_await t;
        if (!self || generation != m_generation)
            co_return;
        m_lrcText = BibleLrcConverter::buildLrcString(chapter.verses);
        m_errorText.clear();
        emit changed();
        co_return;
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    } catch (...) {
        failure = QStringLiteral("unknown error");
    }
    qInfo().noquote() << QStringLiteral("BibleLyricFullscreen: 加载经文失败 %1 %2 - %3")
                             .arg(target->first)
                             .arg(target->second)
                             .arg(failure);
    if (!self || generation != m_generation)
        co_return;
    m_errorText = QStringLiteral("Failed to load：") + failure;
    emit changed();
}

} // namespace orv
