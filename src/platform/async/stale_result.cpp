/*
 * Gives describeError a reader that takes what() as UTF-8.
 */
#include "platform/async/stale_result.h"

namespace orv {

QString errorWords(std::exception_ptr error)
{
    return describeError(error, [](const std::exception &e) { return QString::fromUtf8(e.what()); });
}

} // namespace orv
