/*
 * Wraps one libmpv handle, turning Qt values into libmpv commands and libmpv's events into Qt
 * signals. The constructor sets the options, starts the core and subscribes to the observed
 * properties; if the core does not start, the handle is null and later calls return early. Events
 * travel from a wakeup on a libmpv thread, through one queued call, to a drain loop on this
 * object's thread that emits the signals. Commands and property writes go the other way as node
 * trees, whose memory a builder on the caller's stack holds during the call.
 */
#include "platform/audio/mpv_client.h"

#include <QMetaObject>
#include <clocale>
#include <list>
#include <vector>
#include <mpv/client.h>

Q_LOGGING_CATEGORY(lcAudioPlayer, "orvella.audio.player", QtWarningMsg)

namespace orv {

namespace {

// These ids are given to mpv_observe_property and come back as reply_userdata, which lets
// handleEvent tell properties apart without comparing names.
enum ObservedProperty : uint64_t {
    PropTimePos = 1,
    PropDuration,
    PropCacheTime,
    PropSpeed,
    PropPausedForCache,
    PropIdleActive,
};

// Builds an mpv node tree from Qt values; the strings live in `keep` until the call returns.
struct NodeBuilder
{
    // The outer containers are lists because an element of a std::list keeps its address as others
    // are added; with vectors, a later build step could move elements that earlier nodes already
    // point to.
    std::list<QByteArray> strings;
    std::list<std::vector<mpv_node>> nodeLists;
    std::list<std::vector<char *>> keyLists;
    std::list<mpv_node_list> lists;

    // Converts depth first, so a container's children are complete before its own list is filled
    // in. The returned node points into this builder and is not to be freed through libmpv. For
    // the command map {name: "loadfile", options: {start: "12.500"}} the result is a map node of
    // two entries, the second itself a map node with one string.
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
            // The data pointer is taken only after the loop, since push_back may reallocate the
            // vector while it grows. The recursive calls add further vectors to nodeLists but
            // leave this one in place.
            auto &list = lists.emplace_back();
            list.num = int(nodes.size());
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
                // Keys and nodes are pushed in step, so that index i in both arrays belongs to the
                // same pair.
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
        // Types without a case of their own travel as their text, an unsigned integer included.
        default:
            n.format = MPV_FORMAT_STRING;
            n.u.string = strings.emplace_back(v.toString().toUtf8()).data();
            break;
        }
        return n;
    }
};

} // namespace

MpvClient::MpvClient(const Options &options, QObject *parent) : QObject(parent)
{
    // libmpv parses numbers with the C locale and refuses to start otherwise.
    std::setlocale(LC_NUMERIC, "C");
    m_mpv = mpv_create();
    if (!m_mpv) {
        qCWarning(lcAudioPlayer) << "mpv_create failed";
        return;
    }
    // A refused option is only logged and start-up goes on without it. The temporary UTF-8 bytes
    // live until the call returns.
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
    // The scripts libmpv carries inside itself (each a Lua state on a thread of its own, started
    // with the core): the overlays draw on a video output there is none of, and no profile is
    // ever given.
    opt("load-stats-overlay", QStringLiteral("no"));
    opt("load-osd-console", QStringLiteral("no"));
    opt("load-auto-profiles", QStringLiteral("no"));
    opt("vo", QStringLiteral("null"));
    opt("video", QStringLiteral("no"));
    opt("audio-display", QStringLiteral("no"));
    // In idle mode the core stays up when nothing is left to play and waits for the next loadfile,
    // instead of shutting down.
    opt("idle", QStringLiteral("yes"));
    // Each item ends with an end-of-file event; the next item is chosen here.
    opt("keep-open", QStringLiteral("no"));
    // The core starts paused, so a loaded file makes no sound until the pause property is cleared.
    opt("pause", QStringLiteral("yes"));
    opt("title", options.title);
    opt("audio-client-name", options.title);
    opt("prefetch-playlist", options.prefetch ? QStringLiteral("yes") : QStringLiteral("no"));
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
        mpv_terminate_destroy(m_mpv);
        m_mpv = nullptr;
        return;
    }
    // Observing also queues a first change event per property, which may carry no value yet;
    // handleEvent therefore checks the format before it reads the data.
    mpv_observe_property(m_mpv, PropTimePos, "time-pos", MPV_FORMAT_DOUBLE);
    mpv_observe_property(m_mpv, PropDuration, "duration", MPV_FORMAT_DOUBLE);
    mpv_observe_property(m_mpv, PropCacheTime, "demuxer-cache-time", MPV_FORMAT_DOUBLE);
    mpv_observe_property(m_mpv, PropSpeed, "speed", MPV_FORMAT_DOUBLE);
    mpv_observe_property(m_mpv, PropPausedForCache, "paused-for-cache", MPV_FORMAT_FLAG);
    mpv_observe_property(m_mpv, PropIdleActive, "idle-active", MPV_FORMAT_FLAG);
    mpv_set_wakeup_callback(
        m_mpv, [](void *ctx) { static_cast<MpvClient *>(ctx)->scheduleDrain(); }, this);
}

MpvClient::~MpvClient()
{
    destroy();
}

void MpvClient::destroy()
{
    if (!m_mpv)
        return;
    // The callback is removed before the handle ends, so that no libmpv thread calls into this
    // object while it goes away. Nulling the pointer afterwards makes a second call, such as the
    // destructor's after an explicit destroy, return at once.
    mpv_set_wakeup_callback(m_mpv, nullptr, nullptr);
    mpv_terminate_destroy(m_mpv);
    m_mpv = nullptr;
}

void MpvClient::scheduleDrain()
{
    // Called on a libmpv thread: only post, coalescing bursts into one drain.
    if (m_drainQueued.exchange(true))
        return;
    // If three wakeups arrive before the drain runs, the first posts it and the other two find the
    // flag set and return.
    QMetaObject::invokeMethod(this, &MpvClient::drainEvents, Qt::QueuedConnection);
}

void MpvClient::drainEvents()
{
    // The flag is cleared before reading, not after: a wakeup that comes during the loop then
    // posts another drain. Cleared afterwards, an event that arrived just after the last empty
    // read could stay unread until some later wakeup.
    m_drainQueued = false;
    // The handle is tested again on each round because a slot run by handleEvent may call
    // destroy().
    while (m_mpv) {
        // A timeout of 0 polls without blocking the thread. The event's memory is valid only until
        // the next mpv_wait_event, so it is handled before the loop goes on.
        mpv_event *event = mpv_wait_event(m_mpv, 0);
        if (!event || event->event_id == MPV_EVENT_NONE)
            break;
        handleEvent(*event);
    }
}

void MpvClient::handleEvent(const mpv_event &event)
{
    switch (event.event_id) {
    case MPV_EVENT_START_FILE: {
        const auto *data = static_cast<mpv_event_start_file *>(event.data);
        emit fileStarted(data ? data->playlist_entry_id : -1);
        break;
    }
    case MPV_EVENT_FILE_LOADED: emit fileLoaded(); break;
    case MPV_EVENT_PLAYBACK_RESTART: emit playbackRestarted(); break;
    case MPV_EVENT_END_FILE: {
        const auto *data = static_cast<mpv_event_end_file *>(event.data);
        if (!data)
            break;
        // Other takes in the remaining reasons, such as a stop or an entry replaced by a new load,
        // and carries no error text.
        const EndReason reason = data->reason == MPV_END_FILE_REASON_EOF     ? EndReason::Eof
                                 : data->reason == MPV_END_FILE_REASON_ERROR ? EndReason::Error
                                                                             : EndReason::Other;
        const QString error = reason == EndReason::Error ? QString::fromUtf8(mpv_error_string(data->error)) : QString();
        emit fileEnded(data->playlist_entry_id, reason, error);
        break;
    }
    case MPV_EVENT_PROPERTY_CHANGE: {
        const auto *prop = static_cast<mpv_event_property *>(event.data);
        const bool isDouble = prop->format == MPV_FORMAT_DOUBLE;
        const double value = isDouble ? *static_cast<double *>(prop->data) : 0;
        switch (event.reply_userdata) {
        case PropTimePos:
            if (isDouble)
                emit timePosChanged(value);
            break;
        case PropDuration:
            if (isDouble)
                emit durationChanged(value);
            break;
        // Unlike the other numbers, whose missing values are passed over, a missing cache time is
        // announced as an empty optional.
        case PropCacheTime: emit cacheTimeChanged(isDouble ? std::optional<double>(value) : std::nullopt); break;
        case PropSpeed:
            if (isDouble)
                emit speedChanged(value);
            break;
        case PropPausedForCache:
            // libmpv delivers a flag as an int. A property that is unavailable arrives without the
            // flag format and counts as false, and its data is not read.
            emit pausedForCacheChanged(prop->format == MPV_FORMAT_FLAG && *static_cast<int *>(prop->data));
            break;
        case PropIdleActive:
            emit idleChanged(prop->format == MPV_FORMAT_FLAG && *static_cast<int *>(prop->data));
            break;
        default: break;
        }
        break;
    }
    default: break;
    }
}

std::optional<qint64> MpvClient::loadFile(const QString &address, std::optional<double> startSeconds, QString *error,
                                          bool append)
{
    if (!m_mpv) {
        if (error)
            *error = QStringLiteral("the player has been disposed");
        return std::nullopt;
    }
    // The command goes as a map with named arguments, so it doesn't depend on the position of
    // loadfile's parameters.
    QVariantMap cmd;
    cmd.insert(QStringLiteral("name"), QStringLiteral("loadfile"));
    cmd.insert(QStringLiteral("url"), address);
    cmd.insert(QStringLiteral("flags"), append ? QStringLiteral("append") : QStringLiteral("replace"));
    if (startSeconds) {
        QVariantMap perFile;
        // The start is sent as text with three decimals, which keeps milliseconds: 12.5 becomes
        // "12.500". QString::number writes a decimal point whatever the locale.
        perFile.insert(QStringLiteral("start"), QString::number(*startSeconds, 'f', 3));
        cmd.insert(QStringLiteral("options"), perFile);
    }
    NodeBuilder nb;
    mpv_node args = nb.build(cmd);
    mpv_node result{};
    const int rc = mpv_command_node(m_mpv, &args, &result);
    if (rc < 0) {
        if (error)
            *error = QString::fromUtf8(mpv_error_string(rc));
        return std::nullopt;
    }
    // The id stays -1 if the command succeeds but its reply has no playlist_entry_id; an empty
    // optional is kept for a refused command or a destroyed handle.
    qint64 entryId = -1;
    if (result.format == MPV_FORMAT_NODE_MAP) {
        for (int i = 0; i < result.u.list->num; ++i) {
            if (qstrcmp(result.u.list->keys[i], "playlist_entry_id") == 0
                && result.u.list->values[i].format == MPV_FORMAT_INT64)
                entryId = result.u.list->values[i].u.int64;
        }
    }
    // libmpv allocated the reply, so it is released here, whereas the arguments belong to the
    // builder.
    mpv_free_node_contents(&result);
    return entryId;
}

// The first element is the command's name and the rest are its positional arguments. A refusal is
// logged and gives false, as does a destroyed handle, which logs nothing.
bool MpvClient::command(const QVariantList &args)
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

// The type held by the QVariant decides the format sent: a bool goes as a flag, while the text
// "yes" would go as a string.
void MpvClient::setProperty(const char *name, const QVariant &value)
{
    if (!m_mpv)
        return;
    NodeBuilder nb;
    mpv_node node = nb.build(value);
    const int rc = mpv_set_property(m_mpv, name, MPV_FORMAT_NODE, &node);
    if (rc < 0)
        qCInfo(lcAudioPlayer) << "property" << name << "refused:" << mpv_error_string(rc);
}

// Reads the value at the moment of the call, independently of the observed changes still queued.
// Empty when the handle is gone or libmpv has no such value now, for instance a duration with no
// file loaded.
std::optional<double> MpvClient::doubleProperty(const char *name) const
{
    double value = 0;
    if (!m_mpv || mpv_get_property(m_mpv, name, MPV_FORMAT_DOUBLE, &value) < 0)
        return std::nullopt;
    return value;
}

} // namespace orv
