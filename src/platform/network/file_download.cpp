/*
 * Downloads an address straight into a file, within a size limit, and reports progress on the way.
 * start() opens the file before it sends the request; onReadyRead() moves the body over in slices,
 * and onFinished() decides the outcome. A transfer that passes the limit or cannot be written sets
 * a flag and aborts the reply, and onFinished() turns the flag into the error. Whatever the
 * outcome, ended is emitted once and the job then schedules its own deletion.
 */
#include "platform/network/file_download.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <algorithm>

#include "platform/network/http_client.h"
#include "platform/network/stream_thread.h"

namespace orv::http {

namespace {

int statusOf(QNetworkReply *reply)
{
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

// The announced length, or -1; a compressed body is unpacked as it comes, so its length says
// nothing about what is written.
qint64 announcedLength(QNetworkReply *reply)
{
    const QVariant len = reply->header(QNetworkRequest::ContentLengthHeader);
    if (!len.isValid() || !reply->rawHeader("Content-Encoding").isEmpty())
        return -1;
    return len.toLongLong();
}

} // namespace

FileDownloadJob::FileDownloadJob(QUrl url, QString filePath, int timeoutMs, qint64 maxBytes)
    : m_url(std::move(url)), m_path(std::move(filePath)), m_timeoutMs(timeoutMs), m_max(maxBytes), m_file(this)
{}

void FileDownloadJob::start()
{
    adoptIntoStreamThread(this);
    m_file.setFileName(m_path);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        const QString error = QStringLiteral("cannot write %1: %2").arg(m_path, m_file.errorString());
        m_ended = true;
        emit ended(error, 0, false);
        deleteLater();
        return;
    }
    m_reply = streamManager().get(request(m_url, m_timeoutMs));
    // What the file has not taken yet waits here; past it the transfer waits for the reader.
    m_reply->setReadBufferSize(kBufferBytes);
    m_reply->setParent(this);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &FileDownloadJob::onMetaData);
    connect(m_reply, &QNetworkReply::readyRead, this, &FileDownloadJob::onReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &FileDownloadJob::onFinished);
    m_sinceReport.start();
}

bool FileDownloadJob::successStatus() const
{
    const int status = statusOf(m_reply);
    return status >= 200 && status <= 299;
}

void FileDownloadJob::onMetaData()
{
    if (!m_reply || m_tooLarge || !successStatus())
        return;
    const QVariant len = m_reply->header(QNetworkRequest::ContentLengthHeader);
    // An announced length over the limit ends the transfer without waiting for the body. The flag
    // is set before abort(), because the finished signal that follows may reach onFinished() at
    // once.
    if (len.isValid() && len.toLongLong() > m_max) {
        m_tooLarge = true;
        m_reply->abort();
    }
}

void FileDownloadJob::onReadyRead()
{
    if (!m_reply || m_ended || m_tooLarge || m_writeFailed)
        return;
    if (!successStatus()) {
        // An error page is not the file; it is read only so that the reply can end.
        m_reply->skip(m_reply->bytesAvailable());
        return;
    }
    char slice[kSliceBytes];
    while (m_reply && m_reply->bytesAvailable() > 0) {
        const qint64 got = m_reply->read(slice, std::min(m_reply->bytesAvailable(), kSliceBytes));
        if (got <= 0)
            break;
        // Checked before the write, so the file never takes more than m_max bytes: with 90 of 100
        // received, a slice of 20 is refused whole.
        if (m_received + got > m_max) {
            m_tooLarge = true;
            m_reply->abort();
            return;
        }
        if (m_file.write(slice, got) != got) {
            m_writeFailed = true;
            m_reply->abort();
            return;
        }
        m_received += got;
    }
    report(false);
}

void FileDownloadJob::report(bool last)
{
    if (!m_reply || !successStatus() || m_received == m_reported)
        return;
    // Reports keep kProgressGapMs apart, except the last one and the one that reaches the
    // announced length.
    if (!last && m_sinceReport.elapsed() < kProgressGapMs && m_received != announcedLength(m_reply))
        return;
    m_reported = m_received;
    m_sinceReport.restart();
    emit progressed(m_received, announcedLength(m_reply));
}

void FileDownloadJob::onFinished()
{
    QNetworkReply *r = m_reply;
    if (!r || m_ended)
        return;
    // The flags are looked at before the reply's own error, so the message names the cause and not
    // the abort.
    if (m_tooLarge) {
        fail(QString::fromUtf8(ReplySizeBound(m_max).error(m_url).what()), statusOf(r), false);
        return;
    }
    if (m_writeFailed) {
        fail(QStringLiteral("cannot write %1: %2").arg(m_path, m_file.errorString()), statusOf(r), false);
        return;
    }
    try {
        checkReply(r);
    } catch (const HttpError &e) {
        fail(QString::fromUtf8(e.what()), e.status(), e.isNetworkFailure());
        return;
    }
    // Takes what is still buffered when the reply finishes; without it the tail of the file could
    // be lost.
    onReadyRead();
    if (m_tooLarge || m_writeFailed) {
        // The last read may have set a flag; this second pass ends in one of the two branches
        // above, or returns at once if the abort has already ended the job.
        onFinished();
        return;
    }
    // An unknown length (-1) or 0 is not compared. With 1000 announced and 990 received, the
    // download fails as a network failure.
    const qint64 len = announcedLength(r);
    if (len > 0 && m_received != len) {
        fail(
            QStringLiteral("download cut short: %1 of %2 bytes").arg(QString::number(m_received), QString::number(len)),
            statusOf(r), true);
        return;
    }
    // A buffered write may fail only here, so success waits for the flush.
    if (!m_file.flush()) {
        fail(QStringLiteral("cannot write %1: %2").arg(m_path, m_file.errorString()), statusOf(r), false);
        return;
    }
    m_file.close();
    report(true);
    m_ended = true;
    emit ended(QString(), statusOf(r), false);
    deleteLater();
}

// Closes and removes the file before ended goes out, so that a listener is not left with a partial
// one; m_ended keeps a second ending from being emitted.
void FileDownloadJob::fail(const QString &error, int status, bool network)
{
    if (m_ended)
        return;
    m_ended = true;
    m_file.close();
    QFile::remove(m_path);
    emit ended(error, status, network);
    deleteLater();
}

} // namespace orv::http
