#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

namespace orv {

class PageManager;

// What the mini player card shows and what a gesture on it does. It reads the hub's
// processing state, current item and progress and sends the gestures to the hub.
class MiniPlayerState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool openOnTap READ openOnTap WRITE setOpenOnTap NOTIFY openOnTapChanged)
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    Q_PROPERTY(QString artist READ artist NOTIFY artistChanged)
    Q_PROPERTY(QString artUri READ artUri NOTIFY artUriChanged)
    Q_PROPERTY(bool shown READ shown NOTIFY shownChanged)
    Q_PROPERTY(bool dismissed READ dismissed NOTIFY dismissedChanged)
    Q_PROPERTY(bool sliderShown READ sliderShown NOTIFY sliderShownChanged)
    Q_PROPERTY(int sliderValue READ sliderValue NOTIFY sliderValueChanged)
    Q_PROPERTY(int sliderTo READ sliderTo NOTIFY sliderToChanged)

public:
    enum class Swipe { None, Previous, Next, Stop };
    Q_ENUM(Swipe)

    // A release counts as a swipe past 0.4 of the card's extent or at a fling of this speed.
    static constexpr double kSwipeFraction = 0.4;
    static constexpr double kFlingSpeed = 700; // logical pixels per second
    // A swipe down slides the card out and then collapses its place, in these times; the stop
    // runs once both are over (cardLeft), so the card leaves showing its item, or a while
    // after them when no view told of it.
    static constexpr int kSlideOutMs = 200;
    static constexpr int kCollapseMs = 200;
    Q_PROPERTY(int slideOutMs READ slideOutMs CONSTANT)
    Q_PROPERTY(int collapseMs READ collapseMs CONSTANT)

    // Reads the registry's hub (none registered: the card stays hidden).
    explicit MiniPlayerState(QObject *parent = nullptr);
    ~MiniPlayerState() override;

    bool openOnTap() const { return m_openOnTap; }
    void setOpenOnTap(bool v);

    // The current item's texts and cover address; empty without an item.
    QString title() const;
    QString artist() const;
    QString artUri() const;
    bool shown() const;
    bool dismissed() const;
    int slideOutMs() const { return kSlideOutMs; }
    int collapseMs() const { return kCollapseMs; }
    bool sliderShown() const { return sliderShownFor(positionMs(), totalMs()); }
    int sliderValue() const { return sliderSeconds(positionMs()); }
    int sliderTo() const { return sliderSeconds(totalMs()); }

    // The card shows while something is loaded, there is an item and it was not swiped away.
    static bool shows(bool idle, bool hasItem, bool dismissed);
    // The slider's whole seconds for a time, and whether the position lies inside 0..total.
    static int sliderSeconds(double ms);
    static bool sliderShownFor(double positionMs, double totalMs);
    // The route a tap opens for an item of this category.
    static QString routeForCategory(const QString &category);
    // The whole second a slider value seeks to, in milliseconds.
    static qint64 seekTargetMs(double sliderValue);
    // The decision on release: offsets and velocities in logical pixels (per second).
    static Swipe classifySwipe(double dx, double dy, double vx, double vy, double width, double height,
                               bool rightToLeft = false);

    // A change of the slider by the user.
    Q_INVOKABLE void sliderMoved(double value);
    // A tap on the row outside the buttons.
    Q_INVOKABLE void tap();
    // The release of a drag on the card; returns what it did.
    Q_INVOKABLE orv::MiniPlayerState::Swipe release(double dx, double dy, double vx, double vy, double width,
                                                    double height, bool rightToLeft = false);
    // The card that a swipe down sent away has slid out and collapsed: the stop runs now.
    Q_INVOKABLE void cardLeft();
    // The stop that a swipe down asked for has failed: the card comes back while its item is
    // still the current one.
    Q_INVOKABLE void stopFailed(const QString &itemId);

signals:
    void openOnTapChanged();
    void titleChanged();
    void artistChanged();
    void artUriChanged();
    void shownChanged();
    void dismissedChanged();
    void sliderShownChanged();
    void sliderValueChanged();
    void sliderToChanged();
    void openRequested(const QString &route);

private:
    bool idle() const;
    QString currentId() const;
    QString category() const;
    double positionMs() const;
    double totalMs() const;
    // Runs a change of what decides `shown` and `dismissed` and fires what moved.
    template <typename F>
    void changeShown(F change);
    QCoro::Task<> stopOnHub(QString itemId);
    // The stop for the card that left.
    void stopLeft();

    PageManager *m_hub = nullptr;
    bool m_openOnTap = true;
    // The item swiped away; empty when none. Another current item, or the hub going idle
    // (the stop went through), shows a fresh card.
    QString m_dismissedId;
    bool m_wasShown = false;
    bool m_wasDismissed = false;
    // The stop a swipe down asked for, once the card has left, and the item it was for.
    QTimer m_leave;
    QString m_leavingId;
};

} // namespace orv
