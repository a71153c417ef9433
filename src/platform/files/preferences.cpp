/*
 * Keeps the preferences as one JSON object in memory, read from the file once at construction. The
 * setters go through put, which ignores an unchanged value, queues a write and emits changed;
 * remove does the same for a key that exists. flush writes the whole object and clears the dirty
 * mark only on success, so after a failure the next change, flush call or destruction tries again.
 */
#include "platform/files/preferences.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimer>
#include <cmath>
#include <memory>

Q_LOGGING_CATEGORY(lcPrefs, "orvella.preferences", QtWarningMsg)

namespace orv {

namespace {
// Holding the instance in a pointer lets resetInstance destroy it, which flushes; the next
// instance() call reads the file afresh.
std::unique_ptr<Preferences> &processInstance()
{
    static std::unique_ptr<Preferences> p;
    return p;
}
} // namespace

Preferences::Preferences(QString filePath, QObject *parent) : QObject(parent), m_path(std::move(filePath))
{
    // A missing file quietly gives an empty store. Content that is not a JSON object, such as an
    // array, also leaves it empty but is logged.
    QFile f(m_path);
    if (f.open(QIODevice::ReadOnly)) {
        QJsonParseError err{};
        const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &err);
        if (doc.isObject())
            m_data = doc.object();
        else
            qCWarning(lcPrefs) << "unreadable preferences file" << m_path << err.errorString();
    }
}

Preferences::~Preferences()
{
    // A queued timer dies with this object, so changes still pending must be written here.
    flush();
}

QString Preferences::defaultFilePath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation))
        .filePath(QStringLiteral("preferences.json"));
}

Preferences &Preferences::instance()
{
    auto &p = processInstance();
    if (!p)
        p = std::make_unique<Preferences>(defaultFilePath());
    return *p;
}

void Preferences::resetInstance()
{
    processInstance().reset();
}

std::optional<QString> Preferences::getString(const QString &key) const
{
    // A missing key yields an undefined value, which fails the type test just as another type
    // does.
    const QJsonValue v = m_data.value(key);
    if (!v.isString())
        return std::nullopt;
    return v.toString();
}

std::optional<bool> Preferences::getBool(const QString &key) const
{
    const QJsonValue v = m_data.value(key);
    if (!v.isBool())
        return std::nullopt;
    return v.toBool();
}

std::optional<qint64> Preferences::getInt(const QString &key) const
{
    const QJsonValue v = m_data.value(key);
    if (!v.isDouble())
        return std::nullopt;
    // An integer in the file is kept exactly; a real is one only when whole and within range
    // (1e300 does not convert).
    const QVariant n = v.toVariant();
    // Going through double would round integers beyond 2^53: 9007199254740993 would come back as
    // 9007199254740992.
    if (n.typeId() == QMetaType::LongLong)
        return n.toLongLong();
    const double d = v.toDouble();
    constexpr double kLimit = 9223372036854775808.0; // 2^63
    // The upper bound is exclusive because the largest qint64 is 2^63 - 1, while -2^63 itself
    // fits. 3.5 is refused as not whole.
    if (!std::isfinite(d) || d != std::floor(d) || d < -kLimit || d >= kLimit)
        return std::nullopt;
    return qint64(d);
}

std::optional<double> Preferences::getDouble(const QString &key) const
{
    const QJsonValue v = m_data.value(key);
    // JSON has one number type, so a value stored with setInt is readable here too.
    if (!v.isDouble())
        return std::nullopt;
    return v.toDouble();
}

QString Preferences::stringOr(const QString &key, const QString &fallback) const
{
    return getString(key).value_or(fallback);
}

void Preferences::setString(const QString &key, const QString &value)
{
    put(key, value);
}
void Preferences::setBool(const QString &key, bool value)
{
    put(key, value);
}
void Preferences::setInt(const QString &key, qint64 value)
{
    put(key, QJsonValue(value));
}
void Preferences::setDouble(const QString &key, double value)
{
    put(key, value);
}

void Preferences::remove(const QString &key)
{
    if (!m_data.contains(key))
        return;
    m_data.remove(key);
    scheduleFlush();
    emit changed(key);
}

void Preferences::put(const QString &key, const QJsonValue &value)
{
    // The contains test tells an absent key, which reads as undefined, from a stored equal value.
    if (m_data.value(key) == value && m_data.contains(key))
        return;
    m_data.insert(key, value);
    scheduleFlush();
    // Emitted last, so a slot that reads the key back gets the new value.
    emit changed(key);
}

void Preferences::scheduleFlush()
{
    m_dirty = true;
    if (m_flushQueued)
        return;
    // Without an application object there is no event loop to fire the timer, so the write happens
    // at once.
    if (!QCoreApplication::instance()) {
        flush();
        return;
    }
    m_flushQueued = true;
    // Bursts of writes (the start-up defaults) cost one file write.
    QTimer::singleShot(0, this, [this] { flush(); });
}

bool Preferences::flush()
{
    // Cleared even if the write then fails, or no later change could queue another. A timer still
    // pending after a direct call finds nothing dirty and does nothing.
    m_flushQueued = false;
    if (!m_dirty)
        return true;
    // QSaveFile does not create missing folders.
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QSaveFile f(m_path);
    if (!f.open(QIODevice::WriteOnly)) {
        qCWarning(lcPrefs) << "cannot write" << m_path << f.errorString();
        return false;
    }
    f.write(QJsonDocument(m_data).toJson(QJsonDocument::Indented));
    // QSaveFile writes to a temporary file and renames it here. An earlier write error makes
    // commit fail too, so this one check covers both, and the old file stays intact.
    if (!f.commit()) {
        qCWarning(lcPrefs) << "cannot write" << m_path << f.errorString();
        return false;
    }
    m_dirty = false;
    return true;
}

} // namespace orv
