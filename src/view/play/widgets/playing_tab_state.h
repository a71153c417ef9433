#pragma once

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include "common/item_keys.h"

namespace orv {

class PageManager;

// The Playing tab's decisions: the lines under the title, the buttons of the row under the
// transport, the repeat and shuffle looks and the seek bar's labels. It reads the hub's
// current item, repeat, shuffle and progress; the seek bar takes the hub's progress itself.
class PlayingTabState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool hymn READ hymn WRITE setHymn NOTIFY hymnChanged)
    Q_PROPERTY(bool showCover READ showCover NOTIFY showCoverChanged)
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    Q_PROPERTY(QString artUri READ artUri NOTIFY artUriChanged)
    // The current item's category and number, for the record toggles.
    Q_PROPERTY(QString category READ category NOTIFY categoryChanged)
    Q_PROPERTY(QString number READ number NOTIFY numberChanged)
    Q_PROPERTY(QStringList detailLines READ detailLines NOTIFY detailLinesChanged)
    Q_PROPERTY(QStringList rowButtons READ rowButtons NOTIFY rowButtonsChanged)
    Q_PROPERTY(bool repeatsOne READ repeatsOne NOTIFY repeatsOneChanged)
    Q_PROPERTY(bool repeatGrey READ repeatGrey NOTIFY repeatGreyChanged)
    Q_PROPERTY(bool shuffleGrey READ shuffleGrey NOTIFY shuffleGreyChanged)
    Q_PROPERTY(QString positionText READ positionText NOTIFY positionTextChanged)
    Q_PROPERTY(QString totalText READ totalText NOTIFY totalTextChanged)

public:
    // Reads the registry's hub (none registered: an empty tab whose presses do nothing).
    explicit PlayingTabState(QObject *parent = nullptr);

    bool hymn() const { return m_hymn; }
    void setHymn(bool v);
    bool showCover() const;
    QString title() const;
    QString artUri() const;
    QString category() const { return extra(ItemKey::category); }
    QString number() const { return extra(ItemKey::number); }

    // Lines 2 to 4 under the title.
    QStringList detailLines() const;
    // The buttons of the row under the transport, left to right.
    QStringList rowButtons() const;
    // Repeat of the one item (its own icon); otherwise the plain repeat icon.
    bool repeatsOne() const;
    bool repeatGrey() const;
    bool shuffleGrey() const;
    QString positionText() const;
    QString totalText() const;

    Q_INVOKABLE void pressRepeat();
    Q_INVOKABLE void pressShuffle();
    Q_INVOKABLE void seekTo(double positionMs);

signals:
    void hymnChanged();
    void showCoverChanged();
    void titleChanged();
    void artUriChanged();
    void categoryChanged();
    void numberChanged();
    void detailLinesChanged();
    void rowButtonsChanged();
    void repeatsOneChanged();
    void repeatGreyChanged();
    void shuffleGreyChanged();
    void positionTextChanged();
    void totalTextChanged();

private:
    QString extra(const QString &key) const;

    PageManager *m_hub = nullptr;
    bool m_hymn = false;
};

} // namespace orv
