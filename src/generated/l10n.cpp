// The accessors, one per key, are generated from the texts' data files into l10n_accessors.cpp.
#include "generated/l10n.h"

#include "generated/intl/message_lookup.h"
#include "generated/intl/messages_all.h"
#include "generated/intl/messages_en.h"

#include <QJSEngine>
#include <QRegularExpression>

namespace orv {

namespace {

// "zh", "zh_CN", "zh-Hans-CN" -> ("zh", "CN"); a country is two letters or three digits.
QString localeNameOf(const QString &locale)
{
    static const QRegularExpression separators(QStringLiteral("[-_]"));
    static const QRegularExpression country(QStringLiteral("^([A-Za-z]{2}|[0-9]{3})$"));
    const QStringList parts = locale.split(separators);
    QString name = parts.value(0);
    for (qsizetype i = 1; i < parts.size(); ++i) {
        if (country.match(parts[i]).hasMatch())
            return name + QLatin1Char('_') + parts[i];
    }
    return name;
}

} // namespace

S &S::of()
{
    // Lives for the whole run, past any QML engine that holds it.
    static S *const instance = new S;
    return *instance;
}

S *S::create(QQmlEngine *, QJSEngine *)
{
    S *instance = &of();
    QJSEngine::setObjectOwnership(instance, QJSEngine::CppOwnership);
    return instance;
}

S &S::load(const QString &locale)
{
    const QString name = localeNameOf(locale);
    intl::initializeMessages(name);
    const std::optional<QString> before = intl::currentLocale();
    intl::setCurrentLocale(intl::canonicalizedLocale(name));
    S &s = of();
    if (before != intl::currentLocale())
        emit s.languageChanged();
    return s;
}

QString S::text(const QString &key) const
{
    const auto enText = intl::messages_en::messages().lookupMessage(key);
    return intl::message(key, enText.value_or(key));
}

QStringList AppLocalizationDelegate::supportedLocales()
{
    return {QStringLiteral("en"), QStringLiteral("zh")};
}

bool AppLocalizationDelegate::isSupported(const QString &locale) const
{
    return supportedLocales().contains(intl::shortLocale(locale));
}

} // namespace orv
