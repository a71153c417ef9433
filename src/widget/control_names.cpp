/*
 * Picks the English or Chinese wording of a control name by the current locale, on one shared
 * instance that relays S's languageChanged.
 */
#include "widget/control_names.h"

#include "generated/intl/messages_all.h"
#include "generated/l10n.h"

#include <QJSEngine>

namespace orv {

ControlNames::ControlNames(QObject *parent) : QObject(parent)
{
    connect(&S::of(), &S::languageChanged, this, &ControlNames::languageChanged);
}

ControlNames *ControlNames::create(QQmlEngine *, QJSEngine *)
{
    // Lives for the whole run, as S does.
    static ControlNames *const instance = new ControlNames;
    // Otherwise the QML engine could delete the object and leave the static pointer dangling for
    // the next create.
    QJSEngine::setObjectOwnership(instance, QJSEngine::CppOwnership);
    return instance;
}

QString ControlNames::pick(const char *english, const char *chinese)
{
    const std::optional<QString> locale = intl::currentLocale();
    // No locale, or one whose short form is not zh, gives the English text.
    const bool zh = locale && intl::shortLocale(*locale) == QLatin1String("zh");
    return QString::fromUtf8(zh ? chinese : english);
}

} // namespace orv
