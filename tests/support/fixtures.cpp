/*
 * Builds test data in memory: JSON catalogs and settings, small SQLite databases and PNG images.
 * The catalog functions call the item functions, which turn paths into addresses under a base, and
 * nothing here serves the files those addresses name. Databases pass through FixtureDb and come
 * back as bytes. One PNG maker uses Qt's encoder, while the other assembles the chunks itself with
 * the checksum helpers.
 */
#include "fixtures.h"

#include "fixture_db.h"

#include <QBuffer>
#include <QImage>

namespace orv::test {

namespace {
// With no base, the address uses the reserved ".invalid" domain, which never resolves, so a stray
// download fails. Otherwise the path replaces the one in base and is not appended to it.
QString under(const QUrl &base, const QString &path)
{
    if (base.isEmpty())
        return QStringLiteral("http://media.invalid") + path;
    QUrl u = base;
    u.setPath(path);
    return u.toString();
}
} // namespace

// Speakers repeat every three ids and places every four, so filters have groups to find: id 7
// gives "Speaker 1" and "Place 3". The media paths come from number, so two items with the same
// number share their files.
QJsonObject messageItem(int id, const QString &number, const QString &title, const QString &year, const QUrl &base)
{
    return QJsonObject{
        {"id", id},
        {"number", number},
        {"title", title},
        {"speaker", QStringLiteral("Speaker %1").arg(id % 3)},
        {"address", QStringLiteral("Place %1").arg(id % 4)},
        {"year", year},
        {"artUri", under(base, QStringLiteral("/art/%1.png").arg(number))},
        {"url", under(base, QStringLiteral("/audio/%1.wav").arg(number))},
        {"lyric1", under(base, QStringLiteral("/lrc/%1.lrc").arg(number))},
        {"lyric2", QString()},
    };
}

// One message a month, twelve a year, so numbers are unique and rise with the id. With firstYear
// 2000, i = 13 gives year 2001 and month 02, hence "20010215" for "en" and "20010201" otherwise,
// with id 14.
QJsonArray messageCatalog(int count, const QString &lang, const QUrl &base, int firstYear)
{
    QJsonArray a;
    for (int i = 0; i < count; ++i) {
        const int year = firstYear + i / 12;
        const QString number = QStringLiteral("%1%2%3")
                                   .arg(year)
                                   .arg(i % 12 + 1, 2, 10, QLatin1Char('0'))
                                   .arg(lang == QLatin1String("en") ? 15 : 1, 2, 10, QLatin1Char('0'));
        const QString title = lang == QLatin1String("en") ? QStringLiteral("Message %1").arg(i + 1)
                                                          : QStringLiteral("信息 %1").arg(i + 1);
        a.append(messageItem(i + 1, number, title, QString::number(year), base));
    }
    return a;
}

// Media paths use the id because numbers repeat between categories, as hymnCatalog() shows with
// ids 1 and 3.
QJsonObject hymnItem(int id, const QString &category, const QString &number, const QString &title, const QString &album,
                     const QUrl &base)
{
    return QJsonObject{
        {"id", id},
        {"category", category},
        {"number", number},
        {"title", title},
        {"artist", QStringLiteral("Choir")},
        {"album", album},
        {"license", QStringLiteral("CC")},
        {"artUri", under(base, QStringLiteral("/art/hymn-%1.png").arg(id))},
        {"url", under(base, QStringLiteral("/audio/hymn-%1.wav").arg(id))},
        {"hymnPic", under(base, QStringLiteral("/pic/hymn-%1.png").arg(id))},
        {"lyric1", under(base, QStringLiteral("/lrc/hymn-%1.lrc").arg(id))},
        {"lyric2", under(base, QStringLiteral("/lrc/hymn-%1-tran.lrc").arg(id))},
    };
}

QJsonArray hymnCatalog(const QUrl &base)
{
    QJsonArray a;
    a.append(hymnItem(1, "hymn-praise", "1", QStringLiteral("赞美之歌"), QStringLiteral("Praise"), base));
    a.append(hymnItem(2, "hymn-praise", "2", QStringLiteral("恩典"), QStringLiteral("Praise"), base));
    a.append(hymnItem(3, "hymn-grace", "1", QStringLiteral("Grace"), QStringLiteral("Grace"), base));
    return a;
}

// After the message version, the arguments come in pairs with the address before the version. They
// are all strings, so a swapped pair would still compile.
QJsonObject settingsObject(const QString &messageVersion, const QString &ckjvUrl, const QString &ckjvVer,
                           const QString &kjvUrl, const QString &kjvVer, const QString &croUrl, const QString &croVer)
{
    return QJsonObject{
        {"aiBaseUrl", "http://agent.invalid"},
        {"agentId", "agent-1"},
        {"messageZhVer", "1.0.0"},
        {"messageZhUrl", "http://db.invalid/message-zh.db"},
        {"messageEnVer", "1.0.1"},
        {"messageEnUrl", "http://db.invalid/message-en.db"},
        {"messageCrossrefsVer", croVer},
        {"messageCrossrefsUrl", croUrl},
        {"bibleImg", "http://img.invalid/bible.png"},
        {"bibleArtist", "Reader"},
        {"message", messageVersion},
        {"ckjvBibleVer", ckjvVer},
        {"ckjvBibleUrl", ckjvUrl},
        {"kjvBibleVer", kjvVer},
        {"kjvBibleUrl", kjvUrl},
    };
}

QByteArray makeSqliteDatabase(const QStringList &statements)
{
    // db is destroyed when the lambda ends, which closes the file before fixtureBytes() reads it.
    // The statements run inside a transaction already, so one that says BEGIN would fail.
    return fixtureBytes([&](const QString &path) {
        FixtureDb db(path);
        // One transaction: a fixture of many rows costs one sync, not one per row.
        db.exec(QStringLiteral("BEGIN"));
        for (const QString &s : statements)
            db.exec(s);
        db.exec(QStringLiteral("COMMIT"));
    });
}

QByteArray makeMarkerDatabase(const QString &marker)
{
    QString escaped = marker;
    // Doubling the quote keeps it inside the SQL literal: "it's" becomes 'it''s'.
    escaped.replace(QLatin1Char('\''), QStringLiteral("''"));
    return makeSqliteDatabase({QStringLiteral("CREATE TABLE marker(v TEXT)"),
                               QStringLiteral("INSERT INTO marker VALUES('%1')").arg(escaped)});
}

namespace {

// The CRC-32 that PNG chunks carry, worked out bit by bit from the low end.
quint32 crc32Of(const QByteArray &bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        crc ^= quint8(c);
        // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the
        // polynomial is mixed in just for a set bit, without a branch.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// PNG stores integers with the highest byte first: 300 becomes 00 00 01 2C.
void appendBigEndian(QByteArray &out, quint32 v)
{
    out.append(char(v >> 24)).append(char(v >> 16)).append(char(v >> 8)).append(char(v));
}

// The length counts the data alone, while the checksum covers the type and the data; swapping the
// two makes a file that decoders reject.
void appendChunk(QByteArray &out, const char *type, const QByteArray &data)
{
    appendBigEndian(out, quint32(data.size()));
    const QByteArray typed = QByteArray(type) + data;
    out.append(typed);
    appendBigEndian(out, crc32Of(typed));
}

} // namespace

QByteArray makePng(int width, int height)
{
    QImage img(width, height, QImage::Format_RGB32);
    img.fill(Qt::darkCyan);
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return png;
}

// Needs no QImage, just a row array of one byte per pixel plus one per row, which packs down to
// very little because it is all zeros.
QByteArray makeBlankPng(int width, int height)
{
    QByteArray header;
    appendBigEndian(header, quint32(width));
    appendBigEndian(header, quint32(height));
    header.append(char(8)).append(char(0)).append(char(0)).append(char(0)).append(char(0)); // 8-bit grey
    // Each row is a filter byte and the row's pixels, all zero; qCompress's zlib stream follows
    // the four bytes of length it puts first.
    const QByteArray rows(qsizetype(height) * (width + 1), '\0');
    const QByteArray data = qCompress(rows, 9).mid(4);
    // The length is given because the signature is raw bytes, not text. IHDR has to come first and
    // IEND last.
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    appendChunk(png, "IHDR", header);
    appendChunk(png, "IDAT", data);
    appendChunk(png, "IEND", {});
    return png;
}

} // namespace orv::test
