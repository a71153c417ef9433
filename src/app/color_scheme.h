/*
 * Holds one colour per role in plain fields, so that code can name a role by a pointer to member
 * and read it from either scheme.
 */
#pragma once

#include <QColor>

namespace orv {

// One fixed colour scheme: the roles every screen draws with.
struct ColorScheme
{
    QColor primary, onPrimary, primaryContainer, onPrimaryContainer;
    QColor secondary, onSecondary, secondaryContainer, onSecondaryContainer;
    QColor tertiary, onTertiary, tertiaryContainer, onTertiaryContainer;
    QColor error, onError, errorContainer, onErrorContainer;
    QColor surface, onSurface, surfaceContainerLowest, surfaceContainerLow, surfaceContainer, surfaceContainerHigh,
        surfaceContainerHighest, onSurfaceVariant;
    QColor outline, outlineVariant, inverseSurface, onInverseSurface, inversePrimary, surfaceTint;
    QColor shadow, scrim;

    // Both return a shared object built on first use; callers need no copy.
    static const ColorScheme &light();
    static const ColorScheme &dark();
};

} // namespace orv
