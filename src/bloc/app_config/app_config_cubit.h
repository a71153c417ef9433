#pragma once

#include <QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <memory>

#include "bloc/app_config/app_config.h"

class QQmlEngine;
class QJSEngine;

namespace orv {

// Holds the application's appearance. Reads the three stored settings when it starts and writes
// each change back; every view below the root reads or watches its state.
class AppConfigCubit : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString themeMode READ themeModeName NOTIFY stateChanged)
    Q_PROPERTY(QString language READ localeName NOTIFY stateChanged)
    Q_PROPERTY(QString locale READ localeName NOTIFY stateChanged)
    Q_PROPERTY(QString fontFamily READ fontFamily NOTIFY stateChanged)
public:
    // The process holder, created at the first lookup; one for the whole run. QML gets this one
    // too: with no public default constructor the engine asks create() instead of building its own.
    static AppConfigCubit &instance();
    static AppConfigCubit *create(QQmlEngine *, QJSEngine *);
    // A separate holder that loads the stored values now, as a new start would (tests).
    static std::unique_ptr<AppConfigCubit> loadNew();

    const AppConfig &state() const { return m_state; }
    QString themeModeName() const { return themeModeText(m_state.themeMode); }
    QString localeName() const { return localeOf(m_state.language); }
    QString fontFamily() const { return m_state.fontFamily; }

    Q_INVOKABLE void changeLanguage(const QString &code);
    Q_INVOKABLE void toggleThemeMode(const QString &mode);
    Q_INVOKABLE void changeFontFamily(const QString &name);

    QCoro::Task<> updateSetting(QString key, QString value);

signals:
    // One signal per emitted state.
    void stateChanged();

private:
    AppConfigCubit();
    void emitState(const AppConfig &next);
    void store(const QString &key, const QString &value);
    QCoro::Task<> getThemeModeAsync();
    QCoro::Task<> getLanguageAsync();
    QCoro::Task<> getFontFamilyAsync();

    AppConfig m_state;
    bool m_emitted = false;
};

} // namespace orv
