#include "app/root_view.h"

#include <QGuiApplication>
#include <QIcon>
#include <QLocale>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>

#include "app/app_theme.h"
#include "app/first_frame.h"
#include "app/icon_image_provider.h"
#include "bloc/app_config/app_config_cubit.h"
#include "generated/l10n.h"
#include "platform/images/image_cache.h"
#include "platform/images/image_cache_nam_factory.h"
#include "platform/views/accessible_enabled_state.h"

namespace orv {

namespace {
void applyLocale(QQmlEngine *engine)
{
    const QString locale = AppConfigCubit::instance().localeName();
    S::load(locale);
    QLocale::setDefault(QLocale(resolveLocale(locale).value_or(locale)));
    if (engine)
        engine->setUiLanguage(locale);
}
} // namespace

void prepareRootView(QQmlEngine &engine)
{
    // The application's QML module lives at qrc:/Orvella.
    engine.addImportPath(QStringLiteral("qrc:/"));
    // The first frame does not draw the window's icon (the reading of its picture, and the
    // image plugins that come with it, cost that frame several milliseconds).
    afterFirstFrame(&engine, [] {
        QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/Orvella/src/assets/img/launcher.png")));
    });
    FirstFrame::instance().watch();
    IconImageProvider::installInto(&engine);
    static ImageCacheNamFactory factory;
    engine.setNetworkAccessManagerFactory(&factory);

    AppConfigCubit &config = AppConfigCubit::instance();
    AppTheme::instance(); // loads the icon font before the first view
    installAccessibleEnabledState();
    QPointer<QQmlEngine> guard(&engine);
    applyLocale(&engine);
    QObject::connect(&config, &AppConfigCubit::stateChanged, &engine, [guard] { applyLocale(guard.data()); });
}

void preloadRootView(QQmlEngine &engine)
{
    engine.addImportPath(QStringLiteral("qrc:/"));
    for (const char *file : {"qrc:/Orvella/src/app/Main.qml", "qrc:/Orvella/src/view/home/HomePage.qml"})
        new QQmlComponent(&engine, QUrl(QLatin1String(file)), QQmlComponent::Asynchronous, &engine);
}

} // namespace orv
