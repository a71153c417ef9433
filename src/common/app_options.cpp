/*
 * Builds the run-time options from the environment and the command line. Each call parses with a
 * fresh Parser, whose read() fills the options. parseCommandLine also turns help, version and
 * errors into text and an exit code for the caller, so nothing here prints or ends the process.
 */
#include "common/app_options.h"

#include <QCommandLineParser>
#include <QCoreApplication>

namespace orv {

namespace {

struct Parser
{
    // Must stay the first member: the initialisers of help and version already call it.
    QCommandLineParser parser;
    QCommandLineOption help = parser.addHelpOption();
    QCommandLineOption version = parser.addVersionOption();
    QCommandLineOption catalog{QStringLiteral("catalog-url"),
                               QStringLiteral("Base address of the catalog service (or ORVELLA_CATALOG_URL)."),
                               QStringLiteral("url")};
    QCommandLineOption audio{QStringLiteral("audio-output"),
                             QStringLiteral("libmpv audio output, null for none (or ORVELLA_AUDIO_OUTPUT)."),
                             QStringLiteral("ao")};

    Parser()
    {
        parser.setApplicationDescription(QStringLiteral("Orvella: sermons, hymns and the Bible to hear and read."));
        parser.addOption(catalog);
        parser.addOption(audio);
    }

    // Reads the line; false when it cannot be read (an unknown option, a missing value).
    bool read(const QStringList &arguments, AppOptions &o)
    {
        // The environment goes in first, so that an option set on the line replaces it, even with
        // an empty value.
        o.catalogUrl = qEnvironmentVariable("ORVELLA_CATALOG_URL");
        o.audioOutput = qEnvironmentVariable("ORVELLA_AUDIO_OUTPUT");
        // parse() only reports failure, whereas process() would print and exit by itself.
        const bool ok = parser.parse(arguments);
        if (parser.isSet(catalog))
            o.catalogUrl = parser.value(catalog);
        if (parser.isSet(audio))
            o.audioOutput = parser.value(audio);
        return ok;
    }
};

} // namespace

AppOptions AppOptions::fromArguments(const QStringList &arguments)
{
    AppOptions o;
    // The result is ignored: an unreadable line still yields the environment's values and whatever
    // options were recognised.
    Parser().read(arguments, o);
    return o;
}

AppOptions::CommandLine AppOptions::parseCommandLine(const QStringList &arguments)
{
    CommandLine line;
    Parser p;
    const bool ok = p.read(arguments, line.options);
    // Errors come first, so a line with both --help and an unknown option ends with code 1.
    if (!ok) {
        line.exit = true;
        line.exitCode = 1;
        line.isError = true;
        line.text = p.parser.errorText() + QLatin1Char('\n') + p.parser.helpText();
    } else if (p.parser.isSet(p.help)) {
        line.exit = true;
        line.text = p.parser.helpText();
    } else if (p.parser.isSet(p.version)) {
        line.exit = true;
        // The version shows only if it was set on QCoreApplication before this call.
        line.text = QCoreApplication::applicationName() + QLatin1Char(' ') + QCoreApplication::applicationVersion()
                    + QLatin1Char('\n');
    }
    return line;
}

AppOptions &AppOptions::current()
{
    // Starts with empty texts; neither parsing function above writes to it.
    static AppOptions o;
    return o;
}

} // namespace orv
