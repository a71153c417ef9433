#pragma once

#include <QLoggingCategory>
#include <QObject>
#include <QString>
#include <QVariant>
#include <atomic>
#include <optional>

struct mpv_handle;
struct mpv_event;

Q_DECLARE_LOGGING_CATEGORY(lcAudioPlayer)

namespace orv {

// The thin libmpv client under the player: one handle for audio only, its options, the
// observed properties, the drain of its events on the GUI thread (posted from its wakeup
// callback) and commands by name. It knows nothing of lists; each event becomes a signal,
// delivered in libmpv's order while the drain runs.
class MpvClient : public QObject
{
    Q_OBJECT
public:
    // Applied when the handle is created.
    struct Options
    {
        QString audioOutput; // libmpv's ao; empty: libmpv's own choice
        QString title = QStringLiteral("orvella");
        bool untimed = false; // ao-null-untimed: play as fast as decoding goes (logic tests)
        // The player hands libmpv the next entry ahead of time, which libmpv opens before the
        // current one ends; off: every item is opened when the one before has ended.
        bool prefetch = true;
    };
    enum class EndReason { Eof, Error, Other };
    Q_ENUM(EndReason)

    explicit MpvClient(const Options &options, QObject *parent = nullptr);
    ~MpvClient() override;

    bool isValid() const { return m_mpv != nullptr; }
    // Ends the handle for good; later calls do nothing.
    void destroy();

    // loadfile with the replace flag (or append: after the current entry), starting at
    // startSeconds when given; the new entry's id, none when the command was refused (error
    // then holds why). An entry with a start position is seeked into when libmpv opens it,
    // which flushes the audio still queued from the entry before: an entry that plays from
    // its beginning is given none.
    std::optional<qint64> loadFile(const QString &address, std::optional<double> startSeconds, QString *error,
                                   bool append = false);
    bool command(const QVariantList &args);
    void setProperty(const char *name, const QVariant &value);
    std::optional<double> doubleProperty(const char *name) const;

signals:
    void fileStarted(qint64 entryId);
    void fileLoaded();
    void playbackRestarted();
    void fileEnded(qint64 entryId, orv::MpvClient::EndReason reason, const QString &error);
    void timePosChanged(double seconds);
    void durationChanged(double seconds);
    // None while the demuxer has no cache.
    void cacheTimeChanged(std::optional<double> seconds);
    void speedChanged(double speed);
    void pausedForCacheChanged(bool waiting);
    // libmpv has no entry left to play, and the output has played out what it held.
    void idleChanged(bool idle);

private:
    void scheduleDrain();
    void drainEvents();
    void handleEvent(const mpv_event &event);

    mpv_handle *m_mpv = nullptr;
    std::atomic<bool> m_drainQueued{false};
};

} // namespace orv
