#pragma once

#include <QString>

#include <exception>

namespace orv {

// The text a reading screen shows for a failure: an error the application raised with its own
// message reads "Exception: " and the message; any other error its own text.
QString readFailureText(std::exception_ptr error);

} // namespace orv
