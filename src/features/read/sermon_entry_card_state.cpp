#include "features/read/sermon_entry_card_state.h"

#include "widget/failure_text.h"
#include "generated/l10n.h"
#include "platform/notify.h"

#include <QPointer>

namespace orv {

SermonEntryCardState::SermonEntryCardState(QObject *parent) : QObject(parent)
{
    // The status line, the error line and the confirmation are made of the current texts:
    // a language switch changes them all at once.
    connect(&S::of(), &S::languageChanged, this, &SermonEntryCardState::changed);
}

void SermonEntryCardState::setLang(const QString &v)
{
    assignNotify(this, m_lang, v == QLatin1String("en") ? QStringLiteral("en") : QStringLiteral("zh"),
                 &SermonEntryCardState::langChanged);
}

void SermonEntryCardState::setTitle(const QString &v) { assignNotify(this, m_title, v, &SermonEntryCardState::titleChanged); }

QString SermonEntryCardState::errorText() const
{
    return m_error.isEmpty() ? QString() : S::of().DFailed() + QStringLiteral("：") + m_error;
}

QString SermonEntryCardState::badge() const
{
    if (!m_status)
        return {};
    switch (m_status->state) {
    case SermonDbState::updateAvailable:
        return QStringLiteral("update");
    case SermonDbState::ready:
        return QStringLiteral("ready");
    case SermonDbState::unavailable:
        return QStringLiteral("unavailable");
    case SermonDbState::notDownloaded:
        break;
    }
    return {};
}

QString SermonEntryCardState::statusText() const
{
    if (!m_status)
        return {};
    const S &s = S::of();
    switch (m_status->state) {
    case SermonDbState::unavailable:
        return s.notYetForDownload();
    case SermonDbState::notDownloaded:
        return s.NotDownloadedClickTo();
    case SermonDbState::ready:
        return m_status->installedVersion.isEmpty() ? QString() : s.downloaded();
    case SermonDbState::updateAvailable:
        return s.UAvailable() + QLatin1Char(' ') + m_status->version + QStringLiteral(" （") + s.currentVer()
               + QLatin1Char(' ') + m_status->installedVersion + QStringLiteral("）");
    }
    return {};
}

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

QString SermonEntryCardState::noticeText() const { return m_title + QLatin1Char(' ') + S::of().notYetForDownload(); }

void SermonEntryCardState::refresh() { _refresh(++m_ticket); }

QCoro::Task<> SermonEntryCardState::_refresh(quint64 ticket)
{
    QPointer<SermonEntryCardState> self(this);
    m_loading = true;
    m_error.clear();
    emit changed();
    try {
        auto asked = SermonDbDownloader::instance().status(m_lang);
        const SermonDbStatus st = co_await asked;
        if (!self || ticket != m_ticket)
            co_return;
        m_status = st;
    } catch (...) {
        if (!self || ticket != m_ticket)
            co_return;
        m_error = failureText(std::current_exception());
    }
    m_loading = false;
    emit changed();
    emit refreshed();
}

void SermonEntryCardState::startDownload()
{
    if (m_downloading)
        return;
    _download();
}

QCoro::Task<> SermonEntryCardState::_download()
{
    QPointer<SermonEntryCardState> self(this);
    m_downloading = true;
    m_progress = 0;
    m_error.clear();
    emit changed();
    emit progressChanged();
    bool ok = false;
    try {
        auto done = SermonDbDownloader::instance().download(m_lang, [self](double f) {
            if (self)
                assignNotify(self.data(), self->m_progress, f, &SermonEntryCardState::progressChanged);
        });
        co_await done;
        ok = true;
    } catch (...) {
        if (self)
            m_error = failureText(std::current_exception());
    }
    if (!self)
        co_return;
    m_downloading = false;
    emit changed();
    if (ok)
        emit notice(m_title + QLatin1Char(' ') + S::of().downloadComplete());
    emit downloadFinished(ok);
    // Also after a failure: the card then shows what is on disk, not what was there before.
    const QString keep = m_error;
    auto refreshed = _refresh(++m_ticket);
    co_await refreshed;
    if (self && !keep.isEmpty() && m_error.isEmpty()) {
        m_error = keep;
        emit changed();
    }
}

} // namespace orv
