#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace orv {

class SqlManager;

// The records exchange page: uploads the five record tables of the catalog database and the
// six of the user database for a verification code, and downloads another device's records
// by their code, replacing this device's.
class DataSyncState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString codeText READ codeText NOTIFY codeTextChanged)
    Q_PROPERTY(bool uploading READ uploading NOTIFY uploadingChanged)
    Q_PROPERTY(bool downloading READ downloading NOTIFY downloadingChanged)
public:
    // An upload within this long of the last successful one is refused.
    static constexpr qint64 kUploadGapMs = 600000;

    explicit DataSyncState(QObject *parent = nullptr);

    QString codeText() const { return m_codeText; }
    bool uploading() const { return m_uploading; }
    bool downloading() const { return m_downloading; }

    // The clock uploads are timed by (milliseconds since the epoch); tests set their own.
    void setClock(std::function<qint64()> clock) { m_clock = std::move(clock); }

    Q_INVOKABLE void upload();
    Q_INVOKABLE void copyText();
    // Whether a download of the typed code may go on to its confirmation; an empty code shows
    // "Download failed" instead.
    Q_INVOKABLE bool checkCode(const QString &code);
    // The download after its confirmation.
    Q_INVOKABLE void download(const QString &code);

signals:
    void codeTextChanged();
    void uploadingChanged();
    void downloadingChanged();
    // A short message for the snack bar.
    void notice(const QString &text);
    // An upload or a download has ended (or was refused).
    void uploadFinished();
    void downloadFinished();

private:
    QCoro::Task<> sendDataAsync(qint64 now);
    QCoro::Task<> downloadListenedAsync(QString code);

    void setUploading(bool on);
    void setDownloading(bool on);
    void setCodeText(const QString &text);

    SqlManager *m_sql = nullptr;
    QString m_codeText;
    bool m_uploading = false;
    bool m_downloading = false;
    std::function<qint64()> m_clock;
};

} // namespace orv
