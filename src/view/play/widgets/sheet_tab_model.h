#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace orv {

// The hymn sheet tab: keeps the last sheet text and turns it into what the view shows.
class SheetTabModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString sheetText READ sheetText NOTIFY changed)
    Q_PROPERTY(bool showPlaceholder READ showPlaceholder NOTIFY changed)
    Q_PROPERTY(QString placeholder READ placeholder CONSTANT)
    Q_PROPERTY(QString html READ html NOTIFY changed)
    Q_PROPERTY(double fontSize READ fontSize WRITE setFontSize NOTIFY changed)
    Q_PROPERTY(double lineHeight READ lineHeight WRITE setLineHeight NOTIFY changed)

public:
    explicit SheetTabModel(QObject *parent = nullptr);

    QString sheetText() const { return m_text; }
    bool showPlaceholder() const;
    QString placeholder() const;
    QString html() const { return m_html; }
    double fontSize() const { return m_fontSize; }
    void setFontSize(double v);
    double lineHeight() const { return m_lineHeight; }
    void setLineHeight(double v);

    // The current item changed. With no item the last sheet stays.
    Q_INVOKABLE void setItem(bool hasItem, const QString &hymnPic);

    // GitHub-flavoured Markdown as rich text for the view. Images keep only http and https
    // addresses; any other image is dropped (its alternative text stays).
    static QString markdownToHtml(const QString &markdown, double fontSize, double lineHeight);

signals:
    void changed();

private:
    void rebuild();

    QString m_text;
    QString m_html;
    double m_fontSize = 18;
    double m_lineHeight = 1.5;
};

} // namespace orv
