#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace orv {

// What the hymn detail page shows of its item (a text-keyed map whose keys may be absent):
// the title ("赞美诗" without one), the number, the score address, the lyric shown in the lyric
// tab and handed to the projection page (lyric2 over lyric1).
class HymnDetailState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantMap item READ item WRITE setItem NOTIFY itemChanged)
    Q_PROPERTY(QString title READ title NOTIFY itemChanged)
    Q_PROPERTY(QString number READ number NOTIFY itemChanged)
    // The number, a blank and the title.
    Q_PROPERTY(QString barTitle READ barTitle NOTIFY itemChanged)
    Q_PROPERTY(QString scoreAddress READ scoreAddress NOTIFY itemChanged)
    Q_PROPERTY(QString lyric1 READ lyric1 NOTIFY itemChanged)
    Q_PROPERTY(QString projectionLyric READ projectionLyric NOTIFY itemChanged)
public:
    explicit HymnDetailState(QObject *parent = nullptr) : QObject(parent) {}

    QVariantMap item() const { return m_item; }
    void setItem(const QVariantMap &item);

    QString title() const;
    QString number() const;
    QString barTitle() const { return number() + QLatin1Char(' ') + title(); }
    QString scoreAddress() const;
    QString lyric1() const;
    QString projectionLyric() const;

signals:
    void itemChanged();

private:
    QString text(const QString &key) const;
    bool present(const QString &key) const;
    QVariantMap m_item;
};

} // namespace orv
