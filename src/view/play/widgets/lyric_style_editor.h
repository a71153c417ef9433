#pragma once

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include "platform/lyrics/lyric_style.h"

namespace orv {

// The edit-style dialog's state. It starts from the screen's style once; every change shows at
// once (styleEdited hands the new style to the screen) and is stored at once.
class LyricStyleEditor : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(orv::LyricStyle style READ style NOTIFY styleChanged)
    Q_PROPERTY(bool started READ started NOTIFY startedChanged)
    Q_PROPERTY(bool withTranslation READ withTranslation WRITE setWithTranslation NOTIFY withTranslationChanged)
    Q_PROPERTY(double activeFontSize READ activeFontSize NOTIFY activeFontSizeChanged)
    Q_PROPERTY(double textFontSize READ textFontSize NOTIFY textFontSizeChanged)
    Q_PROPERTY(double translationFontSize READ translationFontSize NOTIFY translationFontSizeChanged)
    Q_PROPERTY(int heightIndex READ heightIndex NOTIFY heightIndexChanged)
    Q_PROPERTY(int lineAlignIndex READ lineAlignIndex NOTIFY lineAlignIndexChanged)
    Q_PROPERTY(int contentAlignIndex READ contentAlignIndex NOTIFY contentAlignIndexChanged)
    Q_PROPERTY(QStringList heightItems READ heightItems CONSTANT)
    Q_PROPERTY(QStringList lineAlignItems READ lineAlignItems CONSTANT)
    Q_PROPERTY(QStringList contentAlignItems READ contentAlignItems CONSTANT)

public:
    explicit LyricStyleEditor(QObject *parent = nullptr);

    LyricStyle style() const { return m_style; }
    bool started() const { return m_started; }
    bool withTranslation() const { return m_withTranslation; }
    void setWithTranslation(bool v);

    double activeFontSize() const { return m_style.activeFontSize; }
    double textFontSize() const { return m_style.textFontSize; }
    double translationFontSize() const { return m_style.translationFontSize; }
    // Positions in the drop-downs; -1 for a stored value that is none of their items.
    int heightIndex() const;
    int lineAlignIndex() const { return int(m_style.lineTextAlign); }
    int contentAlignIndex() const { return int(m_style.contentAlignment); }

    QStringList heightItems() const;
    QStringList lineAlignItems() const;
    QStringList contentAlignItems() const;

    // Takes the style to start from; only the first call counts, as the dialog keeps its own.
    Q_INVOKABLE void start(const orv::LyricStyle &style);

    // Slider values are whole sizes from 12 to 36; each call is one step of a drag.
    Q_INVOKABLE void setActiveFontSize(double size);
    Q_INVOKABLE void setTextFontSize(double size);
    Q_INVOKABLE void setTranslationFontSize(double size);
    // Indices into the drop-downs' items; an index outside them is ignored.
    Q_INVOKABLE void chooseHeight(int index);
    Q_INVOKABLE void chooseLineAlign(int index);
    Q_INVOKABLE void chooseContentAlign(int index);

signals:
    void styleChanged();
    void startedChanged();
    void withTranslationChanged();
    void activeFontSizeChanged();
    void textFontSizeChanged();
    void translationFontSizeChanged();
    void heightIndexChanged();
    void lineAlignIndexChanged();
    void contentAlignIndexChanged();
    void styleEdited(const orv::LyricStyle &style);

private:
    // Shows the new style and stores the changed key's text.
    void update(const LyricStyle &next, const QString &key, const QString &text);
    void setSize(double LyricStyle::*field, const QString &key, double size);
    // Takes the style and fires the signal of each value that moved.
    void setStyle(const LyricStyle &next);

    LyricStyle m_style;
    bool m_started = false;
    bool m_withTranslation = false;
};

} // namespace orv
