#include "app/service_setup.h"

#include "audio_helpers/audio_handler.h"
#include "audio_helpers/page_manager.h"
#include "audio_helpers/queue_restore.h"
#include "common/service_locator.h"
#include "db_helpers/sql_manager.h"
#include "features/bible/bible_queue_restore.h"
#include "features/bible/services/bible_db_service.h"
#include "features/read/data/sermon_db_downloader.h"
#include "features/read/data/sermon_db_service.h"

namespace orv {

QCoro::Task<> setupServiceLocator()
{
    ServiceLocator &g = getIt();

    // 1. The playback handler: created and registered as a ready instance before anything
    //    else, so that PageManager's constructor always finds it.
    auto created = initAudioService();
    MyAudioHandler *handler = co_await created;
    g.registerSingleton<BaseAudioHandler>(handler);
    installPlaybackStartupHooks();

    // 2. The lazy entries, in this order: PageManager, SqlManager, BibleDbService,
    //    SermonDbService.
    g.registerLazySingleton<PageManager>([] { return std::make_unique<PageManager>(PageManager::RegistryToken{}); });
    g.registerLazySingleton<SqlManager>([] { return std::make_unique<SqlManager>(); });
    BibleDbService::registerIn(g);
    BibleDbService::registerContentChecks();
    SermonDbDownloader::registerContentChecks();
    registerBibleQueueRestore();
    SermonDbService::registerIn(g);
    co_return;
}

} // namespace orv
