#pragma once

#include <QCoroTask>

namespace orv {

// Registers the process services in their order (the playback handler first). It lives in the
// composition root because it names every service; the registry itself knows none of them.
QCoro::Task<> setupServiceLocator();

} // namespace orv
