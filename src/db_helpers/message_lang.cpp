/*
 * Maps message categories and the chosen audio source to the language codes "zh" and "en". Chinese
 * is the fallback throughout: the plain category "message", an unknown category and any source
 * other than 32ke give "zh".
 */
#include "db_helpers/message_lang.h"

#include "common/pref_keys.h"
#include "db_helpers/app_preferences.h"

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
    return messageSource() == PrefValue::source32ke ? QStringLiteral("en") : QStringLiteral("zh");
}

QCoro::Task<QString> currentMessageLang()
{
    co_return currentMessageLangNow();
}

} // namespace orv
