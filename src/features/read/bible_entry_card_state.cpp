/*
 * Tracks whether the database of one Bible version is on disk and drives its download. refresh()
 * reads the state and, if the file is missing, polls for it to appear. tapAction() and
 * downloadAction() start no transfer; they return a word for the caller to act on ("open",
 * "notice", "confirm", or empty for nothing), and startDownload() does the transfer. Badge and
 * texts are derived from the shared flags for existence, download, error and timeout, so a change
 * of these is followed by changed().
 */
#include "features/read/bible_entry_card_state.h"

#include "common/pref_keys.h"
#include "common/service_locator.h"
#include "db_helpers/content_files.h"
#include "features/bible/services/bible_db_service.h"
#include "widget/failure_text.h"
#include "generated/l10n.h"
#include "platform/views/notify.h"
#include "platform/files/preferences.h"
#include "platform/async/stale_result.h"


namespace orv {

BibleEntryCardState::BibleEntryCardState(QObject *parent) : QObject(parent)
{
    // _pollTick() adds 2 seconds per tick, so this interval and that step must change together.
    m_poll.setInterval(2000);
    connect(&m_poll, &QTimer::timeout, this, &BibleEntryCardState::_pollTick);
    // The status line, the error line and the confirmation are made of the current texts:
    // a language switch changes them all at once.
    connect(&S::of(), &S::languageChanged, this, [this] {
        emit changed();
        emit titleChanged();
    });
}

// The timeout is kept as a flag and worded on reading, so it follows a language switch. A stored
// error takes precedence.
QString BibleEntryCardState::errorText() const
{
    return m_timedOut && m_error.isEmpty() ? S::of().downloadTimeout() : m_error;
}

// Anything but "kjv" becomes "ckjv", so the members below work with one of these two.
void BibleEntryCardState::setVersion(const QString &v)
{
    assignNotify(this, m_version, v == QLatin1String("kjv") ? QStringLiteral("kjv") : QStringLiteral("ckjv"),
                 &BibleEntryCardState::versionChanged);
}

void BibleEntryCardState::setTitle(const QString &v)
{
    assignNotify(this, m_title, v, &BibleEntryCardState::titleChanged);
}

// An existing file outweighs an error. A missing one without an error shows as "downloading" even
// while no transfer runs here.
QString BibleEntryCardState::badge() const
{
    if (m_exists)
        return QStringLiteral("ready");
    return errorText().isEmpty() ? QStringLiteral("downloading") : QStringLiteral("failed");
}

QString BibleEntryCardState::statusText() const
{
    const S &s = S::of();
    if (m_exists)
        return m_installed.isEmpty() ? QString() : s.downloaded();
    if (m_downloading)
        return s.downloading1();
    return errorText().isEmpty() ? s.waitingForStart() : s.clickToRetry();
}

QString BibleEntryCardState::confirmTitle() const
{
    return S::of().download() + m_title;
}

QString BibleEntryCardState::confirmText() const
{
    return m_title + S::of().fileSizeIsLarge() + QStringLiteral("\n\n") + S::of().confirmStart();
}

// Either the service or a running content download of the same file counts. If the check throws,
// the answer is no, and the caller goes on as if nothing were being fetched.
bool BibleEntryCardState::_isBootDownloading() const
{
    try {
        return getIt().get<BibleDbService>().isDownloading(m_version)
               || contentDownloadRunning(BibleDbService::filePath(m_version));
    } catch (...) {
        return false;
    }
}

void BibleEntryCardState::refresh()
{
    m_loading = true;
    m_error.clear();
    m_timedOut = false;
    emit changed();
    try {
        m_exists = getIt().get<BibleDbService>().dbExists(m_version);
        m_installed = Preferences::instance().getString(PrefKey::bibleVer(m_version)).value_or(QString());
        m_loading = false;
        // The file may be arriving by a transfer this object did not start, and polling is how its
        // arrival gets noticed.
        if (!m_exists)
            _startPolling();
    } catch (...) {
        m_loading = false;
        m_error = failureText(std::current_exception());
    }
    emit changed();
    emit refreshed();
}

void BibleEntryCardState::_startPolling()
{
    m_poll.stop();
    // A restart grants the full waiting time again.
    m_polledSeconds = 0;
    m_everPolled = true;
    m_poll.start();
    emit changed();
}

void BibleEntryCardState::_pollTick()
{
    m_polledSeconds += 2;
    bool there = false;
    try {
        // A check that throws counts as not there yet, and polling goes on until the time is up.
        there = getIt().get<BibleDbService>().dbExists(m_version);
    } catch (...) {}
    if (there) {
        m_poll.stop();
        m_installed = Preferences::instance().getString(PrefKey::bibleVer(m_version)).value_or(QString());
        m_exists = true;
        emit changed();
        return;
    }
    // Reached on the 30th tick, 30 * 2 = 60. The error is emptied so that errorText() gives the
    // timeout text.
    if (m_polledSeconds >= 60) {
        m_poll.stop();
        m_error.clear();
        m_timedOut = true;
        emit changed();
    }
}

QString BibleEntryCardState::downloadAction()
{
    if (m_downloading)
        return {};
    m_poll.stop();
    // With a transfer already under way, a second one is not offered; the card just watches for
    // the file.
    if (_isBootDownloading()) {
        m_notice = m_title + S::of().downloading();
        _startPolling();
        return QStringLiteral("notice");
    }
    emit changed();
    return QStringLiteral("confirm");
}

QString BibleEntryCardState::tapAction()
{
    if (m_downloading)
        return {};
    if (m_exists) {
        m_poll.stop();
        emit changed();
        return QStringLiteral("open");
    }
    if (_isBootDownloading()) {
        m_notice = m_title + S::of().startingDownload();
        // Polling that was started before is not restarted, so repeated taps do not keep pushing
        // the timeout back.
        if (!m_everPolled)
            _startPolling();
        return QStringLiteral("notice");
    }
    return downloadAction();
}

// A QCoro task starts at once and runs on after its Task object is dropped, so the return value
// needs no keeping.
void BibleEntryCardState::startDownload()
{
    if (m_downloading)
        return;
    downloadAsync();
}

QCoro::Task<> BibleEntryCardState::downloadAsync()
{
    // The object may be destroyed during the transfer. The result is then empty and the coroutine
    // leaves without touching a member; the progress callback is guarded by the same ticket.
    const Ticket alive = Ticket::whileAlive(this);
    // A poll left running could report a timeout in the middle of a transfer longer than 60
    // seconds.
    m_poll.stop();
    m_downloading = true;
    m_progress = 0;
    m_error.clear();
    m_timedOut = false;
    emit changed();
    emit progressChanged();
    auto downloading = alive.run(getIt().get<BibleDbService>().redownload(m_version, alive.whileFresh([this](double f) {
        assignNotify(this, m_progress, f, &BibleEntryCardState::progressChanged);
    })));
    const StaleResult<void> done = co_await downloading;
    if (!done)
        co_return;
    if (done->ok()) {
        m_downloading = false;
        m_exists = true;
        emit notice(S::of().downloadComplete());
        // Reads the installed version anew and emits changed(), which this branch does not do
        // itself.
        refresh();
    } else {
        m_downloading = false;
        m_error = failureText(done->error());
        // What is on disk now, not what was there before the transfer.
        m_exists = getIt().get<BibleDbService>().dbExists(m_version);
        emit changed();
    }
}

} // namespace orv
