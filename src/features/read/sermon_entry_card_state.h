#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <optional>

#include "features/read/data/sermon_db_downloader.h"
#include "platform/async/stale_result.h"

namespace orv {

// A message library card of the reading home: the state of its database (ready, update,
// missing, not offered), the download with its progress and failure, and what a tap does.
class SermonEntryCardState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString lang READ lang WRITE setLang NOTIFY langChanged)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool downloading READ downloading NOTIFY changed)
    Q_PROPERTY(double progress READ progress NOTIFY progressChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    // "update", "ready", "unavailable" or "" (no badge).
    Q_PROPERTY(QString badge READ badge NOTIFY changed)
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
    Q_PROPERTY(bool canOpen READ canOpen NOTIFY changed)
    // "refresh", "update", "download" or "" (no button).
    Q_PROPERTY(QString action READ action NOTIFY changed)
    Q_PROPERTY(QString confirmTitle READ confirmTitle NOTIFY changed)
    Q_PROPERTY(QString confirmText READ confirmText NOTIFY changed)

public:
    explicit SermonEntryCardState(QObject *parent = nullptr);

    QString lang() const { return m_lang; }
    void setLang(const QString &v);
    QString title() const { return m_title; }
    void setTitle(const QString &v);
    bool loading() const { return m_loading; }
    bool downloading() const { return m_downloading; }
    double progress() const { return m_progress; }
    QString errorText() const;
    QString badge() const;
    QString statusText() const;
    bool canOpen() const;
    QString action() const;
    QString confirmTitle() const;
    QString confirmText() const;
    std::optional<SermonDbStatus> status() const { return m_status; }

    Q_INVOKABLE void refresh();
    // What a tap on the card does: "open" (the reader), "notice" (not offered: the text comes
    // with noticeText), "confirm" (a download to confirm) or "" while a download runs.
    Q_INVOKABLE QString tapAction() const;
    Q_INVOKABLE QString noticeText() const;
    // After the confirmation.
    Q_INVOKABLE void startDownload();

signals:
    void langChanged();
    void titleChanged();
    void changed();
    void progressChanged();
    void refreshed();
    void downloadFinished(bool ok);
    void notice(const QString &text);

private:
    QCoro::Task<> refreshAsync(Ticket ticket);
    QCoro::Task<> downloadAsync();

    QString m_lang = QStringLiteral("zh");
    QString m_title;
    StaleGuard m_refreshes{this};
    bool m_loading = true;
    bool m_downloading = false;
    double m_progress = 0;
    QString m_error;
    std::optional<SermonDbStatus> m_status;
};

} // namespace orv
