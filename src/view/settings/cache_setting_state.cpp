#include "view/settings/cache_setting_state.h"


#include "audio_helpers/page_manager.h"
#include "common/service_locator.h"
#include "db_helpers/app_preferences.h"
#include "platform/views/notify.h"
#include "platform/files/preferences.h"
#include "platform/async/run_detached.h"
#include "platform/async/stale_result.h"

namespace orv {

CacheSettingState::CacheSettingState(QObject *parent) : QObject(parent), m_pages(&getIt().get<PageManager>())
{
    // _fetchCache
    m_cacheOpen = cachingOn();
}

void CacheSettingState::switchCache()
{
    const bool next = !m_cacheOpen;
    setCachingOn(next);
    Preferences::instance().flush();
    assignNotify(this, m_cacheOpen, next, &CacheSettingState::cacheOpenChanged);
}

void CacheSettingState::clearCache()
{
    PageManager *pages = m_pages;
    // The clearing may complete later than the dialog closes; its end is only announced, and a
    // failure goes on to the log.
    runDetached("clear the audio cache", [alive = Ticket::whileAlive(this), this, pages]() -> QCoro::Task<> {
        auto clearing = settle(pages->clearAssetCache());
        const Settled<void> cleared = co_await clearing;
        if (alive)
            emit clearFinished();
        if (!cleared.ok())
            std::rethrow_exception(cleared.error());
    });
}

} // namespace orv
