/*
 * Turns an exception into text for the user, trying the application's own error first, then a
 * network failure, then what(). The exception_ptr overload reaches the same rules through
 * describeError.
 */
#include "widget/failure_text.h"

#include "generated/l10n.h"
#include "platform/async/app_error.h"
#include "platform/network/http_client.h"
#include "platform/async/stale_result.h"

namespace orv {

QString failureText(const std::exception &error)
{
    if (const auto *own = dynamic_cast<const AppError *>(&error))
        return QStringLiteral("Exception: ") + own->message();
    // An HttpError that is not a network failure falls through to its what() text.
    if (const auto *http = dynamic_cast<const HttpError *>(&error); http && http->isNetworkFailure()) {
        const QString text = S::of().ConnectionFailure();
        // A status of 503 adds " (HTTP 503)"; 0 means there is no status to add.
        return http->status() > 0 ? QStringLiteral("%1 (HTTP %2)").arg(text, QString::number(http->status())) : text;
    }
    return QString::fromUtf8(error.what());
}

QString failureText(std::exception_ptr error)
{
    return describeError(error, [](const std::exception &e) { return failureText(e); });
}

} // namespace orv
