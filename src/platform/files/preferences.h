#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <optional>

namespace orv {

// The key-value preferences store: text, boolean, integer and real values in one JSON object,
// written atomically. A reader that finds a key holding another type treats it as absent.
class Preferences : public QObject
{
    Q_OBJECT
public:
    explicit Preferences(QString filePath, QObject *parent = nullptr);
    ~Preferences() override;

    // The process instance, kept at the platform's configuration folder.
    static Preferences &instance();
    // Forgets the process instance (after flushing it); tests use it to simulate a restart.
    static void resetInstance();
    static QString defaultFilePath();

    std::optional<QString> getString(const QString &key) const;
    std::optional<bool> getBool(const QString &key) const;
    std::optional<qint64> getInt(const QString &key) const;
    std::optional<double> getDouble(const QString &key) const;
    // Absent (or of another type) reads as the empty text.
    QString stringOr(const QString &key, const QString &fallback = {}) const;

    void setString(const QString &key, const QString &value);
    void setBool(const QString &key, bool value);
    void setInt(const QString &key, qint64 value);
    void setDouble(const QString &key, double value);
    void remove(const QString &key);
    bool contains(const QString &key) const { return m_data.contains(key); }

    // Writes pending changes now; otherwise they are written on the next turn of the event loop.
    bool flush();
    QString filePath() const { return m_path; }

signals:
    void changed(const QString &key);

private:
    void put(const QString &key, const QJsonValue &value);
    void scheduleFlush();

    QString m_path;
    QJsonObject m_data;
    bool m_dirty = false;
    bool m_flushQueued = false;
};

} // namespace orv
