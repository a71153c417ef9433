/*
 * Derives what the card shows from the last known status, the downloading flag and the error text,
 * computed anew on every read; bindings therefore follow only when changed() is emitted after
 * these fields are altered. refresh() asks the downloader for the status, and startDownload() runs
 * the download and then the same refresh. Both coroutines check their ticket's result after
 * waiting, before touching any member again.
 */
#include "features/read/sermon_entry_card_state.h"

#include "widget/failure_text.h"
#include "generated/l10n.h"
#include "platform/views/notify.h"


namespace orv {

SermonEntryCardState::SermonEntryCardState(QObject *parent) : QObject(parent)
{
    // The status line, the error line and the confirmation are made of the current texts:
    // a language switch changes them all at once.
    connect(&S::of(), &S::languageChanged, this, &SermonEntryCardState::changed);
}

// Asks for no new status: m_status still describes the former language until refresh() runs.
void SermonEntryCardState::setLang(const QString &v)
{
    assignNotify(this, m_lang, v == QLatin1String("en") ? QStringLiteral("en") : QStringLiteral("zh"),
                 &SermonEntryCardState::langChanged);
}

void SermonEntryCardState::setTitle(const QString &v)
{
    assignNotify(this, m_title, v, &SermonEntryCardState::titleChanged);
}

QString SermonEntryCardState::errorText() const
{
    return m_error.isEmpty() ? QString() : S::of().DFailed() + QStringLiteral("：") + m_error;
}

QString SermonEntryCardState::badge() const
{
    if (!m_status)
        return {};
    switch (m_status->state) {
    case SermonDbState::updateAvailable: return QStringLiteral("update");
    case SermonDbState::ready: return QStringLiteral("ready");
    case SermonDbState::unavailable: return QStringLiteral("unavailable");
    case SermonDbState::notDownloaded: break;
    }
    return {};
}

QString SermonEntryCardState::statusText() const
{
    if (!m_status)
        return {};
    const S &s = S::of();
    switch (m_status->state) {
    case SermonDbState::unavailable: return s.notYetForDownload();
    case SermonDbState::notDownloaded: return s.NotDownloadedClickTo();
    case SermonDbState::ready: return m_status->installedVersion.isEmpty() ? QString() : s.downloaded();
    case SermonDbState::updateAvailable:
        return s.UAvailable() + QLatin1Char(' ') + m_status->version + QStringLiteral(" （") + s.currentVer()
               + QLatin1Char(' ') + m_status->installedVersion + QStringLiteral("）");
    }
    return {};
}

// An available update still allows opening, since an installed copy exists beside the newer
// version; an unknown status or a running download does not.
bool SermonEntryCardState::canOpen() const
{
    return m_status && !m_downloading
           && (m_status->state == SermonDbState::ready || m_status->state == SermonDbState::updateAvailable);
}

QString SermonEntryCardState::action() const
{
    if (m_downloading || (m_status && m_status->state == SermonDbState::unavailable))
        return {};
    if (m_status && m_status->state == SermonDbState::ready)
        return QStringLiteral("refresh");
    if (m_status && m_status->state == SermonDbState::updateAvailable)
        return QStringLiteral("update");
    // Reached for notDownloaded and also while no status is known, as after a failed first
    // refresh.
    return QStringLiteral("download");
}

QString SermonEntryCardState::confirmTitle() const
{
    const bool update = m_status && m_status->state == SermonDbState::updateAvailable;
    return (update ? S::of().update() : S::of().download()) + QLatin1Char(' ') + m_title;
}

QString SermonEntryCardState::confirmText() const
{
    return m_title + QLatin1Char(' ') + S::of().fileSizeIsLarge() + QStringLiteral("\n\n") + S::of().confirmStart();
}

QString SermonEntryCardState::tapAction() const
{
    if (m_downloading)
        return {};
    if (canOpen())
        return QStringLiteral("open");
    if (m_status && m_status->state == SermonDbState::unavailable)
        return QStringLiteral("notice");
    return QStringLiteral("confirm");
}

QString SermonEntryCardState::noticeText() const
{
    return m_title + QLatin1Char(' ') + S::of().notYetForDownload();
}

void SermonEntryCardState::refresh()
{
    refreshAsync(m_refreshes.next());
}

QCoro::Task<> SermonEntryCardState::refreshAsync(Ticket ticket)
{
    m_loading = true;
    m_error.clear();
    emit changed();
    auto asking = ticket.run(SermonDbDownloader::instance().status(m_lang));
    const StaleResult<SermonDbStatus> status = co_await asking;
    // Nothing is reset for a dropped result: either a newer refresh now owns m_loading, or the
    // object is gone and its members must not be touched.
    if (!status)
        co_return;
    // On failure the earlier status stays, so a card that could be opened remains so beside the
    // error.
    if (status->ok())
        m_status = status->value();
    else
        m_error = failureText(status->error());
    m_loading = false;
    emit changed();
    emit refreshed();
}

void SermonEntryCardState::startDownload()
{
    if (m_downloading)
        return;
    // A QCoro task starts running at the call, so m_downloading is already true on return and a
    // second tap stops at the check above.
    downloadAsync();
}

QCoro::Task<> SermonEntryCardState::downloadAsync()
{
    const Ticket alive = Ticket::whileAlive(this);
    m_downloading = true;
    m_progress = 0;
    m_error.clear();
    emit changed();
    emit progressChanged();
    auto downloading = alive.run(SermonDbDownloader::instance().download(m_lang, alive.whileFresh([this](double f) {
        assignNotify(this, m_progress, f, &SermonEntryCardState::progressChanged);
    })));
    const StaleResult<void> done = co_await downloading;
    if (!done)
        co_return;
    const bool ok = done->ok();
    if (!ok)
        m_error = failureText(done->error());
    // Cleared before the signals, so that slots reading canOpen() or action() see the finished
    // state.
    m_downloading = false;
    emit changed();
    if (ok)
        emit notice(m_title + QLatin1Char(' ') + S::of().downloadComplete());
    emit downloadFinished(ok);
    // Also after a failure: the card then shows what is on disk, not what was there before.
    const QString keep = m_error;
    // The refresh clears m_error as soon as it is called, which is why the text was copied first.
    auto refreshed = refreshAsync(m_refreshes.next());
    co_await refreshed;
    // A failure of the refresh itself wins over the kept download error; the ticket is tested
    // first because the object may have gone during the wait.
    if (alive && !keep.isEmpty() && m_error.isEmpty()) {
        m_error = keep;
        emit changed();
    }
}

} // namespace orv
