#include "view/play/widgets/lyric_file_cache.h"

#include <QCoroFuture>
#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QtConcurrent>

#include "platform/files/file_replace.h"
#include "platform/files/folders.h"
#include "platform/files/partial_files.h"
#include "platform/network/http_client.h"

namespace orv {

namespace {

// The longest name made from a cache file's stem: the translation file's partial download,
// "<stem>-tran.lrc.<serial>.downloading", with the largest serial.
constexpr qsizetype kLongestSuffixBytes = qsizetype(sizeof("-tran.lrc.2147483647.downloading") - 1);
constexpr qsizetype kMaxNameBytes = 255; // what file systems allow for one name, in bytes

bool isPlainNamePart(const QString &s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s) {
        // Separators, a drive colon, and what Windows cannot store in a name.
        if (c == u'/' || c == u'\\' || c == u':' || c == u'<' || c == u'>' || c == u'"' || c == u'|' || c == u'?'
            || c == u'*' || c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    }
    return true;
}

// Category and number form one name in the temporary folder, and only when every name made
// from them (the translation's partial download the longest) stays a plain name that fits a
// file system: a catalog number too long for it would fail the download at every start.
std::optional<QString> cacheFile(const QString &category, const QString &number, const char *ending)
{
    if (!isPlainNamePart(category) || !isPlainNamePart(number))
        return std::nullopt;
    const QString stem = category + u'-' + number;
    if (stem.contains(QLatin1String("..")) || stem.toUtf8().size() + kLongestSuffixBytes > kMaxNameBytes)
        return std::nullopt;
    return QDir(folders::temporaryDir()).filePath(stem + QLatin1String(ending));
}

struct ReadResult
{
    QString text;
    QString error;
};

ReadResult readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {{}, QStringLiteral("cannot open %1: %2").arg(path, f.errorString())};
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return {{}, QStringLiteral("cannot read %1: %2").arg(path, f.errorString())};
    QStringDecoder decode(QStringDecoder::Utf8);
    QString text = decode(bytes);
    if (decode.hasError())
        return {{}, QStringLiteral("%1 is not UTF-8 text").arg(path)};
    return {std::move(text), {}};
}

int g_downloadSerial = 0;

} // namespace

LyricFileCache &LyricFileCache::instance()
{
    static LyricFileCache *cache = new LyricFileCache();
    return *cache;
}

std::optional<QString> LyricFileCache::mainFile(const QString &category, const QString &number)
{
    return cacheFile(category, number, ".lrc");
}

std::optional<QString> LyricFileCache::translationFile(const QString &category, const QString &number)
{
    return cacheFile(category, number, "-tran.lrc");
}

QCoro::Task<QString> LyricFileCache::read(QString path)
{
    QFuture<ReadResult> future = QtConcurrent::run(readFile, path);
    ReadResult r = co_await future;
    if (!r.error.isEmpty())
        throw LyricFileError(r.error.toStdString());
    co_return std::move(r.text);
}

QCoro::Task<> LyricFileCache::download(QString url, QString path)
{
    if (url.isEmpty())
        throw LyricFileError("no lyric address");
    const QUrl address(url);
    http::requireWebAddress(address);
    // A name of its own per download: the tab and a page above it may fetch the same item.
    const QString partial = QStringLiteral("%1.%2.downloading").arg(path, QString::number(++g_downloadSerial));
    const files::PartialFileClaim claim(partial);
    auto fetched = http::download(address, partial, {}, http::kDownloadTimeoutMs, kMaxFileBytes);
    co_await fetched; // removes the partial file itself when it fails
    QString error;
    if (!files::replaceFile(partial, path, &error)) {
        QFile::remove(partial);
        throw LyricFileError(QStringLiteral("cannot store %1: %2").arg(path, error).toStdString());
    }
    emit stored(path);
}

} // namespace orv
