#include "db_helpers/message_lang.h"

#include "platform/preferences.h"

namespace orv {

bool isMessageCategory(const QString &category)
{
    return category == QLatin1String("message") || category == QLatin1String("message-zh")
        || category == QLatin1String("message-en");
}

QString langFromCategory(const QString &category)
{
    return category == QLatin1String("message-en") ? QStringLiteral("en") : QStringLiteral("zh");
}

QString currentMessageLangNow()
{
    return Preferences::instance().stringOr(QStringLiteral("source")) == QLatin1String("32ke")
        ? QStringLiteral("en")
        : QStringLiteral("zh");
}

QCoro::Task<QString> currentMessageLang()
{
    co_return currentMessageLangNow();
}

} // namespace orv
