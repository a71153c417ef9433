#pragma once

#include "platform/async/app_error.h"

namespace orv {

// A failure of the reading data with a message of our own (a missing database, an unusable
// download address).
class ReadDataError : public AppError
{
public:
    using AppError::AppError;
};

// A database the query needs is not on this machine yet (not downloaded): the page asks for a
// download instead of reporting a failure.
class ReadDbNotReady : public ReadDataError
{
public:
    using ReadDataError::ReadDataError;
};

} // namespace orv
