#pragma once

#include <QString>
#include <QStringList>

namespace orv {

// Run-time configuration: each a command-line option with an environment variable of the
// same meaning; the command line wins.
struct AppOptions
{
    QString catalogUrl; // --catalog-url / ORVELLA_CATALOG_URL
    QString audioOutput; // --audio-output / ORVELLA_AUDIO_OUTPUT (libmpv's ao)

    static AppOptions fromArguments(const QStringList &arguments);
    static AppOptions &current();

    // The command line read for a start: the options, or, for --help, --version or a line that
    // cannot be read, the text to print instead of starting and the exit code to end with.
    struct CommandLine;
    static CommandLine parseCommandLine(const QStringList &arguments);
};

struct AppOptions::CommandLine
{
    AppOptions options;
    bool exit = false; // print `text` and end with `exitCode` instead of starting
    int exitCode = 0;
    QString text; // the help or version text, or the error and then the help
    bool isError = false; // `text` goes to the error output
};

} // namespace orv
