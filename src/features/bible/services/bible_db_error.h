#pragma once

#include "platform/async/app_error.h"

namespace orv {

// A readable failure of the Bible databases (a missing file, an unusable download address).
class BibleDbError : public AppError
{
public:
    enum class Kind { Missing, BadAddress, Other };
    BibleDbError(Kind kind, const QString &message);
    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};

} // namespace orv
