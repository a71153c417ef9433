#pragma once

#include <QString>

#include "orvella_version.h"

namespace orv {

// The application's version, as the build's project() names it.
inline QString appVersion()
{
    return QStringLiteral(ORVELLA_VERSION);
}

} // namespace orv
