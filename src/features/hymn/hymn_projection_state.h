#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace orv {

// The projection page's text: the lyric ("暂无歌词文本" when there is none) at a size that starts
// at 36 for every page and moves by 4 within 18 to 72. Nothing is saved.
class HymnProjectionState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString lyric READ lyric WRITE setLyric NOTIFY lyricChanged)
    Q_PROPERTY(QString shownText READ shownText NOTIFY lyricChanged)
    Q_PROPERTY(double textSize READ textSize NOTIFY textSizeChanged)
public:
    static constexpr double kStart = 36;
    static constexpr double kStep = 4;
    static constexpr double kMin = 18;
    static constexpr double kMax = 72;

    explicit HymnProjectionState(QObject *parent = nullptr) : QObject(parent) {}

    QString lyric() const { return m_lyric; }
    void setLyric(const QString &lyric);
    QString shownText() const;
    double textSize() const { return m_size; }

    Q_INVOKABLE void increase();
    Q_INVOKABLE void decrease();

signals:
    void lyricChanged();
    void textSizeChanged();

private:
    void setSize(double size);
    QString m_lyric;
    double m_size = kStart;
};

} // namespace orv
