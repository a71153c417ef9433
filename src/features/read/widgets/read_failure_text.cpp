/*
 * Turns a caught exception into display text by rethrowing it and sorting it by type.
 */
#include "features/read/widgets/read_failure_text.h"

#include "features/read/data/read_data_error.h"

namespace orv {

QString readFailureText(std::exception_ptr error)
{
    try {
        // Needs a non-null pointer; rethrowing a null one is undefined.
        std::rethrow_exception(error);
    } catch (const ReadDataError &e) {
        return QStringLiteral("Exception: ") + e.message();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    return QStringLiteral("unknown failure");
}

} // namespace orv
