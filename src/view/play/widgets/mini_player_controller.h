#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace orv {

class PageManager;

// What the mini player card shows and what a gesture on it does. The view binds the hub's
// values in and forwards the requests to the hub; the rules live here.
class MiniPlayerController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool idle READ idle WRITE setIdle NOTIFY inputChanged)
    Q_PROPERTY(bool hasItem READ hasItem WRITE setHasItem NOTIFY inputChanged)
    Q_PROPERTY(QString itemId READ itemId WRITE setItemId NOTIFY inputChanged)
    Q_PROPERTY(QString category READ category WRITE setCategory NOTIFY inputChanged)
    Q_PROPERTY(double positionMs READ positionMs WRITE setPositionMs NOTIFY progressChanged)
    Q_PROPERTY(double totalMs READ totalMs WRITE setTotalMs NOTIFY progressChanged)
    Q_PROPERTY(bool openOnTap READ openOnTap WRITE setOpenOnTap NOTIFY inputChanged)
    Q_PROPERTY(bool shown READ shown NOTIFY shownChanged)
    Q_PROPERTY(bool dismissed READ dismissed NOTIFY shownChanged)
    Q_PROPERTY(bool sliderShown READ sliderShown NOTIFY progressChanged)
    Q_PROPERTY(int sliderValue READ sliderValue NOTIFY progressChanged)
    Q_PROPERTY(int sliderTo READ sliderTo NOTIFY progressChanged)

public:
    enum class Swipe { None, Previous, Next, Stop };
    Q_ENUM(Swipe)

    // A release counts as a swipe past 0.4 of the card's extent or at a fling of this speed.
    static constexpr double kSwipeFraction = 0.4;
    static constexpr double kFlingSpeed = 700; // logical pixels per second

    explicit MiniPlayerController(QObject *parent = nullptr);

    bool idle() const { return m_idle; }
    void setIdle(bool v);
    bool hasItem() const { return m_hasItem; }
    void setHasItem(bool v);
    QString itemId() const { return m_itemId; }
    void setItemId(const QString &v);
    QString category() const { return m_category; }
    void setCategory(const QString &v);
    double positionMs() const { return m_positionMs; }
    void setPositionMs(double v);
    double totalMs() const { return m_totalMs; }
    void setTotalMs(double v);
    bool openOnTap() const { return m_openOnTap; }
    void setOpenOnTap(bool v);

    bool shown() const { return !m_idle && m_hasItem && !m_dismissed; }
    bool dismissed() const { return m_dismissed; }
    bool sliderShown() const;
    int sliderValue() const;
    int sliderTo() const;

    // The route a tap opens for an item of this category.
    static QString routeForCategory(const QString &category);
    // The whole second a slider value seeks to, in milliseconds.
    static qint64 seekTargetMs(double sliderValue);
    // The decision on release: offsets and velocities in logical pixels (per second).
    static Swipe classifySwipe(double dx, double dy, double vx, double vy, double width, double height,
                               bool rightToLeft = false);

    // Follows the hub's values and sends the requests to it (the view does this once).
    Q_INVOKABLE void attachHub(orv::PageManager *hub);

    // A change of the slider by the user.
    Q_INVOKABLE void sliderMoved(double value);
    // A tap on the row outside the buttons.
    Q_INVOKABLE void tap();
    // The release of a drag on the card; returns what it did.
    Q_INVOKABLE orv::MiniPlayerController::Swipe release(double dx, double dy, double vx, double vy,
                                                         double width, double height,
                                                         bool rightToLeft = false);
    // The stop that a swipe down asked for has failed: the card comes back while its item is
    // still the current one.
    Q_INVOKABLE void stopFailed(const QString &itemId);

signals:
    void inputChanged();
    void progressChanged();
    void shownChanged();
    void seekRequested(qint64 positionMs);
    void previousRequested();
    void nextRequested();
    void stopRequested(const QString &itemId);
    void openRequested(const QString &route);

private:
    void updateShown(bool before);
    void readHub();
    QCoro::Task<> stopOnHub(QString itemId);

    PageManager *m_hub = nullptr;

    bool m_idle = true;
    bool m_hasItem = false;
    QString m_itemId;
    QString m_category;
    double m_positionMs = 0;
    double m_totalMs = 0;
    bool m_openOnTap = true;
    bool m_dismissed = false;
};

} // namespace orv
