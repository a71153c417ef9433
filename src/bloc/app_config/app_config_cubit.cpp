/*
 * Keeps the current appearance in step with the preferences store. Construction reads the three
 * settings one by one, and each change is stored first and then shown. Both ways build a copy of
 * m_state with one field replaced and pass it to emitState, which decides whether listeners hear
 * of it.
 */
#include "bloc/app_config/app_config_cubit.h"

#include <QQmlEngine>

#include "common/pref_keys.h"
#include "platform/files/preferences.h"
#include "platform/async/run_detached.h"

namespace orv {

AppConfigCubit::AppConfigCubit()
{
    // A QCoro task starts at the call and these three never suspend, so m_state holds the stored
    // values when the constructor returns.
    runDetachedTask("theme mode", getThemeModeAsync());
    runDetachedTask("language", getLanguageAsync());
    runDetachedTask("font family", getFontFamilyAsync());
}

AppConfigCubit &AppConfigCubit::instance()
{
    static AppConfigCubit *cubit = new AppConfigCubit; // lives for the whole run
    return *cubit;
}

std::unique_ptr<AppConfigCubit> AppConfigCubit::loadNew()
{
    return std::unique_ptr<AppConfigCubit>(new AppConfigCubit);
}

AppConfigCubit *AppConfigCubit::create(QQmlEngine *, QJSEngine *)
{
    // Without this the QML engine would own the object and delete it, though C++ callers still
    // hold the same instance.
    QQmlEngine::setObjectOwnership(&instance(), QQmlEngine::CppOwnership);
    return &instance();
}

void AppConfigCubit::emitState(const AppConfig &next)
{
    // The first state goes out even when it equals the defaults; after that an equal state is
    // dropped. A stored "system" theme thus still signals once.
    if (m_emitted && next == m_state)
        return;
    m_emitted = true;
    m_state = next;
    emit stateChanged();
}

// Each loader copies the state current when its read completes, so the three never undo each
// other's field whatever order they finish in.
QCoro::Task<> AppConfigCubit::getThemeModeAsync()
{
    const QString v = Preferences::instance().stringOr(PrefKey::themeMode);
    // An empty text must not reach the conversion: it would turn the default System into Dark, and
    // the empty language below zh into en.
    if (!v.isEmpty())
        emitState(m_state.copyWith(std::nullopt, themeModeFromStored(v)));
    co_return;
}

QCoro::Task<> AppConfigCubit::getLanguageAsync()
{
    const QString v = Preferences::instance().stringOr(PrefKey::language);
    if (!v.isEmpty())
        emitState(m_state.copyWith(std::nullopt, std::nullopt, languageFromStored(v)));
    co_return;
}

QCoro::Task<> AppConfigCubit::getFontFamilyAsync()
{
    const QString v = Preferences::instance().stringOr(PrefKey::sysFontFamily);
    if (!v.isEmpty())
        emitState(m_state.copyWith(fontFamilyFromStored(v)));
    co_return;
}

QCoro::Task<> AppConfigCubit::updateSetting(QString key, QString value)
{
    Preferences::instance().setString(key, value);
    co_return;
}

void AppConfigCubit::store(const QString &key, const QString &value)
{
    runDetachedTask("store setting", updateSetting(key, value));
}

void AppConfigCubit::changeLanguage(const QString &code)
{
    store(PrefKey::language, code);
    emitState(m_state.copyWith(std::nullopt, std::nullopt, code == QLatin1String("zh") ? Language::zh : Language::en));
}

void AppConfigCubit::toggleThemeMode(const QString &mode)
{
    // The text is stored as given, yet an unknown one shows as Dark now and after a restart, since
    // both go through themeModeFromStored.
    store(PrefKey::themeMode, mode);
    emitState(m_state.copyWith(std::nullopt, themeModeFromStored(mode)));
}

void AppConfigCubit::changeFontFamily(const QString &name)
{
    store(PrefKey::sysFontFamily, name);
    // Unchecked here: only the read-back at the next start limits the name.
    emitState(m_state.copyWith(name));
}

} // namespace orv
