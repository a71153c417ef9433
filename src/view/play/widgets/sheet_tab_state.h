#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace orv {

class PageManager;

// The hymn sheet tab: keeps the last sheet text of the hub's current item and turns it into
// what the view shows.
class SheetTabState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString sheetText READ sheetText NOTIFY sheetTextChanged)
    Q_PROPERTY(bool showPlaceholder READ showPlaceholder NOTIFY showPlaceholderChanged)
    Q_PROPERTY(QString placeholder READ placeholder CONSTANT)
    Q_PROPERTY(QString html READ html NOTIFY htmlChanged)
    Q_PROPERTY(double fontSize READ fontSize WRITE setFontSize NOTIFY fontSizeChanged)
    Q_PROPERTY(double lineHeight READ lineHeight WRITE setLineHeight NOTIFY lineHeightChanged)
    // The theme's link colour; invalid leaves the Markdown reader's own.
    Q_PROPERTY(QColor linkColor READ linkColor WRITE setLinkColor NOTIFY linkColorChanged)

public:
    // Reads the registry's hub (none registered: the placeholder).
    explicit SheetTabState(QObject *parent = nullptr);

    QString sheetText() const { return m_text; }
    bool showPlaceholder() const;
    QString placeholder() const;
    QString html() const { return m_html; }
    double fontSize() const { return m_fontSize; }
    void setFontSize(double v);
    double lineHeight() const { return m_lineHeight; }
    void setLineHeight(double v);
    QColor linkColor() const { return m_linkColor; }
    void setLinkColor(const QColor &c);

    // GitHub-flavoured Markdown as rich text for the view (SheetDocument::markdownToHtml).
    static QString markdownToHtml(const QString &markdown, double fontSize, double lineHeight,
                                  const QColor &linkColor = QColor());

signals:
    void sheetTextChanged();
    void showPlaceholderChanged();
    void htmlChanged();
    void fontSizeChanged();
    void lineHeightChanged();
    void linkColorChanged();

private:
    // The current item changed. With no item the last sheet stays.
    void readItem();
    void rebuild();

    PageManager *m_hub = nullptr;

    QString m_text;
    QString m_html;
    double m_fontSize = 18;
    double m_lineHeight = 1.5;
    QColor m_linkColor;
};

} // namespace orv
