#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace orv {

class PageManager;

// Which message text the Browse tab shows for the hub's current item, or the hint when there
// is none.
class BrowseTabState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double styleFontSize READ styleFontSize WRITE setStyleFontSize NOTIFY styleFontSizeChanged)
    Q_PROPERTY(bool showHint READ showHint NOTIFY showHintChanged)
    Q_PROPERTY(QString hint READ hint CONSTANT)
    Q_PROPERTY(QString dateCode READ dateCode NOTIFY dateCodeChanged)
    Q_PROPERTY(QString lang READ lang NOTIFY langChanged)
    // A new key means a new reader view that loads afresh; the same key keeps the view.
    Q_PROPERTY(QString readerKey READ readerKey NOTIFY readerKeyChanged)
    Q_PROPERTY(double fontSize READ fontSize NOTIFY fontSizeChanged)

public:
    // Reads the registry's hub (none registered: the hint).
    explicit BrowseTabState(QObject *parent = nullptr);

    double styleFontSize() const { return m_styleFontSize; }
    void setStyleFontSize(double v);

    bool showHint() const;
    QString hint() const;
    QString dateCode() const { return showHint() ? QString() : number(); }
    QString lang() const;
    QString readerKey() const;
    double fontSize() const;

signals:
    void styleFontSizeChanged();
    void showHintChanged();
    void dateCodeChanged();
    void langChanged();
    void readerKeyChanged();
    void fontSizeChanged();

private:
    QString category() const;
    QString number() const;

    PageManager *m_hub = nullptr;
    double m_styleFontSize = 0;
};

} // namespace orv
