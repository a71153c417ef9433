/*
 * Holds the chosen audio source and applies a new one. choose() stores the value, starts the
 * playback stop and the catalog reload as two detached tasks that do not wait for each other, and
 * then publishes the value.
 */
#include "view/settings/source_selection_state.h"

#include "audio_helpers/page_manager.h"
#include "common/pref_keys.h"
#include "common/service_locator.h"
#include "db_helpers/app_preferences.h"
#include "db_helpers/boot_load.h"
#include "platform/views/notify.h"
#include "platform/files/preferences.h"
#include "platform/async/run_detached.h"
#include "platform/async/stale_result.h"

namespace orv {

SourceSelectionState::SourceSelectionState(QObject *parent) : QObject(parent), m_pages(&getIt().get<PageManager>())
{
    // _fetchAudio
    m_source = messageSource();
}

QString SourceSelectionState::zhSource()
{
    return PrefValue::source32k;
}
QString SourceSelectionState::enSource()
{
    return PrefValue::source32ke;
}

void SourceSelectionState::choose(const QString &value)
{
    // Any other value returns before a task starts, so neither stopFinished() nor reloadFinished()
    // follows.
    if (value != PrefValue::source32k && value != PrefValue::source32ke)
        return;
    // Stored before the reload starts, since the catalog to load is that of the new source.
    setMessageSource(value);
    Preferences::instance().flush();
    const Ticket alive = Ticket::whileAlive(this);
    PageManager *pages = m_pages;
    runDetached("stop for a new source", [alive, this, pages]() -> QCoro::Task<> {
        auto stopped = pages->stop();
        co_await stopped;
        if (alive)
            emit stopFinished();
    });
    // A later choice's reload supersedes this one, so the catalog ends as the last choice's.
    runDetached("reload the catalog", [alive, this]() -> QCoro::Task<> {
        // Lives in the coroutine frame, so it lasts through the wait even if the object is
        // destroyed meanwhile.
        BootLoad loader;
        auto loaded = loader.load();
        const bool stored = co_await loaded;
        if (alive)
            emit reloadFinished(stored);
    });
    assignNotify(this, m_source, value, &SourceSelectionState::sourceChanged);
}

} // namespace orv
