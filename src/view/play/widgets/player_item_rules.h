#pragma once

#include <QString>

namespace orv {

// The message-language rules as the player screens apply them to the current item.
bool playerIsMessageCategory(const QString &category);
QString playerLangFromCategory(const QString &category);

} // namespace orv
