#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

namespace orv {

// A Bible card of the reading home. Its file normally arrives by the start-up download, so a
// missing file is polled for every 2 seconds (given up after 60); the card's own download is a
// retry, refused while another download of the same file runs.
class BibleEntryCardState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString version READ version WRITE setVersion NOTIFY versionChanged)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool downloading READ downloading NOTIFY changed)
    Q_PROPERTY(double progress READ progress NOTIFY progressChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(bool exists READ exists NOTIFY changed)
    // "ready", "downloading", "failed".
    Q_PROPERTY(QString badge READ badge NOTIFY changed)
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
    Q_PROPERTY(bool canOpen READ canOpen NOTIFY changed)
    Q_PROPERTY(bool polling READ polling NOTIFY changed)
    Q_PROPERTY(QString confirmTitle READ confirmTitle NOTIFY titleChanged)
    Q_PROPERTY(QString confirmText READ confirmText NOTIFY titleChanged)

public:
    explicit BibleEntryCardState(QObject *parent = nullptr);

    QString version() const { return m_version; }
    void setVersion(const QString &v);
    QString title() const { return m_title; }
    void setTitle(const QString &v);
    bool loading() const { return m_loading; }
    bool downloading() const { return m_downloading; }
    double progress() const { return m_progress; }
    QString errorText() const;
    bool exists() const { return m_exists; }
    QString badge() const;
    QString statusText() const;
    bool canOpen() const { return m_exists && !m_downloading; }
    bool polling() const { return m_poll.isActive(); }
    QString confirmTitle() const;
    QString confirmText() const;
    int polledSeconds() const { return m_polledSeconds; }

    Q_INVOKABLE void refresh();
    // The retry / redownload button: "confirm" (ask first), "notice" (another download runs:
    // polling again, with noticeText) or "" (busy).
    Q_INVOKABLE QString downloadAction();
    // A tap: "open", "confirm", "notice" or "".
    Q_INVOKABLE QString tapAction();
    Q_INVOKABLE QString noticeText() const { return m_notice; }
    // After the confirmation.
    Q_INVOKABLE void startDownload();
    // The reader was opened: no more polling.
    Q_INVOKABLE void stopPolling()
    {
        m_poll.stop();
        emit changed();
    }

    // One tick of the 2-second poll (the timer calls it; tests call it as their clock).
    void _pollTick();
    void _startPolling();
    // Whether another download writes the file now. A ".downloading" file left by a crash is
    // not one.
    bool _isBootDownloading() const;

signals:
    void versionChanged();
    void titleChanged();
    void changed();
    void progressChanged();
    void refreshed();
    void notice(const QString &text);

private:
    QCoro::Task<> downloadAsync();

    QString m_version = QStringLiteral("ckjv");
    QString m_title;
    bool m_loading = true;
    bool m_downloading = false;
    double m_progress = 0;
    QString m_error;
    // The wait for the file ran out: its text is read in the language shown, not stored.
    bool m_timedOut = false;
    bool m_exists = false;
    QString m_installed;
    QString m_notice;
    QTimer m_poll;
    bool m_everPolled = false;
    int m_polledSeconds = 0;
};

} // namespace orv
