#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace orv {

// Which message text the Browse tab shows for the current item, or the hint when there is none.
class BrowseTabModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString category READ category WRITE setCategory NOTIFY changed)
    Q_PROPERTY(QString number READ number WRITE setNumber NOTIFY changed)
    Q_PROPERTY(double styleFontSize READ styleFontSize WRITE setStyleFontSize NOTIFY changed)
    Q_PROPERTY(bool showHint READ showHint NOTIFY changed)
    Q_PROPERTY(QString hint READ hint CONSTANT)
    Q_PROPERTY(QString dateCode READ dateCode NOTIFY changed)
    Q_PROPERTY(QString lang READ lang NOTIFY changed)
    // A new key means a new reader view that loads afresh; the same key keeps the view.
    Q_PROPERTY(QString readerKey READ readerKey NOTIFY changed)
    Q_PROPERTY(double fontSize READ fontSize NOTIFY changed)

public:
    explicit BrowseTabModel(QObject *parent = nullptr);

    QString category() const { return m_category; }
    void setCategory(const QString &v);
    QString number() const { return m_number; }
    void setNumber(const QString &v);
    double styleFontSize() const { return m_styleFontSize; }
    void setStyleFontSize(double v);

    bool showHint() const;
    QString hint() const;
    QString dateCode() const { return showHint() ? QString() : m_number; }
    QString lang() const;
    QString readerKey() const;
    double fontSize() const;

signals:
    void changed();

private:
    QString m_category;
    QString m_number;
    double m_styleFontSize = 0;
};

} // namespace orv
