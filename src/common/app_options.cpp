#include "common/app_options.h"

#include <QCommandLineParser>

namespace orv {

AppOptions AppOptions::fromArguments(const QStringList &arguments)
{
    AppOptions o;
    o.catalogUrl = qEnvironmentVariable("ORVELLA_CATALOG_URL");
    o.audioOutput = qEnvironmentVariable("ORVELLA_AUDIO_OUTPUT");

    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption catalog(QStringLiteral("catalog-url"),
                                     QStringLiteral("Base address of the catalog service."),
                                     QStringLiteral("url"));
    const QCommandLineOption audio(QStringLiteral("audio-output"),
                                   QStringLiteral("libmpv audio output (null for none)."),
                                   QStringLiteral("ao"));
    parser.addOption(catalog);
    parser.addOption(audio);
    parser.parse(arguments);
    if (parser.isSet(catalog))
        o.catalogUrl = parser.value(catalog);
    if (parser.isSet(audio))
        o.audioOutput = parser.value(audio);
    return o;
}

AppOptions &AppOptions::current()
{
    static AppOptions o;
    return o;
}

} // namespace orv
