#include "sample_content.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

#include "bible_fixture.h"
#include "fake_listened_sync.h"
#include "fake_service.h"
#include "fixtures.h"
#include "wav_tone.h"

namespace orv::sample {

namespace {

struct Sermon
{
    QString number;
    QString title;
    QString year;
    QString place;
};

const QStringList kZhTitles = {
    QStringLiteral("信心的道路"), QStringLiteral("恩典与真理"), QStringLiteral("生命的粮"),
    QStringLiteral("活水的泉源"), QStringLiteral("得胜的生活"), QStringLiteral("神的应许"),
    QStringLiteral("新造的人"),   QStringLiteral("爱的真谛"),   QStringLiteral("盼望的锚"),
    QStringLiteral("祷告的力量"), QStringLiteral("十字架的道理"), QStringLiteral("天上的国度"),
};
const QStringList kEnTitles = {
    QStringLiteral("The Way of Faith"), QStringLiteral("Grace and Truth"), QStringLiteral("The Bread of Life"),
    QStringLiteral("Living Water"),     QStringLiteral("Overcoming"),      QStringLiteral("The Promise"),
    QStringLiteral("A New Creation"),   QStringLiteral("What Love Is"),    QStringLiteral("Anchor of Hope"),
    QStringLiteral("The Power of Prayer"),
};

QList<Sermon> sermons(const QString &lang)
{
    const QStringList &titles = lang == QLatin1String("en") ? kEnTitles : kZhTitles;
    const QStringList places = lang == QLatin1String("en")
        ? QStringList{QStringLiteral("Maple Hollow"), QStringLiteral("Riverbend"), QStringLiteral("Stonebridge")}
        : QStringList{QStringLiteral("青石镇"), QStringLiteral("白沙镇"), QStringLiteral("望山镇")};
    QList<Sermon> out;
    const int count = lang == QLatin1String("en") ? 24 : 36;
    for (int i = 0; i < count; ++i) {
        const int year = 2019 + i * 5 / count;
        const int month = i % 12 + 1;
        const QString number = QStringLiteral("%1%2%3")
                                   .arg(year % 100, 2, 10, QLatin1Char('0'))
                                   .arg(month, 2, 10, QLatin1Char('0'))
                                   .arg((i * 7) % 28 + 1, 2, 10, QLatin1Char('0'))
            + (lang == QLatin1String("en") ? QStringLiteral("E") : QString());
        out << Sermon{number, titles.at(i % titles.size()) + QStringLiteral(" %1").arg(i / titles.size() + 1),
                      QString::number(year), places.at(i % places.size())};
    }
    return out;
}

QString address(const QUrl &base, const QString &path)
{
    QUrl u = base;
    u.setPath(path);
    return u.toString();
}

QByteArray lrc(const QStringList &lines, double stepSeconds)
{
    QByteArray out;
    for (int i = 0; i < lines.size(); ++i) {
        const double t = 0.5 + i * stepSeconds;
        const int m = int(t) / 60;
        const double s = t - m * 60;
        out += QStringLiteral("[%1:%2]%3\n")
                   .arg(m, 2, 10, QLatin1Char('0'))
                   .arg(s, 5, 'f', 2, QLatin1Char('0'))
                   .arg(lines.at(i))
                   .toUtf8();
    }
    return out;
}

QStringList transcriptLines(const QString &title, const QString &lang, int n)
{
    QStringList l;
    for (int i = 1; i <= n; ++i)
        l << (lang == QLatin1String("en") ? QStringLiteral("%1 — paragraph %2").arg(title).arg(i)
                                          : QStringLiteral("%1 —— 第%2段").arg(title).arg(i));
    return l;
}

QByteArray sermonDatabase(const QString &lang, const QList<Sermon> &list)
{
    QStringList st = {
        QStringLiteral("CREATE TABLE sermons(sermon_id INTEGER PRIMARY KEY, date_code TEXT UNIQUE, title TEXT, "
                       "date_text TEXT, sort_date TEXT, location TEXT, block_count INTEGER)"),
        QStringLiteral("CREATE TABLE blocks(block_id INTEGER PRIMARY KEY, sermon_id INTEGER, block_number INTEGER, "
                       "block_text TEXT)"),
        QStringLiteral("CREATE VIRTUAL TABLE blocks_fts USING fts5(block_text, content='blocks', "
                       "content_rowid='block_id', tokenize='trigram')"),
    };
    int block = 1;
    for (int i = 0; i < list.size(); ++i) {
        const Sermon &s = list.at(i);
        auto q = [](QString t) { return t.replace(QLatin1Char('\''), QStringLiteral("''")); };
        st << QStringLiteral("INSERT INTO sermons VALUES(%1,'%2','%3','%4','%5','%6',4)")
                  .arg(i + 1)
                  .arg(s.number, q(s.title), s.year, s.number, q(s.place));
        const QStringList lines = transcriptLines(s.title, lang, 4);
        for (int b = 0; b < lines.size(); ++b)
            st << QStringLiteral("INSERT INTO blocks VALUES(%1,%2,%3,'%4')").arg(block++).arg(i + 1).arg(b + 1).arg(q(lines.at(b)));
    }
    st << QStringLiteral("INSERT INTO blocks_fts(blocks_fts) VALUES('rebuild')");
    return test::makeSqliteDatabase(st);
}

} // namespace

// A square of blocks that looks like a QR code (it encodes nothing).
static QByteArray contactImage()
{
    const int cells = 25;
    const int cell = 8;
    QImage img(cells * cell, cells * cell, QImage::Format_RGB32);
    img.fill(Qt::white);
    quint32 bits = 0x2545F491u;
    for (int y = 0; y < cells; ++y)
        for (int x = 0; x < cells; ++x) {
            bits ^= bits << 13;
            bits ^= bits >> 17;
            bits ^= bits << 5;
            const bool finder = (x < 7 || x >= cells - 7) && y < 7 ? true : (x < 7 && y >= cells - 7);
            bool dark = bits & 1u;
            if (finder) {
                const int fx = x < 7 ? x : x - (cells - 7);
                const int fy = y < 7 ? y : y - (cells - 7);
                dark = fx == 0 || fx == 6 || fy == 0 || fy == 6 || (fx >= 2 && fx <= 4 && fy >= 2 && fy <= 4);
            }
            if (dark)
                for (int dy = 0; dy < cell; ++dy)
                    for (int dx = 0; dx < cell; ++dx)
                        img.setPixel(x * cell + dx, y * cell + dy, qRgb(20, 20, 20));
        }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    return bytes;
}

void populate(test::FakeService &svc)
{
    const QUrl base = svc.baseUrl();
    const QByteArray tones[] = {test::makeWavTone(30, 440), test::makeWavTone(40, 523),
                                test::makeWavTone(25, 659), test::makeWavTone(35, 392)};
    int toneIndex = 0;
    auto audio = [&](const QString &path) {
        svc.addFile(path, tones[toneIndex++ % 4], "audio/wav");
        return address(base, path);
    };

    // Messages: the same Chinese sermons at 32 and 128 kbps, and an English catalog.
    QJsonArray zh32, zh128, en;
    const QList<Sermon> zhList = sermons(QStringLiteral("zh"));
    const QList<Sermon> enList = sermons(QStringLiteral("en"));
    for (int i = 0; i < zhList.size(); ++i) {
        const Sermon &s = zhList.at(i);
        QJsonObject o{{"id", i + 1}, {"number", s.number}, {"title", s.title}, {"speaker", QStringLiteral("讲员")},
                      {"address", s.place}, {"year", s.year},
                      {"artUri", address(base, QStringLiteral("/art/message.png"))}, {"lyric2", QString()}};
        if (i % 3 != 2) {
            const QString path = QStringLiteral("/lrc/message-zh-%1.lrc").arg(s.number);
            svc.addFile(path, lrc(transcriptLines(s.title, QStringLiteral("zh"), 10), 3.0), "text/plain; charset=utf-8");
            o.insert("lyric1", address(base, path));
        } else {
            o.insert("lyric1", QString());
        }
        o.insert("url", audio(QStringLiteral("/audio/32k/%1.wav").arg(s.number)));
        zh32.append(o);
        o.insert("url", audio(QStringLiteral("/audio/128k/%1.wav").arg(s.number)));
        zh128.append(o);
    }
    for (int i = 0; i < enList.size(); ++i) {
        const Sermon &s = enList.at(i);
        QJsonObject o{{"id", 1000 + i}, {"number", s.number}, {"title", s.title}, {"speaker", QStringLiteral("Speaker")},
                      {"address", s.place}, {"year", s.year},
                      {"artUri", address(base, QStringLiteral("/art/message.png"))}, {"lyric2", QString()},
                      {"url", audio(QStringLiteral("/audio/en/%1.wav").arg(s.number))}};
        const QString path = QStringLiteral("/lrc/message-en-%1.lrc").arg(s.number);
        svc.addFile(path, lrc(transcriptLines(s.title, QStringLiteral("en"), 10), 3.0), "text/plain; charset=utf-8");
        o.insert("lyric1", address(base, path));
        en.append(o);
    }
    svc.setOperation(QStringLiteral("Message.Message.List"), zh32);
    svc.setOperation(QStringLiteral("Message.Message128.List"), zh128);
    svc.setOperation(QStringLiteral("Message.Messageen.List"), en);

    // Hymns in two albums, with lyrics and translations for some.
    QJsonArray hymns;
    const struct { const char *category; const char *album; QStringList titles; } albums[] = {
        {"hymn-praise", "赞美诗选", {QStringLiteral("晨星之歌"), QStringLiteral("溪水长流"), QStringLiteral("山间小路"),
                                     QStringLiteral("灯台之光"), QStringLiteral("麦田的歌"), QStringLiteral("远方的钟声")}},
        {"hymn-grace", "Songs of Grace", {QStringLiteral("Morning Star"), QStringLiteral("Quiet Harbour"),
                                          QStringLiteral("The Long Road Home"), QStringLiteral("Lanterns"),
                                          QStringLiteral("Over the Meadow")}},
    };
    int id = 1;
    for (const auto &a : albums) {
        for (int n = 0; n < a.titles.size(); ++n, ++id) {
            const QString title = a.titles.at(n);
            QJsonObject h{{"id", id}, {"category", QString::fromUtf8(a.category)}, {"number", QString::number(n + 1)},
                          {"title", title}, {"artist", QStringLiteral("Choir")}, {"album", QString::fromUtf8(a.album)},
                          {"license", QStringLiteral("Public domain")},
                          {"artUri", address(base, QStringLiteral("/art/hymn.png"))},
                          {"url", audio(QStringLiteral("/audio/hymn/%1.wav").arg(id))},
                          {"hymnPic", address(base, QStringLiteral("/pic/hymn-%1.png").arg(id))}};
            QStringList lines;
            QStringList translation;
            for (int l = 1; l <= 8; ++l) {
                lines << QStringLiteral("%1 (%2)").arg(title).arg(l);
                translation << QStringLiteral("Line %1 of %2").arg(l).arg(title);
            }
            const QString main = QStringLiteral("/lrc/hymn-%1.lrc").arg(id);
            svc.addFile(main, lrc(lines, 3.5), "text/plain; charset=utf-8");
            h.insert("lyric1", address(base, main));
            if (n % 2 == 0) {
                const QString tran = QStringLiteral("/lrc/hymn-%1-tran.lrc").arg(id);
                svc.addFile(tran, lrc(translation, 3.5), "text/plain; charset=utf-8");
                h.insert("lyric2", address(base, tran));
            } else {
                h.insert("lyric2", QString());
            }
            hymns.append(h);
        }
    }
    svc.setOperation(QStringLiteral("Hymns.Hymns.List"), hymns);

    // Content databases.
    const QString audioBase = base.toString();
    for (const char *v : {"ckjv", "kjv"}) {
        const QString version = QString::fromLatin1(v);
        svc.addFile(QStringLiteral("/db/bible-%1.db").arg(version),
                    test::bible_fixture::databaseBytes(version, audioBase));
        for (const auto &f : test::bible_fixture::audioFiles(version))
            svc.addFile(f.path, f.bytes, "audio/wav");
    }
    svc.addFile(QStringLiteral("/db/message-zh.db"), sermonDatabase(QStringLiteral("zh"), zhList));
    svc.addFile(QStringLiteral("/db/message-en.db"), sermonDatabase(QStringLiteral("en"), enList));
    svc.addFile(QStringLiteral("/db/message-crossrefs.db"),
                test::makeSqliteDatabase({QStringLiteral("CREATE TABLE crossrefs(id INTEGER PRIMARY KEY, "
                                                         "verse_id INTEGER, block_id INTEGER)"),
                                          QStringLiteral("INSERT INTO crossrefs(verse_id, block_id) VALUES"
                                                         "(1,1),(2,2),(3,5),(1,9)")}));

    // Images (a 1x1 PNG is enough to show something).
    static const QByteArray png = QByteArray::fromBase64(
        "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR4nGNgYPj/HwADAgH/lUPBaQAAAABJRU5ErkJggg==");
    svc.addFile(QStringLiteral("/art/message.png"), png, "image/png");
    svc.addFile(QStringLiteral("/art/hymn.png"), png, "image/png");
    for (int i = 1; i < id; ++i)
        svc.addFile(QStringLiteral("/pic/hymn-%1.png").arg(i), png, "image/png");

    // The records exchange (kept per code while the service runs) and the about page's contact image.
    test::FakeListenedSync sync(svc);
    svc.addFile(QStringLiteral("/img/contact-qr.png"), contactImage(), "image/png");

    // The settings, every field.
    svc.setOperation(QStringLiteral("Message.Setting.Wechat"),
                     QJsonObject{
                         {"aiBaseUrl", address(base, QStringLiteral("/agent"))},
                         {"agentId", QStringLiteral("sample-agent")},
                         {"messageZhVer", QStringLiteral("1.0.0")},
                         {"messageZhUrl", address(base, QStringLiteral("/db/message-zh.db"))},
                         {"messageEnVer", QStringLiteral("1.0.0")},
                         {"messageEnUrl", address(base, QStringLiteral("/db/message-en.db"))},
                         {"messageCrossrefsVer", QStringLiteral("1.0.0")},
                         {"messageCrossrefsUrl", address(base, QStringLiteral("/db/message-crossrefs.db"))},
                         {"bibleImg", address(base, QStringLiteral("/art/message.png"))},
                         {"bibleArtist", QStringLiteral("Sample Reader")},
                         {"message", QStringLiteral("2024.1")},
                         {"ckjvBibleVer", QStringLiteral("1.0.0")},
                         {"ckjvBibleUrl", address(base, QStringLiteral("/db/bible-ckjv.db"))},
                         {"kjvBibleVer", QStringLiteral("1.0.0")},
                         {"kjvBibleUrl", address(base, QStringLiteral("/db/bible-kjv.db"))},
                     });
}

} // namespace orv::sample
