#pragma once

#include <QString>
#include <QStringList>

namespace orv {

// Run-time configuration: each a command-line option with an environment variable of the
// same meaning; the command line wins.
struct AppOptions
{
    QString catalogUrl;  // --catalog-url / ORVELLA_CATALOG_URL
    QString audioOutput; // --audio-output / ORVELLA_AUDIO_OUTPUT (libmpv's ao)

    static AppOptions fromArguments(const QStringList &arguments);
    static AppOptions &current();
};

} // namespace orv
