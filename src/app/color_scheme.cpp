/*
 * Builds the light and the dark scheme from one table that pairs each role with its two colours.
 * Both run through the same loop and differ only in the column they read, so a role cannot be
 * filled in one scheme and forgotten in the other.
 */
#include "app/color_scheme.h"

namespace orv {

namespace {

// Every role once, with its light and its dark colour side by side.
struct RoleColours
{
    // Says which field a row fills without needing a scheme object, so one row serves both
    // schemes.
    QColor ColorScheme::*role;
    const char *light;
    const char *dark;
};

// A ColorScheme field without a row here still compiles, but stays an invalid QColor in both
// schemes.
const RoleColours kRoles[] = {
    {&ColorScheme::primary, "#1565C0", "#90CAF9"},
    {&ColorScheme::onPrimary, "#FFFFFF", "#000000"},
    {&ColorScheme::primaryContainer, "#90CAF9", "#0D47A1"},
    {&ColorScheme::onPrimaryContainer, "#001C3A", "#D6E9FF"},
    {&ColorScheme::secondary, "#039BE5", "#81D4FA"},
    {&ColorScheme::onSecondary, "#FFFFFF", "#000000"},
    {&ColorScheme::secondaryContainer, "#CBE6FF", "#004B73"},
    {&ColorScheme::onSecondaryContainer, "#001E31", "#CBE6FF"},
    {&ColorScheme::tertiary, "#0277BD", "#E1F5FE"},
    {&ColorScheme::onTertiary, "#FFFFFF", "#000000"},
    {&ColorScheme::tertiaryContainer, "#BEDCFF", "#1A567D"},
    {&ColorScheme::onTertiaryContainer, "#001D35", "#D1E9FF"},
    {&ColorScheme::error, "#B00020", "#CF6679"},
    {&ColorScheme::onError, "#FFFFFF", "#000000"},
    {&ColorScheme::errorContainer, "#FCD9DF", "#B1384E"},
    {&ColorScheme::onErrorContainer, "#3E0010", "#FCD9DF"},
    {&ColorScheme::surface, "#FCFCFC", "#080808"},
    {&ColorScheme::onSurface, "#111111", "#F1F1F1"},
    {&ColorScheme::surfaceContainerLowest, "#FFFFFF", "#030303"},
    {&ColorScheme::surfaceContainerLow, "#F7F7F7", "#101010"},
    {&ColorScheme::surfaceContainer, "#F3F3F3", "#151515"},
    {&ColorScheme::surfaceContainerHigh, "#ECECEC", "#1F1F1F"},
    {&ColorScheme::surfaceContainerHighest, "#E6E6E6", "#2A2A2A"},
    {&ColorScheme::onSurfaceVariant, "#393939", "#CACACA"},
    {&ColorScheme::outline, "#919191", "#777777"},
    {&ColorScheme::outlineVariant, "#D1D1D1", "#414141"},
    {&ColorScheme::inverseSurface, "#2A2A2A", "#E8E8E8"},
    {&ColorScheme::onInverseSurface, "#F1F1F1", "#2A2A2A"},
    {&ColorScheme::inversePrimary, "#AEDFFF", "#445B6B"},
    {&ColorScheme::surfaceTint, "#1565C0", "#90CAF9"},
    {&ColorScheme::shadow, "#000000", "#000000"},
    {&ColorScheme::scrim, "#000000", "#000000"},
};

// `which` selects the column: with &RoleColours::dark the first row puts #90CAF9 into `primary`.
ColorScheme build(const char *RoleColours::*which)
{
    ColorScheme s;
    for (const RoleColours &r : kRoles)
        s.*(r.role) = QColor(QLatin1String(r.*which));
    return s;
}

} // namespace

const ColorScheme &ColorScheme::light()
{
    // Built once, on the first call, and kept until the process ends, so the returned reference
    // stays good and the colour strings are not parsed at every read.
    static const ColorScheme s = build(&RoleColours::light);
    return s;
}

const ColorScheme &ColorScheme::dark()
{
    static const ColorScheme s = build(&RoleColours::dark);
    return s;
}

} // namespace orv
