/*
 * Resolves a locale name to one of the compiled-in tables and serves texts from it.
 * initializeMessages() registers a table and setCurrentLocale() stores the name; they may come in
 * either order, because a change by either one recomputes the active table that message() reads.
 * Registering and resolving try the same forms of a name, so "zh-Hans-CN" ends at the "zh" table
 * in both.
 */
#include "messages_all.h"

#include "message_lookup.h"
#include "messages_en.h"
#include "messages_zh.h"

#include <QMap>
#include <QRegularExpression>

namespace orv::intl {

namespace {

struct LookupState
{
    // The tables are function-local statics of their own files, so these pointers own nothing and
    // stay valid until the process ends.
    QMap<QString, const MessageLookupByLibrary *> registry;
    std::optional<QString> current;
    // The table the current name resolves to; recomputed whenever registry or name change.
    const MessageLookupByLibrary *active = nullptr;
};

LookupState &state()
{
    static LookupState s;
    return s;
}

void resolveActive()
{
    LookupState &s = state();
    s.active = nullptr;
    if (!s.current)
        return;
    // Only registered tables count: with "zh" current and just "en" registered, active stays null
    // and message() returns the caller's English text.
    for (const QString &form : localeForms(*s.current)) {
        const auto it = s.registry.constFind(form);
        if (it != s.registry.cend()) {
            s.active = *it;
            return;
        }
    }
}

// Both tables are compiled in, so loading a language needs no work beyond naming it.
bool isDeferredLibrary(const QString &name)
{
    return name == QLatin1String("en") || name == QLatin1String("zh");
}

QStringList subtags(const QString &localeName)
{
    static const QRegularExpression separators(QStringLiteral("[-_]"));
    return localeName.split(separators);
}

} // namespace

QString shortLocale(const QString &localeName)
{
    return subtags(localeName).value(0).toLower();
}

QString canonicalizedLocale(const QString &localeName)
{
    const QStringList parts = subtags(localeName);
    // A bare "ZH" keeps its capitals here; localeForms() still reaches "zh" through shortLocale().
    if (parts.size() < 2)
        return localeName;
    QStringList out{parts[0].toLower()};
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QString &p = parts[i];
        // Length alone tells the parts apart: "zh-hans-cn" gives "zh_Hans_CN", and a part of five
        // or more characters stays as written.
        if (p.size() == 4)
            out << p.left(1).toUpper() + p.mid(1).toLower();
        else if (p.size() <= 3)
            out << p.toUpper();
        else
            out << p;
    }
    return out.join(QLatin1Char('_'));
}

QStringList localeForms(const QString &localeName)
{
    QStringList forms{localeName};
    for (const QString &f : {canonicalizedLocale(localeName), shortLocale(localeName)}) {
        if (!forms.contains(f))
            forms << f;
    }
    return forms;
}

const MessageLookupByLibrary *findExact(const QString &localeName)
{
    if (localeName == QLatin1String("en"))
        return &messages_en::messages();
    if (localeName == QLatin1String("zh"))
        return &messages_zh::messages();
    return nullptr;
}

const MessageLookupByLibrary *findGeneratedMessagesFor(const QString &localeName)
{
    for (const QString &form : localeForms(localeName)) {
        if (const MessageLookupByLibrary *table = findExact(form))
            return table;
    }
    return nullptr;
}

bool initializeMessages(const QString &localeName)
{
    QString library;
    for (const QString &form : localeForms(localeName)) {
        if (isDeferredLibrary(form)) {
            library = form;
            break;
        }
    }
    if (library.isEmpty())
        return false;
    LookupState &s = state();
    // The key is the matched form, not the name asked for, so "zh_CN" and "zh_TW" share the one
    // entry "zh". The current name may have been set earlier, hence the new resolve.
    if (!s.registry.contains(library)) {
        s.registry.insert(library, findGeneratedMessagesFor(library));
        resolveActive();
    }
    return true;
}

void setCurrentLocale(const QString &localeName)
{
    state().current = localeName;
    resolveActive();
}

std::optional<QString> currentLocale()
{
    return state().current;
}

QString message(const QString &key, const QString &enText)
{
    const MessageLookupByLibrary *table = state().active;
    if (!table)
        return enText;
    return table->lookupMessage(key).value_or(enText);
}

QStringList registeredLocales()
{
    return state().registry.keys();
}

void resetLookupState()
{
    // Clears the active pointer together with the registry, so message() goes back to the caller's
    // English text.
    state() = LookupState{};
}

} // namespace orv::intl
