#pragma once

#include <QCoroTask>
#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>

#include "platform/lyrics/lyric_controller.h"
#include "platform/async/stale_result.h"
#include "platform/system/wake_lock_holder.h"

namespace orv {

class PageManager;

// What the lyric tabs and the fullscreen lyric pages share: one lyric controller, the current
// item's lyric from the file cache (and, where the page downloads, a fresh copy from the item's
// address), the playback position, the selection's play action, and the screen kept awake while
// the page exists. Subclasses choose which of these they use.
class LyricPageState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the base of the lyric pages")
    Q_PROPERTY(orv::LyricController *controller READ controller CONSTANT)
    Q_PROPERTY(QString loadedCategory READ loadedCategory NOTIFY loadedCategoryChanged)
    Q_PROPERTY(QString loadedNumber READ loadedNumber NOTIFY loadedNumberChanged)
    Q_PROPERTY(bool hasTranslation READ hasTranslation NOTIFY hasTranslationChanged)

public:
    static const QString kPlaceholder;

    ~LyricPageState() override;

    LyricController *controller() { return &m_controller; }
    QString loadedCategory() const { return m_loadedCategory; }
    QString loadedNumber() const { return m_loadedNumber; }
    bool hasTranslation() const { return m_hasTranslation; }

    // The current item as the playback hub publishes it (category, number, lyric1, lyric2).
    void setCurrentItem(const QVariantMap &item);
    // The selection's action: end the selection, seek to the line, play.
    Q_INVOKABLE void playAt(double positionMs);

signals:
    void loadedCategoryChanged();
    void loadedNumberChanged();
    void hasTranslationChanged();
    // After each text handed to the view (tests and pages wait for it).
    void textShown();

protected:
    struct Behaviour
    {
        bool translation = false; // hymns: a second file beside the lyric
        bool download = false; // fetch the item's address after reading the cache
        bool printDownloadErrors = false; // messages say why a download failed
        bool loadEmptyItem = false; // an item without category/number shows the placeholder
        bool followStoredFiles = false; // re-read when someone else stores this item's file
    };

    LyricPageState(Behaviour behaviour, QObject *parent);
    // Takes the wake lock, loads the current item and starts listening to the hub.
    void start();

private:
    struct Load
    {
        // Fresh while the page shows this load's item: a newer load or the page's end makes it stale.
        Ticket ticket;
        QString category, number, lyric1, lyric2;
        std::optional<QString> mainPath, translationPath;
    };

    // Each asks the load's ticket before it touches the page again.
    static QCoro::Task<> runLoad(LyricPageState *self, Load load);
    static QCoro::Task<> readAndShow(LyricPageState *self, Load load);
    static QCoro::Task<> downloadAll(LyricPageState *self, Load load);
    void show(const QString &text, const QString &translation);
    void setHasTranslation(bool v);
    void onFileStored(const QString &path);

    Behaviour m_behaviour;
    LyricController m_controller;
    PageManager *m_pageManager = nullptr;
    std::unique_ptr<WakeLockHolder> m_wakeLock;
    QString m_loadedCategory;
    QString m_loadedNumber;
    bool m_loadedOnce = false;
    bool m_shownOnce = false;
    bool m_hasTranslation = true;
    StaleGuard m_loads{this};
    Load m_current;
};

} // namespace orv
