#pragma once

#include <QColor>
#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include "platform/lyrics/lyric_style.h"

namespace orv {

// The player screen's own state: which tabs it has and the lyric style it hands to them.
// The stored sizes and alignments are kept apart from the theme; the style the tabs draw with
// is derived from both whenever either changes, and nothing is written back while drawing.
class PlayerScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(orv::PlayerScreenState::Kind kind READ kind WRITE setKind NOTIFY kindChanged)
    Q_PROPERTY(QStringList tabKeys READ tabKeys NOTIFY tabKeysChanged)
    Q_PROPERTY(QStringList tabLabels READ tabLabels NOTIFY tabLabelsChanged)
    Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY darkChanged)
    // The theme's on-primary-container colour; when unset, the one of the app's own schemes.
    Q_PROPERTY(
        QColor onPrimaryContainer READ onPrimaryContainer WRITE setOnPrimaryContainer NOTIFY onPrimaryContainerChanged)
    Q_PROPERTY(QString fontFamily READ fontFamily WRITE setFontFamily NOTIFY fontFamilyChanged)
    Q_PROPERTY(orv::LyricStyle lyricStyle READ lyricStyle NOTIFY lyricStyleChanged)
    Q_PROPERTY(double activeFontSize READ activeFontSize NOTIFY activeFontSizeChanged)
    Q_PROPERTY(double activeLineHeight READ activeLineHeight NOTIFY activeLineHeightChanged)

public:
    enum class Kind { Message, Hymn };
    Q_ENUM(Kind)

    explicit PlayerScreenState(QObject *parent = nullptr);

    Kind kind() const { return m_kind; }
    void setKind(Kind k);
    QStringList tabKeys() const;
    // The tab strip's texts in the interface language.
    QStringList tabLabels() const;
    bool dark() const { return m_dark; }
    void setDark(bool v);
    QColor onPrimaryContainer() const { return m_onPrimaryContainer; }
    void setOnPrimaryContainer(const QColor &c);
    QString fontFamily() const { return m_fontFamily; }
    void setFontFamily(const QString &f);

    LyricStyle lyricStyle() const;
    double activeFontSize() const { return m_stored.activeFontSize; }
    double activeLineHeight() const { return m_stored.activeLineHeight; }

    // Reads the six settings again (the screen does it once when it opens).
    Q_INVOKABLE void loadSettings();
    // A style from the edit dialog: its sizes and alignments are taken, its colours are not.
    Q_INVOKABLE void applyEditedStyle(const orv::LyricStyle &style);

signals:
    void kindChanged();
    void tabKeysChanged();
    void tabLabelsChanged();
    void darkChanged();
    void onPrimaryContainerChanged();
    void fontFamilyChanged();
    void lyricStyleChanged();
    void activeFontSizeChanged();
    void activeLineHeightChanged();

private:
    // The stored sizes and alignments took a new value.
    void storeStyle(const LyricStyle &next);

    Kind m_kind = Kind::Message;
    bool m_dark = false;
    QColor m_onPrimaryContainer;
    QString m_fontFamily;
    LyricStyle m_stored;
};

} // namespace orv
