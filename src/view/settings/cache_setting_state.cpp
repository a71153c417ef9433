#include "view/settings/cache_setting_state.h"

#include <QPointer>

#include "audio_helpers/page_manager.h"
#include "common/service_locator.h"
#include "db_helpers/app_preferences.h"
#include "platform/notify.h"
#include "platform/preferences.h"
#include "platform/run_detached.h"

namespace orv {

CacheSettingState::CacheSettingState(QObject *parent)
    : QObject(parent), m_pages(&getIt().get<PageManager>())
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
    QPointer<CacheSettingState> self(this);
    PageManager *pages = m_pages;
    // The clearing may complete later than the dialog closes; its end is only announced.
    runDetached("clear the audio cache", [self, pages]() -> QCoro::Task<> {
        try {
            auto cleared = pages->clearAssetCache();
            co_await cleared;
        } catch (...) {
            if (self)
                emit self->clearFinished();
            throw;
        }
        if (self)
            emit self->clearFinished();
    });
}

} // namespace orv
