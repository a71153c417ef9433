/*
 * Holds what the options sheet shows and passes the user's choices on. A choice is put into the
 * members through notifying setters, saved to the preferences and then announced with
 * optionsChanged. Downloads belong to the database service, so one may outlive the sheet or have
 * begun before it opened. Tickets from m_showings tie a run to one showing of the sheet, and a run
 * from an earlier showing ends silently.
 */
#include "features/bible/bible_options_sheet_state.h"


#include <cmath>

#include "audio_helpers/page_manager.h"
#include "common/item_keys.h"
#include "common/service_locator.h"
#include "features/bible/bible_chapter_queue.h"
#include "features/bible/bible_page_state.h"
#include "features/bible/bible_preferences.h"
#include "features/bible/services/bible_db_service.h"
#include "generated/l10n.h"
#include "platform/views/notify.h"
#include "platform/async/run_detached.h"
#include "widget/failure_text.h"

namespace orv {

BibleOptionsSheetState::BibleOptionsSheetState(QObject *parent) : QObject(parent)
{
    auto &service = getIt().get<BibleDbService>();
    connect(&service, &BibleDbService::downloadProgressChanged, this, [this](const QString &v, double p) {
        // The service reports progress for whatever version it downloads; a figure for another
        // version, or one arriving after the sheet closed, must not reach the status.
        if (m_downloading && v == m_version)
            showProgress(p);
    });
}

QVariantList BibleOptionsSheetState::versions() const
{
    return {QVariantMap{{"key", "ckjv"}, {"name", "CKJV"}}, QVariantMap{{"key", "kjv"}, {"name", "KJV"}}};
}

QString BibleOptionsSheetState::selectedVersionName() const
{
    // Any key other than "kjv" shows as CKJV, an unknown one too.
    return m_version == QStringLiteral("kjv") ? QStringLiteral("KJV") : QStringLiteral("CKJV");
}

double BibleOptionsSheetState::minFontSize() const
{
    return BiblePageState::kMinFontSize;
}
double BibleOptionsSheetState::maxFontSize() const
{
    return BiblePageState::kMaxFontSize;
}

void BibleOptionsSheetState::setVersion(const QString &version)
{
    const QString oldName = selectedVersionName();
    // The name has its own signal, sent when the displayed name differs: going from "ckjv" to
    // "kjv" sends both signals, while an unknown key replaced by "ckjv" sends the first alone.
    if (assignNotify(this, m_version, version, &BibleOptionsSheetState::selectedVersionChanged)
        && selectedVersionName() != oldName)
        emit selectedVersionNameChanged();
}

void BibleOptionsSheetState::setFontSize(double size)
{
    assignNotify(this, m_fontSize, size, &BibleOptionsSheetState::fontSizeChanged);
}

void BibleOptionsSheetState::setAudioEnabled(bool enabled)
{
    assignNotify(this, m_audioEnabled, enabled, &BibleOptionsSheetState::audioEnabledChanged);
}

void BibleOptionsSheetState::setDownloading(bool downloading)
{
    assignNotify(this, m_downloading, downloading, &BibleOptionsSheetState::downloadingChanged);
}

void BibleOptionsSheetState::setStatus(const QString &status)
{
    assignNotify(this, m_status, status, &BibleOptionsSheetState::downloadStatusChanged);
}

void BibleOptionsSheetState::open(const QString &version, double fontSize, bool audioEnabled)
{
    setVersion(version.isEmpty() ? BiblePreferences::kDefaultVersion : version);
    setFontSize(BiblePageState::clampFontSize(fontSize));
    setAudioEnabled(audioEnabled);
    // Ends the runs of an earlier showing before the state is cleared, so their late results
    // cannot overwrite it. It must also come before followRunningDownload, which takes the newest
    // ticket.
    m_showings.drop();
    setDownloading(false);
    setStatus({});
    // A download of this version already runs (started earlier or by the start-up check):
    // only show it; the user's confirmed re-download is the only one this sheet starts.
    if (getIt().get<BibleDbService>().isDownloading(m_version))
        runDetachedTask("bible download progress", followRunningDownload());
}

void BibleOptionsSheetState::closed()
{
    // This cancels the display, not the download, which the service carries on.
    m_showings.drop();
    setDownloading(false);
    setStatus({});
}

void BibleOptionsSheetState::showEnd(const QString &failure, bool failed)
{
    setDownloading(false);
    setStatus(failed ? S::of().downloadFailed() + failure : S::of().downloadComplete());
}

QCoro::Task<> BibleOptionsSheetState::followRunningDownload()
{
    // Takes the ticket of the present showing without starting a new count, so closing or
    // reopening the sheet makes it stale.
    const Ticket shown = m_showings.newest();
    const QString version = m_version;
    auto &service = getIt().get<BibleDbService>();
    setDownloading(true);
    const double running = service.downloadProgress(version);
    // A negative progress means there is no figure yet, and the preparing text stands in for it.
    if (running >= 0)
        showProgress(running);
    else
        setStatus(S::of().preparingDownload());
    auto joining = shown.run(service.joinDownload(version));
    const StaleResult<bool> joined = co_await joining;
    if (!joined)
        co_return;
    showEnd(failureText(joined->error()), !joined->ok());
}

void BibleOptionsSheetState::saveAndNotify()
{
    // Saved before the signal, so a receiver that reads the preferences finds the new values.
    BiblePreferences::saveOptions(m_version, m_fontSize, m_audioEnabled);
    emit optionsChanged(m_version, m_fontSize, m_audioEnabled, false);
}

void BibleOptionsSheetState::chooseVersion(const QString &version)
{
    setVersion(version);
    // Whatever plays stops (a message or hymn too), also for the row already selected.
    PageManager &pm = getIt().get<PageManager>();
    // Not waited for, so the choice is saved at once. The lambda holds the page manager and not
    // the sheet.
    runDetached("stop for a version choice", [&pm]() { return pm.stop(); });
    saveAndNotify();
}

void BibleOptionsSheetState::previewFontSize(double size)
{
    setFontSize(BiblePageState::clampFontSize(std::round(size)));
}

void BibleOptionsSheetState::commitFontSize(double size)
{
    // Rounded and clamped again, since the slider hands over its raw value here too: 18.4 is saved
    // as 18.
    setFontSize(BiblePageState::clampFontSize(std::round(size)));
    saveAndNotify();
}

void BibleOptionsSheetState::setAudio(bool enabled)
{
    setAudioEnabled(enabled);
    saveAndNotify();
}

void BibleOptionsSheetState::showProgress(double p)
{
    // 0.456 shows as 46%; figures outside 0 to 1 are pulled back to 0% or 100%.
    setStatus(S::of().downloading() + QString::number(qRound(std::clamp(p, 0.0, 1.0) * 100)) + QStringLiteral("%"));
}

void BibleOptionsSheetState::redownload()
{
    // Also true while the sheet merely follows a download started elsewhere, so that one is not
    // requested twice.
    if (m_downloading)
        return;
    runDetachedTask("bible redownload", redownloadAsync());
}

QCoro::Task<> BibleOptionsSheetState::redownloadAsync()
{
    const Ticket shown = m_showings.newest();
    const Ticket alive = Ticket::whileAlive(this);
    // Set before the first suspension, so a second tap already finds the flag.
    setDownloading(true);
    setStatus(S::of().preparingDownload());
    const QString version = m_version;
    auto &service = getIt().get<BibleDbService>();
    std::exception_ptr failed;
    try {
        auto &pm = getIt().get<PageManager>();
        // Bible playback ends before its database is replaced; a hymn or message plays on.
        if (pm.currentSong().value(ItemKey::category).toString() == BibleChapterQueue::kCategory) {
            auto stop = pm.stop();
            co_await stop;
        }
        const double running = service.downloadProgress(version);
        // The download goes on without the sheet, using locals, but showing progress touches
        // members and needs the object alive.
        if (alive && running >= 0)
            showProgress(running);
        auto t = service.redownload(version);
        co_await t;
    } catch (...) {
        // Kept for later so that both outcomes pass the ticket check below.
        failed = std::current_exception();
    }
    // A sheet closed meanwhile (or opened anew) shows and reports nothing of this run.
    if (!shown)
        co_return;
    if (failed) {
        showEnd(failureText(failed), true);
        co_return;
    }
    showEnd({}, false);
    // The last argument tells the receiver that the file is new even though the version may be the
    // same.
    emit optionsChanged(m_version, m_fontSize, m_audioEnabled, true);
}

} // namespace orv
