/*
 * Writes the failure of detached work to the log; the exception is rethrown because its type and
 * words can only be read in a catch.
 */
#include "platform/async/run_detached.h"

#include <stdexcept>

Q_LOGGING_CATEGORY(lcDetached, "orvella.detached", QtWarningMsg)

namespace orv {

void logDetachedFailure(const char *what, std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        qCWarning(lcDetached).noquote() << what << "failed:" << e.what();
    } catch (...) {
        qCWarning(lcDetached).noquote() << what << "failed with an unknown error";
    }
}

} // namespace orv
