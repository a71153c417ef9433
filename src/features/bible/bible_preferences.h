#pragma once

#include <QPair>
#include <QString>

#include <optional>

namespace orv {

// The Bible's stored preferences (keys in common/pref_keys.h), each read one way wherever it is read. The catalog's
// start-up data writes the cover and the reader; the options sheet writes the other three; the
// page remembers the last chapter read per version.
class BiblePreferences
{
public:
    static const QString kDefaultVersion;
    static constexpr double kDefaultFontSize = 18;

    // The chosen version; the default one while none is stored.
    static QString version();
    // The stored size as the file holds it: a number, or a text that reads as one (an older
    // store kept it as text). None when absent or unreadable.
    static std::optional<double> fontSize();
    static bool audioEnabled();
    static QString cover();
    static QString artist();
    // The book and chapter last read in a version; none unless both are stored.
    static std::optional<QPair<QString, int>> lastRead(const QString &version);

    static void saveOptions(const QString &version, double fontSize, bool audioEnabled);
    static void saveLastRead(const QString &version, const QString &book, int chapter);
};

} // namespace orv
