#pragma once

#include <QElapsedTimer>
#include <QFile>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

class QNetworkReply;

namespace orv::http {

// One download into a file, run in the stream thread: the body goes to the file in slices as it
// arrives and the reply buffers at most kBufferBytes, so neither the process's memory nor the GUI
// thread's work grows with the file, however fast or long the peer sends. A body past maxBytes,
// or a length announced past it, ends it as a failure; on any failure the file is removed.
// Steps are reported at most every kProgressGapMs (and the last one always), then the end once;
// the job deletes itself after that.
class FileDownloadJob : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 kBufferBytes = 1024 * 1024;
    static constexpr qint64 kSliceBytes = 64 * 1024;
    static constexpr int kProgressGapMs = 50;

    FileDownloadJob(QUrl url, QString filePath, int timeoutMs, qint64 maxBytes);

    // In the stream thread.
    void start();

signals:
    // total is -1 when the reply announced no length.
    void progressed(qint64 received, qint64 total);
    // error is empty on success; network tells a failure of the transfer itself.
    void ended(const QString &error, int status, bool network);

private:
    bool successStatus() const;
    void onMetaData();
    void onReadyRead();
    void onFinished();
    void report(bool last);
    void fail(const QString &error, int status, bool network);

    QUrl m_url;
    QString m_path;
    int m_timeoutMs;
    qint64 m_max;
    QFile m_file;
    QPointer<QNetworkReply> m_reply;
    qint64 m_received = 0;
    qint64 m_reported = -1;
    QElapsedTimer m_sinceReport;
    bool m_tooLarge = false;
    bool m_writeFailed = false;
    bool m_ended = false;
};

} // namespace orv::http
