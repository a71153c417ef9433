/*
 * Creates the QGuiApplication first, then loads the bundled fonts, then hands over to
 * runApplication.
 */
#include <QGuiApplication>
#include <QQmlExtensionPlugin>

#include "app/app_start.h"
#include "app/bundled_fonts.h"

Q_IMPORT_QML_PLUGIN(OrvellaPlugin)

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    orv::loadBundledFonts();
    return orv::runApplication(app);
}
