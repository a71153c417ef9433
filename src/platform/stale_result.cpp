/*
 * Turns a captured exception into text: empty for none, what() for standard exceptions, a fixed
 * phrase for anything else.
 */
#include "platform/stale_result.h"

namespace orv {

QString errorWords(std::exception_ptr error)
{
    if (!error)
        return {};
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    return QStringLiteral("unknown failure");
}

} // namespace orv
