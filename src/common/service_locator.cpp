#include "common/service_locator.h"

#include "db_helpers/sql_manager.h"
#include "features/bible/services/bible_db_service.h"
#include "features/read/data/sermon_db_service.h"

namespace orv {

ServiceLocator &getIt()
{
    static ServiceLocator locator;
    return locator;
}

QCoro::Task<> setupServiceLocator()
{
    ServiceLocator &g = getIt();

    // 1. The playback handler: created and registered as a ready instance before anything
    //    else, so that PageManager's constructor always finds it.
    //    (playback handler registration goes here; the playback side also sets
    //    sysInitAudioHook() and sysInitRestoreHook() of db_helpers/sys_init.h here, before
    //    the start-up task runs)

    // 2. The lazy entries, in this order: PageManager, SqlManager, BibleDbService,
    //    SermonDbService.
    //    (PageManager registration goes here)
    g.registerLazySingleton<SqlManager>([] { return new SqlManager(); });
    g.registerLazySingleton<BibleDbService>([] { return &BibleDbService::instance(); });
    g.registerLazySingleton<SermonDbService>([] { return &SermonDbService::instance(); });
    co_return;
}

} // namespace orv
