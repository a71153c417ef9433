#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace orv {

class PageManager;

// Whether new queues play through the caching audio source ("cache"), and the clearing of
// the audio cache.
class CacheSettingState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool cacheOpen READ cacheOpen NOTIFY cacheOpenChanged)
public:
    explicit CacheSettingState(QObject *parent = nullptr);

    bool cacheOpen() const { return m_cacheOpen; }

    // The tile and the switch alike: one toggle each, whatever the switch shows.
    Q_INVOKABLE void switchCache();
    // The confirmed clearing; nobody waits for it and nothing is shown after it.
    Q_INVOKABLE void clearCache();

signals:
    void cacheOpenChanged();
    // A clearing has ended, whether it deleted everything or failed.
    void clearFinished();

private:
    PageManager *m_pages = nullptr;
    bool m_cacheOpen = false;
};

} // namespace orv
