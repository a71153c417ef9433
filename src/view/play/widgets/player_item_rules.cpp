/*
 * Matches category strings exactly, case included; only "message-en" gives "en", while any other
 * category, even an empty one, gives "zh".
 */
#include "view/play/widgets/player_item_rules.h"

namespace orv {

bool playerIsMessageCategory(const QString &category)
{
    return category == QLatin1String("message") || category == QLatin1String("message-zh")
        || category == QLatin1String("message-en");
}

QString playerLangFromCategory(const QString &category)
{
    return category == QLatin1String("message-en") ? QStringLiteral("en") : QStringLiteral("zh");
}

} // namespace orv
