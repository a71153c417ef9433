#pragma once

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace orv {

class PageManager;

// The Playing tab's decisions: the lines under the title, the buttons of the row under the
// transport, the repeat and shuffle looks and the seek bar's labels. The view binds the
// current item's values and the hub's values in.
class PlayingTabModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool hymn READ hymn WRITE setHymn NOTIFY changed)
    Q_PROPERTY(bool hasItem READ hasItem WRITE setHasItem NOTIFY changed)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY changed)
    Q_PROPERTY(QString artist READ artist WRITE setArtist NOTIFY changed)
    Q_PROPERTY(QString album READ album WRITE setAlbum NOTIFY changed)
    Q_PROPERTY(QString number READ number WRITE setNumber NOTIFY changed)
    Q_PROPERTY(QString license READ license WRITE setLicense NOTIFY changed)
    Q_PROPERTY(QString artUri READ artUri WRITE setArtUri NOTIFY changed)
    Q_PROPERTY(orv::PlayingTabModel::Repeat repeat READ repeat WRITE setRepeat NOTIFY changed)
    Q_PROPERTY(bool shuffle READ shuffle WRITE setShuffle NOTIFY changed)
    Q_PROPERTY(double positionMs READ positionMs WRITE setPositionMs NOTIFY progressChanged)
    Q_PROPERTY(double bufferedMs READ bufferedMs WRITE setBufferedMs NOTIFY progressChanged)
    Q_PROPERTY(double totalMs READ totalMs WRITE setTotalMs NOTIFY progressChanged)

    Q_PROPERTY(QStringList detailLines READ detailLines NOTIFY changed)
    Q_PROPERTY(QStringList rowButtons READ rowButtons NOTIFY changed)
    Q_PROPERTY(QString repeatIcon READ repeatIcon NOTIFY changed)
    Q_PROPERTY(bool repeatGrey READ repeatGrey NOTIFY changed)
    Q_PROPERTY(bool shuffleGrey READ shuffleGrey NOTIFY changed)
    Q_PROPERTY(bool showCover READ hasItem NOTIFY changed)
    Q_PROPERTY(QString positionText READ positionText NOTIFY progressChanged)
    Q_PROPERTY(QString totalText READ totalText NOTIFY progressChanged)

public:
    // Mirrors the hub's repeat state, in its cycle order.
    enum class Repeat { Off, RepeatSong, RepeatPlaylist };
    Q_ENUM(Repeat)

    explicit PlayingTabModel(QObject *parent = nullptr);

    bool hymn() const { return m_hymn; }
    void setHymn(bool v);
    bool hasItem() const { return m_hasItem; }
    void setHasItem(bool v);
    QString title() const { return m_title; }
    void setTitle(const QString &v);
    QString artist() const { return m_artist; }
    void setArtist(const QString &v);
    QString album() const { return m_album; }
    void setAlbum(const QString &v);
    QString number() const { return m_number; }
    void setNumber(const QString &v);
    QString license() const { return m_license; }
    void setLicense(const QString &v);
    QString artUri() const { return m_artUri; }
    void setArtUri(const QString &v);
    Repeat repeat() const { return m_repeat; }
    void setRepeat(Repeat v);
    bool shuffle() const { return m_shuffle; }
    void setShuffle(bool v);
    double positionMs() const { return m_positionMs; }
    void setPositionMs(double v);
    double bufferedMs() const { return m_bufferedMs; }
    void setBufferedMs(double v);
    double totalMs() const { return m_totalMs; }
    void setTotalMs(double v);

    // Lines 2 to 4 under the title.
    QStringList detailLines() const;
    // The buttons of the row under the transport, left to right.
    QStringList rowButtons() const;
    // Icon names: "repeat" or "repeat_one".
    QString repeatIcon() const;
    bool repeatGrey() const { return m_repeat == Repeat::Off; }
    bool shuffleGrey() const { return !m_shuffle; }
    QString positionText() const { return formatTime(m_positionMs); }
    QString totalText() const { return formatTime(m_totalMs); }

    // Follows the hub's current item, repeat, shuffle and progress (the view does this once).
    Q_INVOKABLE void attachHub(orv::PageManager *hub);
    Q_INVOKABLE void pressRepeat();
    Q_INVOKABLE void pressShuffle();
    Q_INVOKABLE void seekTo(double positionMs);

    // "m:ss" below an hour, "h:mm:ss" from there on.
    static QString formatTime(double ms);

signals:
    void changed();
    void progressChanged();

private:
    void readItem();
    void readHub();
    PageManager *m_hub = nullptr;
    bool m_hymn = false;
    bool m_hasItem = false;
    QString m_title, m_artist, m_album, m_number, m_license, m_artUri;
    Repeat m_repeat = Repeat::Off;
    bool m_shuffle = false;
    double m_positionMs = 0, m_bufferedMs = 0, m_totalMs = 0;
};

} // namespace orv
