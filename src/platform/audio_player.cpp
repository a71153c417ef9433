/*
 * Plays a list of audio sources through one libmpv handle, opening one item at a time and choosing
 * the next when an end-of-file event arrives. libmpv's wakeup queues a drain on the object's
 * thread, where handleEvent turns events into state, position and signals. m_openedEntryId (the
 * entry asked for), m_startedEntryId (the entry libmpv last began) and m_fileLoaded tell which
 * events belong to the current item. A load parks its coroutine in a LoadWait, which settleLoad
 * settles as done, failed or interrupted. The constructor creates the handle; once dispose has
 * nulled it, no more commands or events pass.
 */
#include "platform/audio_player.h"

#include <QCoreApplication>
#include <QPointer>
#include <clocale>
#include <list>
#include <vector>
#include <coroutine>
#include <mpv/client.h>

// Warnings show by default; the refused commands and properties logged with qCInfo appear only
// when this category is enabled for info.
Q_LOGGING_CATEGORY(lcAudioPlayer, "orvella.audio.player", QtWarningMsg)

namespace orv {

namespace {

// Passed to mpv_observe_property as the reply id and returned in event.reply_userdata, so
// handleEvent can switch on a number instead of comparing names.
enum ObservedProperty : uint64_t {
    PropTimePos = 1,
    PropDuration,
    PropCacheTime,
    PropSpeed,
    PropPausedForCache,
};

// Builds an mpv node tree from Qt values; the strings live in `keep` until the call returns.
struct NodeBuilder
{
    // std::list keeps its elements in place as it grows, so the pointers already stored in nodes
    // stay valid while nested values add more.
    std::list<QByteArray> strings;
    std::list<std::vector<mpv_node>> nodeLists;
    std::list<std::vector<char *>> keyLists;
    std::list<mpv_node_list> lists;

    // Recurses through lists and maps. Types without a case of their own are sent as their string
    // form. The returned node points into this builder, so the builder must outlive the libmpv
    // call that reads it.
    mpv_node build(const QVariant &v)
    {
        mpv_node n{};
        switch (v.typeId()) {
        case QMetaType::Bool:
            n.format = MPV_FORMAT_FLAG;
            n.u.flag = v.toBool() ? 1 : 0;
            break;
        case QMetaType::Int:
        case QMetaType::LongLong:
            n.format = MPV_FORMAT_INT64;
            n.u.int64 = v.toLongLong();
            break;
        case QMetaType::Double:
            n.format = MPV_FORMAT_DOUBLE;
            n.u.double_ = v.toDouble();
            break;
        case QMetaType::QVariantList: {
            const QVariantList items = v.toList();
            auto &nodes = nodeLists.emplace_back();
            for (const QVariant &item : items)
                nodes.push_back(build(item));
            auto &list = lists.emplace_back();
            list.num = int(nodes.size());
            // Taken only after the loop: a vector may move its storage while it grows, which would
            // leave an earlier pointer dangling.
            list.values = nodes.data();
            list.keys = nullptr;
            n.format = MPV_FORMAT_NODE_ARRAY;
            n.u.list = &list;
            break;
        }
        case QMetaType::QVariantMap: {
            const QVariantMap map = v.toMap();
            auto &nodes = nodeLists.emplace_back();
            auto &keys = keyLists.emplace_back();
            for (auto it = map.begin(); it != map.end(); ++it) {
                // keys and nodes are filled in step, as libmpv pairs keys[i] with values[i].
                keys.push_back(strings.emplace_back(it.key().toUtf8()).data());
                nodes.push_back(build(it.value()));
            }
            auto &list = lists.emplace_back();
            list.num = int(nodes.size());
            list.values = nodes.data();
            list.keys = keys.data();
            n.format = MPV_FORMAT_NODE_MAP;
            n.u.list = &list;
            break;
        }
        default:
            n.format = MPV_FORMAT_STRING;
            n.u.string = strings.emplace_back(v.toString().toUtf8()).data();
            break;
        }
        return n;
    }
};

qint64 secondsToMs(double s) { return qint64(s * 1000.0 + 0.5); }

// libmpv's time-pos runs below zero while the output's latency is still ahead of the first
// sample (right after an open or a seek); for the list that is the item's start.
qint64 positionFromSeconds(double s) { return qMax<qint64>(0, secondsToMs(s)); }

} // namespace

// The wait of one load: settled once, resumed on a later turn of the event loop.
struct AudioPlayer::LoadWait
{
    bool settled = false;
    Outcome outcome = Outcome::Done;
    QString message;
    // Null until the load suspends. settleLoad takes the handle out, so the coroutine is resumed
    // at most once.
    std::coroutine_handle<> waiter;
};

namespace {
// LoadWait is private to AudioPlayer, so this takes plain pointers to the two fields it needs.
// keep holds the LoadWait alive after settleLoad has dropped the player's own reference.
struct LoadAwaiter
{
    std::shared_ptr<void> keep;
    bool *settled;
    std::coroutine_handle<> *slot;
    // True when openCurrent already failed and settled the load before the await; the coroutine
    // then goes on without suspending.
    bool await_ready() const noexcept { return *settled; }
    void await_suspend(std::coroutine_handle<> h) noexcept { *slot = h; }
    void await_resume() const noexcept {}
};
} // namespace

AudioPlayer::AudioPlayer(QObject *parent) : AudioPlayer(Options{}, parent) {}

AudioPlayer::AudioPlayer(const Options &options, QObject *parent) : QObject(parent)
{
    create(options);
}

AudioPlayer::~AudioPlayer()
{
    dispose();
}

// Applied to the address after resolving, just before it is opened. Web addresses need a host and
// files a local path; any other scheme is refused.
bool AudioPlayer::isPlayableAddress(const QUrl &url)
{
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return !url.host().isEmpty();
    if (scheme == QLatin1String("file"))
        return url.isLocalFile() && !url.toLocalFile().isEmpty();
    return false;
}

// On failure m_mpv stays null, which the rest of the class treats like a disposed player. The
// options go in before mpv_initialize, since several of them are read only during it.
void AudioPlayer::create(const Options &options)
{
    // libmpv parses numbers with the C locale and refuses to start otherwise.
    std::setlocale(LC_NUMERIC, "C");
    m_mpv = mpv_create();
    if (!m_mpv) {
        qCWarning(lcAudioPlayer) << "mpv_create failed";
        return;
    }
    // A refused option is only logged, so a libmpv that lacks one of them still starts.
    auto opt = [this](const char *name, const QString &value) {
        const int rc = mpv_set_option_string(m_mpv, name, value.toUtf8().constData());
        if (rc < 0)
            qCWarning(lcAudioPlayer) << "option" << name << "refused:" << mpv_error_string(rc);
    };
    opt("config", QStringLiteral("no"));
    opt("terminal", QStringLiteral("no"));
    opt("input-default-bindings", QStringLiteral("no"));
    opt("input-vo-keyboard", QStringLiteral("no"));
    opt("osc", QStringLiteral("no"));
    opt("ytdl", QStringLiteral("no"));
    opt("load-scripts", QStringLiteral("no"));
    opt("vo", QStringLiteral("null"));
    opt("video", QStringLiteral("no"));
    opt("audio-display", QStringLiteral("no"));
    // Keeps the core alive with nothing to play, so it waits for the next loadfile after a stop or
    // the end of an item.
    opt("idle", QStringLiteral("yes"));
    // Each item ends with an end-of-file event; the next item is chosen here.
    opt("keep-open", QStringLiteral("no"));
    // Matches m_playing, which starts out false; openCurrent sets pause again before each item it
    // opens.
    opt("pause", QStringLiteral("yes"));
    opt("title", options.title);
    opt("audio-client-name", options.title);
    opt("prefetch-playlist", QStringLiteral("yes"));
    // Only these protocols; libmpv's own schemes are refused before an address reaches it.
    opt("stream-lavf-o", QStringLiteral("protocol_whitelist=[http,https,tcp,tls,file,crypto]"));
    opt("demuxer-lavf-o", QStringLiteral("protocol_whitelist=[http,https,tcp,tls,file,crypto]"));
    opt("network-timeout", QStringLiteral("20"));
    if (!options.audioOutput.isEmpty())
        opt("ao", options.audioOutput);
    if (options.untimed)
        opt("ao-null-untimed", QStringLiteral("yes"));

    const int rc = mpv_initialize(m_mpv);
    if (rc < 0) {
        qCWarning(lcAudioPlayer) << "mpv_initialize failed:" << mpv_error_string(rc);
        // A handle that failed to initialize still has to be destroyed. Nulling it afterwards
        // keeps later calls off the freed handle.
        mpv_terminate_destroy(m_mpv);
        m_mpv = nullptr;
        return;
    }
    mpv_observe_property(m_mpv, PropTimePos, "time-pos", MPV_FORMAT_DOUBLE);
    mpv_observe_property(m_mpv, PropDuration, "duration", MPV_FORMAT_DOUBLE);
    mpv_observe_property(m_mpv, PropCacheTime, "demuxer-cache-time", MPV_FORMAT_DOUBLE);
    mpv_observe_property(m_mpv, PropSpeed, "speed", MPV_FORMAT_DOUBLE);
    mpv_observe_property(m_mpv, PropPausedForCache, "paused-for-cache", MPV_FORMAT_FLAG);
    mpv_set_wakeup_callback(
        m_mpv, [](void *ctx) { static_cast<AudioPlayer *>(ctx)->scheduleDrain(); }, this);
}

// exchange returns the previous value, so only the first wakeup since the last drain began posts:
// five wakeups in a row give one queued drainEvents.
void AudioPlayer::scheduleDrain()
{
    // Called on a libmpv thread: only post, coalescing bursts into one drain.
    if (m_drainQueued.exchange(true))
        return;
    QMetaObject::invokeMethod(this, &AudioPlayer::drainEvents, Qt::QueuedConnection);
}

void AudioPlayer::drainEvents()
{
    // Cleared before the queue is read. If it were cleared after the loop, a wakeup arriving
    // between the last empty read and the clearing would post nothing, and its event would wait
    // for the next wakeup.
    m_drainQueued = false;
    // A slot run by handleEvent may call dispose, so the handle is checked again on each pass. The
    // zero timeout keeps mpv_wait_event from blocking.
    while (m_mpv) {
        mpv_event *event = mpv_wait_event(m_mpv, 0);
        if (!event || event->event_id == MPV_EVENT_NONE)
            break;
        handleEvent(*event);
    }
}

// The event's data belongs to libmpv and lasts only until the next mpv_wait_event, so whatever is
// kept has to be copied out here.
void AudioPlayer::handleEvent(const mpv_event &event)
{
    switch (event.event_id) {
    case MPV_EVENT_START_FILE: {
        const auto *data = static_cast<mpv_event_start_file *>(event.data);
        m_startedEntryId = data ? data->playlist_entry_id : -1;
        break;
    }
    case MPV_EVENT_FILE_LOADED:
        // Drops the loaded event of an entry replaced meanwhile: with entry 5 opened while libmpv
        // still reports entry 4, the ids differ and m_fileLoaded stays false.
        if (m_startedEntryId == m_openedEntryId && m_openedEntryId >= 0)
            m_fileLoaded = true;
        break;
    case MPV_EVENT_PLAYBACK_RESTART: {
        if (!m_fileLoaded || m_startedEntryId != m_openedEntryId)
            break;
        // A seek asked for while the item was opening is sent now. The load stays pending until
        // the restart this seek causes, so it ends at the requested place.
        if (m_pendingSeekMs) {
            const qint64 target = *m_pendingSeekMs;
            m_pendingSeekMs.reset();
            seek(target);
            break;
        }
        double pos = 0;
        // Time reports were ignored while the position was held, and a paused player may send no
        // new one, so the real position is read once here.
        if (m_positionHeld && mpv_get_property(m_mpv, "time-pos", MPV_FORMAT_DOUBLE, &pos) >= 0) {
            m_positionMs = positionFromSeconds(pos);
            emit positionChanged(m_positionMs);
        }
        m_positionHeld = false;
        if (m_state != ProcessingState::Completed)
            setState(ProcessingState::Ready);
        // Settled at the restart and not when the file is loaded, because only now is the item
        // positioned as well.
        if (m_pendingLoad)
            settleLoad(Outcome::Done);
        break;
    }
    case MPV_EVENT_END_FILE: {
        const auto *data = static_cast<mpv_event_end_file *>(event.data);
        // Replacing or stopping an entry also ends it. By then m_openedEntryId holds another id or
        // -1, so that late event changes nothing.
        if (!data || data->playlist_entry_id != m_openedEntryId)
            break;
        if (data->reason == MPV_END_FILE_REASON_ERROR) {
            const QString message = QString::fromUtf8(mpv_error_string(data->error));
            qCWarning(lcAudioPlayer) << "cannot play item" << m_index << message;
            // With no entry open and the state Idle, a later play opens the same item again; a
            // failed item is not skipped.
            m_openedEntryId = -1;
            m_fileLoaded = false;
            setState(ProcessingState::Idle);
            if (m_pendingLoad)
                settleLoad(Outcome::Failed, message);
        } else if (data->reason == MPV_END_FILE_REASON_EOF) {
            // Cleared before handleEndOfItem, which may open the next item and store its id;
            // clearing afterwards would lose that id.
            m_openedEntryId = -1;
            m_fileLoaded = false;
            handleEndOfItem();
        }
        break;
    }
    case MPV_EVENT_PROPERTY_CHANGE: {
        const auto *prop = static_cast<mpv_event_property *>(event.data);
        switch (event.reply_userdata) {
        case PropTimePos:
            // An unavailable property arrives without a double, hence the format check before data
            // is read. Reports are also dropped while the position is held, before the file is
            // loaded and after completion.
            if (prop->format == MPV_FORMAT_DOUBLE && !m_positionHeld && m_fileLoaded
                && m_state != ProcessingState::Completed) {
                const qint64 ms = positionFromSeconds(*static_cast<double *>(prop->data));
                if (ms != m_positionMs) {
                    m_positionMs = ms;
                    emit positionChanged(ms);
                }
            }
            break;
        case PropDuration:
            // Before the file is loaded, a duration counts only if libmpv has already started the
            // opened entry; otherwise it could belong to the one being replaced.
            if (!m_fileLoaded && m_startedEntryId != m_openedEntryId)
                break;
            if (prop->format == MPV_FORMAT_DOUBLE)
                setDuration(secondsToMs(*static_cast<double *>(prop->data)));
            break;
        case PropCacheTime: {
            const qint64 ms = prop->format == MPV_FORMAT_DOUBLE ? secondsToMs(*static_cast<double *>(prop->data)) : 0;
            if (ms != m_bufferedMs) {
                m_bufferedMs = ms;
                emit bufferedPositionChanged(ms);
            }
            break;
        }
        case PropSpeed:
            if (prop->format == MPV_FORMAT_DOUBLE) {
                m_speed = *static_cast<double *>(prop->data);
                emit speedChanged(m_speed);
            }
            break;
        case PropPausedForCache: {
            const bool waiting = prop->format == MPV_FORMAT_FLAG && *static_cast<int *>(prop->data);
            if (!m_fileLoaded)
                break;
            // Only Ready and Buffering are swapped here. Loading is left to the restart event, so
            // a stall during opening does not report Ready early.
            if (waiting && m_state == ProcessingState::Ready)
                setState(ProcessingState::Buffering);
            else if (!waiting && m_state == ProcessingState::Buffering)
                setState(ProcessingState::Ready);
            break;
        }
        default:
            break;
        }
        break;
    }
    default:
        break;
    }
}

// With three items and index 2, LoopMode::All moves to 0, while Off ends in Completed with the
// index still 2, so a later seek or play reopens that last item.
void AudioPlayer::handleEndOfItem()
{
    if (m_index < 0 || m_sources.isEmpty() || m_state == ProcessingState::Completed)
        return;
    if (m_loop == LoopMode::One) {
        openCurrent(0);
        return;
    }
    if (m_index + 1 < m_sources.size()) {
        moveTo(m_index + 1);
    } else if (m_loop == LoopMode::All) {
        moveTo(0);
    } else {
        // The last reported time may fall short of the end, so the position is set to the
        // duration: 179980 of 180000 becomes 180000.
        if (m_durationMs && m_positionMs != *m_durationMs) {
            m_positionMs = *m_durationMs;
            emit positionChanged(m_positionMs);
        }
        setState(ProcessingState::Completed);
    }
}

// Opens the item at m_index, which callers set first. A pending load is settled here at once if
// the address or the command is refused; otherwise later events settle it.
void AudioPlayer::openCurrent(qint64 positionMs)
{
    if (!m_mpv || m_index < 0 || m_index >= m_sources.size())
        return;
    const AudioSource &source = m_sources[m_index];
    const QUrl address = source.caching && m_resolver ? m_resolver(source.url) : source.url;
    // Cleared first, so that time reports of the previous file no longer reach m_positionMs; the
    // hold below lasts until the new item's playback restarts.
    m_fileLoaded = false;
    m_pendingSeekMs.reset();
    m_positionMs = qMax<qint64>(0, positionMs);
    m_positionHeld = true;
    emit positionChanged(m_positionMs);
    emit positionDiscontinuity();
    if (!isPlayableAddress(address)) {
        // libmpv would open its own schemes (and more) regardless of the protocol list.
        m_openedEntryId = -1;
        // Silences the previous item, which would otherwise play on while the state says Idle.
        command({QStringLiteral("stop")});
        setState(ProcessingState::Idle);
        qCWarning(lcAudioPlayer) << "refused address of item" << m_index;
        if (m_pendingLoad)
            settleLoad(Outcome::Failed, QStringLiteral("unsupported address"));
        return;
    }
    setState(ProcessingState::Loading);
    // Sent before loadfile, so the item opens already paused or playing as m_playing says.
    applyPause();
    QVariantMap cmd;
    cmd.insert(QStringLiteral("name"), QStringLiteral("loadfile"));
    cmd.insert(QStringLiteral("url"), address.isLocalFile() ? address.toLocalFile() : address.toString(QUrl::FullyEncoded));
    cmd.insert(QStringLiteral("flags"), QStringLiteral("replace"));
    QVariantMap perFile;
    // libmpv takes the start in seconds: 61500 ms becomes "61.500".
    perFile.insert(QStringLiteral("start"), QString::number(m_positionMs / 1000.0, 'f', 3));
    cmd.insert(QStringLiteral("options"), perFile);
    NodeBuilder nb;
    mpv_node args = nb.build(cmd);
    mpv_node result{};
    const int rc = mpv_command_node(m_mpv, &args, &result);
    if (rc < 0) {
        m_openedEntryId = -1;
        setState(ProcessingState::Idle);
        if (m_pendingLoad)
            settleLoad(Outcome::Failed, QString::fromUtf8(mpv_error_string(rc)));
        return;
    }
    // Falls back to -1 when the reply names no entry. With a reply such as playlist_entry_id = 7,
    // the events of entry 7 are the ones accepted from here on.
    m_openedEntryId = -1;
    if (result.format == MPV_FORMAT_NODE_MAP) {
        for (int i = 0; i < result.u.list->num; ++i) {
            if (qstrcmp(result.u.list->keys[i], "playlist_entry_id") == 0
                && result.u.list->values[i].format == MPV_FORMAT_INT64)
                m_openedEntryId = result.u.list->values[i].u.int64;
        }
    }
    // libmpv allocated the reply, so it frees it; args belongs to nb and must not be passed here.
    mpv_free_node_contents(&result);
}

void AudioPlayer::moveTo(int index)
{
    m_index = index;
    // The old duration belongs to the item being left; the new one arrives later as a property
    // change.
    setDuration(std::nullopt);
    openCurrent(0);
    // Sent in addition to setState's signal, because skipping away from an item still in Loading
    // changes the index but not the state.
    emit playbackEventChanged();
    emit sequenceStateChanged();
}

void AudioPlayer::setState(ProcessingState state)
{
    if (m_state == state)
        return;
    m_state = state;
    emit playbackEventChanged();
}

void AudioPlayer::setDuration(std::optional<qint64> durationMs)
{
    if (m_durationMs == durationMs)
        return;
    m_durationMs = durationMs;
    emit durationChanged(durationMs);
}

void AudioPlayer::setPlayingFlag(bool playing)
{
    if (m_playing == playing)
        return;
    m_playing = playing;
    emit playingChanged(playing);
}

// m_playing holds what the caller wants and libmpv's pause is its inverse, so this must follow
// each change of the flag.
void AudioPlayer::applyPause()
{
    setProperty("pause", !m_playing);
}

void AudioPlayer::applyLoop()
{
    // Repeats are reopened here at the end of the item (handleEndOfItem), so that every start
    // over is a position discontinuity the feeds see.
    setProperty("loop-file", QStringLiteral("no"));
}

// Takes the wait out of m_pendingLoad first, so a second call finds nothing to settle. The outcome
// is stored before the resume is queued, since load reads it right after its co_await.
void AudioPlayer::settleLoad(Outcome outcome, const QString &message)
{
    std::shared_ptr<LoadWait> wait = std::move(m_pendingLoad);
    m_pendingLoad.reset();
    if (!wait || wait->settled)
        return;
    wait->settled = true;
    wait->outcome = outcome;
    wait->message = message;
    // Empty if load has not reached its co_await yet; settled alone then lets it pass. The resume
    // is posted to the application object, so it is not dropped when the player is destroyed, and
    // load then touches only its own wait.
    if (auto h = std::exchange(wait->waiter, {})) {
        // Resume on a later turn: the waiter must not run inside libmpv's event handling.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [h] { h.resume(); }, Qt::QueuedConnection);
    }
}

bool AudioPlayer::command(const QVariantList &args)
{
    if (!m_mpv)
        return false;
    NodeBuilder nb;
    mpv_node node = nb.build(args);
    const int rc = mpv_command_node(m_mpv, &node, nullptr);
    if (rc < 0)
        qCInfo(lcAudioPlayer) << "command" << args.value(0).toString() << "failed:" << mpv_error_string(rc);
    return rc >= 0;
}

// Hides QObject::setProperty: inside this class the call sets a libmpv property, not a Qt one.
void AudioPlayer::setProperty(const char *name, const QVariant &value)
{
    if (!m_mpv)
        return;
    NodeBuilder nb;
    mpv_node node = nb.build(value);
    const int rc = mpv_set_property(m_mpv, name, MPV_FORMAT_NODE, &node);
    if (rc < 0)
        qCInfo(lcAudioPlayer) << "property" << name << "refused:" << mpv_error_string(rc);
}

std::optional<int> AudioPlayer::currentIndex() const
{
    if (m_index < 0 || m_sources.isEmpty())
        return std::nullopt;
    return m_index;
}

qint64 AudioPlayer::positionMs() const
{
    return m_positionMs;
}

// The list is taken by value because the coroutine can outlive the caller's arguments. An
// exception reaches the caller when it awaits the task.
QCoro::Task<> AudioPlayer::load(QList<AudioSource> sources, int index, qint64 positionMs)
{
    if (!m_mpv)
        throw PlayerException("the player has been disposed");
    // Done before m_pendingLoad is replaced below; otherwise the earlier load would never be
    // resumed.
    if (m_pendingLoad)
        settleLoad(Outcome::Interrupted);
    m_sources = std::move(sources);
    if (m_sources.isEmpty()) {
        m_index = -1;
        m_openedEntryId = -1;
        m_fileLoaded = false;
        command({QStringLiteral("stop")});
        setDuration(std::nullopt);
        setState(ProcessingState::Idle);
        emit sequenceStateChanged();
        emit playbackEventChanged();
        co_return;
    }
    // Out-of-range indexes are clamped: with three items, 9 becomes 2 and -1 becomes 0.
    m_index = qBound(0, index, int(m_sources.size()) - 1);
    auto wait = std::make_shared<LoadWait>();
    // Set before openCurrent, which may settle it at once. The local copy keeps the outcome
    // readable after settleLoad clears the member.
    m_pendingLoad = wait;
    setDuration(std::nullopt);
    // Assigned without setState, so no playback event goes out; slots reached by openCurrent's
    // first signals no longer see Completed.
    if (m_state == ProcessingState::Completed)
        m_state = ProcessingState::Idle;
    openCurrent(positionMs);
    emit sequenceStateChanged();
    emit playbackEventChanged();
    co_await LoadAwaiter{wait, &wait->settled, &wait->waiter};
    if (wait->outcome == Outcome::Interrupted)
        throw PlayerInterruptedException();
    if (wait->outcome == Outcome::Failed)
        throw PlayerException(wait->message.toStdString());
}

QCoro::Task<> AudioPlayer::play()
{
    if (!m_mpv || m_sources.isEmpty())
        co_return;
    // Set before any reopening, because openCurrent derives libmpv's pause from this flag.
    setPlayingFlag(true);
    if (m_state == ProcessingState::Idle && m_index >= 0 && m_openedEntryId < 0) {
        openCurrent(m_positionMs);
        emit playbackEventChanged();
    } else if (m_state == ProcessingState::Completed) {
        // Replays the last item from its start; the index does not go back to the first one.
        seek(0);
    }
    applyPause();
    co_return;
}

void AudioPlayer::pause()
{
    setPlayingFlag(false);
    applyPause();
}

// What happens depends on how far the item is open. Completed has to be tested before the missing
// entry: the end of an item clears the id too, and the seek would then only store a position.
void AudioPlayer::seek(qint64 positionMs)
{
    positionMs = qMax<qint64>(0, positionMs);
    if (!m_mpv || m_index < 0)
        return;
    if (m_state == ProcessingState::Completed) {
        // The list ran out: open the last item again there.
        openCurrent(positionMs);
        return;
    }
    if (m_openedEntryId < 0) {
        // Stopped: the next start opens the item there.
        m_positionMs = positionMs;
        emit positionChanged(positionMs);
        emit positionDiscontinuity();
        return;
    }
    if (!m_fileLoaded) {
        // Only the latest seek is kept while the file opens; the restart event sends it.
        m_pendingSeekMs = positionMs;
        return;
    }
    // Reported at once and held, so that time reports from before the seek cannot pull the
    // position back until playback restarts.
    m_positionMs = positionMs;
    m_positionHeld = true;
    command({QStringLiteral("seek"), positionMs / 1000.0, QStringLiteral("absolute+exact")});
    emit positionChanged(positionMs);
    emit positionDiscontinuity();
}

// LoopMode::One restarts the same item. With Off, nothing happens on the last item; with All it
// wraps to 0, and a list of one just seeks to its start without reopening.
void AudioPlayer::skipToNext()
{
    const int n = int(m_sources.size());
    if (n == 0 || m_index < 0)
        return;
    if (m_loop == LoopMode::One)
        return seek(0);
    if (m_index + 1 < n)
        moveTo(m_index + 1);
    else if (m_loop == LoopMode::All)
        n == 1 ? seek(0) : moveTo(0);
}

void AudioPlayer::skipToPrevious()
{
    const int n = int(m_sources.size());
    if (n == 0 || m_index < 0)
        return;
    if (m_loop == LoopMode::One)
        return seek(0);
    // Goes back whatever the position within the item. From index 0 of three, LoopMode::All wraps
    // to 2.
    if (m_index > 0)
        moveTo(m_index - 1);
    else if (m_loop == LoopMode::All)
        n == 1 ? seek(0) : moveTo(n - 1);
}

// m_positionMs is left as it is, so a later play reopens the item where it stopped.
QCoro::Task<> AudioPlayer::stop()
{
    if (!m_mpv)
        co_return;
    if (m_pendingLoad)
        settleLoad(Outcome::Interrupted);
    setPlayingFlag(false);
    command({QStringLiteral("stop")});
    m_openedEntryId = -1;
    m_fileLoaded = false;
    m_positionHeld = false;
    setState(ProcessingState::Idle);
    co_return;
}

void AudioPlayer::dispose()
{
    if (!m_mpv)
        return;
    if (m_pendingLoad)
        settleLoad(Outcome::Interrupted);
    // Removed before the handle is destroyed, so libmpv no longer calls into this object. A drain
    // already queued finds m_mpv null and does nothing.
    mpv_set_wakeup_callback(m_mpv, nullptr, nullptr);
    mpv_terminate_destroy(m_mpv);
    m_mpv = nullptr;
    m_openedEntryId = -1;
    m_fileLoaded = false;
    setPlayingFlag(false);
    setState(ProcessingState::Idle);
}

// The mode is read at the next end of an item or skip, so changing it does not disturb what is
// playing.
void AudioPlayer::setLoopMode(LoopMode mode)
{
    if (m_loop == mode)
        return;
    m_loop = mode;
    applyLoop();
    emit sequenceStateChanged();
}

} // namespace orv
