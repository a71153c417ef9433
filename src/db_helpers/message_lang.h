#pragma once

#include <QCoroTask>
#include <QString>

namespace orv {

// True for the message categories "message", "message-zh" and "message-en".
bool isMessageCategory(const QString &category);
// "en" for "message-en", "zh" for anything else.
QString langFromCategory(const QString &category);
// "en" when the audio source preference "source" is "32ke", otherwise "zh".
QCoro::Task<QString> currentMessageLang();
// The same answer at once (the preferences store lives on the GUI thread).
QString currentMessageLangNow();

} // namespace orv
