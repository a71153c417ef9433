/*
 * Hands out the process's one registry, built at the first call.
 */
#include "common/service_locator.h"

namespace orv {

ServiceLocator &getIt()
{
    static ServiceLocator locator;
    return locator;
}

} // namespace orv
