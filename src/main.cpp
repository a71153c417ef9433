#include <QGuiApplication>
#include <QQmlExtensionPlugin>

#include "app/app_start.h"

Q_IMPORT_QML_PLUGIN(OrvellaPlugin)

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    return orv::runApplication(app);
}
