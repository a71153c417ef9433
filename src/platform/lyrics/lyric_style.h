#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace orv {

// The look of a synchronized-lyrics view. A value type: screens hold one, hand copies to their
// tabs and dialogs, and QML reads it as a plain value.
class LyricStyle
{
    Q_GADGET
    QML_VALUE_TYPE(lyricStyle)
    Q_PROPERTY(double activeFontSize MEMBER activeFontSize)
    Q_PROPERTY(double activeLineHeight MEMBER activeLineHeight)
    Q_PROPERTY(double textFontSize MEMBER textFontSize)
    Q_PROPERTY(double textLineHeight MEMBER textLineHeight)
    Q_PROPERTY(double translationFontSize MEMBER translationFontSize)
    Q_PROPERTY(orv::LyricStyle::LineTextAlign lineTextAlign MEMBER lineTextAlign)
    Q_PROPERTY(orv::LyricStyle::ContentAlignment contentAlignment MEMBER contentAlignment)
    Q_PROPERTY(QColor activeColor MEMBER activeColor)
    Q_PROPERTY(QColor textColor MEMBER textColor)
    Q_PROPERTY(QColor translationColor MEMBER translationColor)
    Q_PROPERTY(QColor activeTranslationColor MEMBER activeTranslationColor)
    Q_PROPERTY(QColor selectedTranslationColor MEMBER selectedTranslationColor)
    Q_PROPERTY(QColor selectedColor MEMBER selectedColor)
    Q_PROPERTY(QString fontFamily MEMBER fontFamily)

public:
    enum class LineTextAlign { Left, Center, Right };
    Q_ENUM(LineTextAlign)
    enum class ContentAlignment { Start, Center, End };
    Q_ENUM(ContentAlignment)

    double activeFontSize = 18;
    double activeLineHeight = 1.5; // a multiple of the active font size
    double textFontSize = 18;
    double textLineHeight = 1.0; // the other lines', a multiple of their font size
    double translationFontSize = 18;
    LineTextAlign lineTextAlign = LineTextAlign::Left;
    ContentAlignment contentAlignment = ContentAlignment::Start;
    QColor activeColor;
    QColor textColor;
    QColor translationColor;
    // The translation under the active line and under the selection anchor; unset: as the
    // other translation lines.
    QColor activeTranslationColor;
    QColor selectedTranslationColor;
    QColor selectedColor; // the line under the selection anchor
    QString fontFamily; // empty: the view's default family

    bool operator==(const LyricStyle &) const = default;
};

} // namespace orv
