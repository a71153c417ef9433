#pragma once

#include "platform/app_error.h"

namespace orv {

// A failure of the reading data with a message of our own (a missing database, an unusable
// download address).
class ReadDataError : public AppError
{
public:
    using AppError::AppError;
};

} // namespace orv
