#include "app/app_start.h"

#include <QCoroTask>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QTextStream>
#include <QTimer>
#include <clocale>

#include "app/root_view.h"
#include "audio_helpers/page_manager.h"
#include "common/service_locator.h"
#include "common/app_options.h"
#include "common/app_version.h"
#include "app/service_setup.h"
#include "db_helpers/sys_init.h"
#include "platform/async/run_detached.h"
#include "platform/sql/sqlite_db.h"

namespace orv {

namespace {

QCoro::Task<> startUp(QQmlApplicationEngine *engine)
{
    auto registered = setupServiceLocator();
    co_await registered;
    // The playback hub lives as long as the application, not as long as any one view.
    PageManager *hub = &getIt().get<PageManager>();
    hub->init();
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, hub, &PageManager::dispose);
    // The start-up task runs alongside the first screen; nothing waits for it.
    runDetached("sysInit", [] { return sysInit(); });
    prepareRootView(*engine);
    engine->load(QUrl(QStringLiteral("qrc:/Orvella/src/app/Main.qml")));
    if (engine->rootObjects().isEmpty())
        QCoreApplication::exit(1);
}

} // namespace

int runApplication(QGuiApplication &app)
{
    QGuiApplication::setApplicationName(QStringLiteral("orvella"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Orvella"));
    QGuiApplication::setApplicationVersion(appVersion());
    const AppOptions::CommandLine line = AppOptions::parseCommandLine(app.arguments());
    if (line.exit) {
        // Help, the version or a line that cannot be read: printed, and nothing is started.
        QTextStream(line.isError ? stderr : stdout) << line.text << Qt::flush;
        return line.exitCode;
    }
    AppOptions::current() = line.options;
    // libmpv parses numbers with the C locale.
    std::setlocale(LC_NUMERIC, "C");
    QQuickStyle::setStyle(QStringLiteral("Material"));

    probeSqliteInMemory();

    QQmlApplicationEngine engine;
    preloadRootView(engine);
    runDetached("start-up", [&engine]() { return startUp(&engine); });
    return app.exec();
}

} // namespace orv
