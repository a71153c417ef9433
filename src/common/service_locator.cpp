#include "common/service_locator.h"

#include <QCoroTimer>

namespace orv {

ServiceLocator &getIt()
{
    static ServiceLocator locator;
    return locator;
}

QCoro::Task<> setupServiceLocator()
{
    // The services register themselves here as their areas land.
    co_return;
}

} // namespace orv
