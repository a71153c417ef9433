/*
 * Makes up the whole sample catalog and registers it with the fake service: JSON lists,
 * transcripts, databases, audio and pictures. sermons() builds one list for each language, and
 * populate() feeds the JSON entries, the transcripts and the message database from it, so numbers,
 * titles and paragraphs agree everywhere. Text comes from indexes and pictures from fixed seeds,
 * so each run gives the same ones. The cross references rest on the number of paragraphs in each
 * sermon. populate() puts the service's address into the entries, so the service has to be
 * listening before it is called.
 */
#include "sample_content.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

#include <algorithm>

#include "bible_fixture.h"
#include "fake_listened_sync.h"
#include "fake_service.h"
#include "read_fixture.h"
#include "wav_tone.h"

namespace orv::sample {

namespace {

// One message, the common source for its list entry, its transcript and its database row. The
// blocks are its paragraphs in order.
struct Sermon
{
    QString number;
    QString title;
    QString year;
    QString place;
    QString dateText;
    QStringList blocks;
};

// Twelve titles for 36 sermons: sermons() goes round the list three times and adds the number of
// the round.
const QStringList kZhTitles = {
    QStringLiteral("信心的道路"), QStringLiteral("恩典与真理"),   QStringLiteral("生命的粮"),
    QStringLiteral("活水的泉源"), QStringLiteral("得胜的生活"),   QStringLiteral("神的应许"),
    QStringLiteral("新造的人"),   QStringLiteral("爱的真谛"),     QStringLiteral("盼望的锚"),
    QStringLiteral("祷告的力量"), QStringLiteral("十字架的道理"), QStringLiteral("天上的国度"),
};
// Ten titles for 24 sermons: two full rounds and four titles of a third.
const QStringList kEnTitles = {
    QStringLiteral("The Way of Faith"),    QStringLiteral("Grace and Truth"), QStringLiteral("The Bread of Life"),
    QStringLiteral("Living Water"),        QStringLiteral("Overcoming"),      QStringLiteral("The Promise"),
    QStringLiteral("A New Creation"),      QStringLiteral("What Love Is"),    QStringLiteral("Anchor of Hope"),
    QStringLiteral("The Power of Prayer"),
};

// Sentences the paragraphs are made of (all invented).
const QStringList kZhSentences = {
    QStringLiteral("那天清晨，小礼堂里坐满了从远近村庄来的人。"),
    QStringLiteral("讲员翻开经文，请大家安静下来，一同思想神的恩典。"),
    QStringLiteral("他说，信心不是一时的激动，而是一步一步地跟随。"),
    QStringLiteral("我们常常在路上疲倦，可是应许从来没有改变。"),
    QStringLiteral("就像溪水绕过石头，仍然向着大海流去。"),
    QStringLiteral("有人问他，怎样才能知道自己走在正路上？"),
    QStringLiteral("他回答说，看那光照在哪里，就往哪里去。"),
    QStringLiteral("爱是恒久忍耐，又有恩慈，这是我们每天要学的功课。"),
    QStringLiteral("祷告的时候，不要只说自己的需要，也要记念别人。"),
    QStringLiteral("这条路虽然窄，走的人却不孤单。"),
};
// sermonBlocks() wraps around by the size of the list, so sentences can be added or removed
// freely, but the list must not be empty.
const QStringList kEnSentences = {
    QStringLiteral("That morning the little hall was full of people from the villages around."),
    QStringLiteral("The speaker opened the scripture and asked everyone to think quietly on grace."),
    QStringLiteral("Faith, he said, is not a passing feeling but a walk taken one step at a time."),
    QStringLiteral("We grow tired on the road, yet the promise has never changed."),
    QStringLiteral("Like a brook that runs around the stones, it still flows on to the sea."),
    QStringLiteral("Someone asked him how a man may know that he walks the right way."),
    QStringLiteral("Look where the light shines, he answered, and go that way."),
    QStringLiteral("Love suffers long and is kind; that is the lesson of every day."),
    QStringLiteral("When you pray, do not speak of your own needs alone; remember the others too."),
    QStringLiteral("The way is narrow, but those who walk it are not alone."),
};

// The first sermon of each language is long enough to scroll through; the others are short.
constexpr int kLongSermonBlocks = 60;
// blockId() counts with these two constants, so changing one moves the paragraphs the cross
// references point to. Those use blocks up to 40 in the first sermon and up to 5 in the others, so
// neither constant may drop below that.
constexpr int kShortSermonBlocks = 8;

// Builds each paragraph from neighbouring sentences, wrapping at the end of the list. The starting
// point moves by 3 with each sermon and by 2 with each paragraph, so neighbours do not read alike.
QStringList sermonBlocks(const QString &lang, int sermon, int count)
{
    const QStringList &sentences = lang == QLatin1String("en") ? kEnSentences : kZhSentences;
    // Chinese sentences follow each other without a space.
    const QString blank = lang == QLatin1String("en") ? QStringLiteral(" ") : QString();
    QStringList blocks;
    for (int b = 0; b < count; ++b) {
        QStringList parts;
        // Gives 2 to 5 sentences. Sermon 1, paragraph 2 has 2 + 3 % 4 = 5, starting at 3 + 4 = 7,
        // so it takes sentences 7, 8, 9, 0 and 1.
        const int n = 2 + (sermon + b) % 4;
        for (int k = 0; k < n; ++k)
            parts << sentences.at((sermon * 3 + b * 2 + k) % sentences.size());
        blocks << parts.join(blank);
    }
    return blocks;
}

// The sermons of a language. Their numbers are date codes whose first two digits are the year
// of the 1900s they were preached in (1958 to 1963), as the library files them.
QList<Sermon> sermons(const QString &lang)
{
    // Any language other than "en" gets the Chinese content.
    const bool en = lang == QLatin1String("en");
    const QStringList &titles = en ? kEnTitles : kZhTitles;
    const QStringList places =
        en ? QStringList{QStringLiteral("Maple Hollow"), QStringLiteral("Riverbend"), QStringLiteral("Stonebridge")}
           : QStringList{QStringLiteral("青石镇"), QStringLiteral("白沙镇"), QStringLiteral("望山镇")};
    static const char *const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    QList<Sermon> out;
    const int count = en ? 24 : 36;
    for (int i = 0; i < count; ++i) {
        // Integer division spreads the sermons evenly over six years. Of 36, the last one (35)
        // gives 35 * 6 / 36 = 5, so 1963.
        const int year = 1958 + i * 6 / count;
        const int month = i % 12 + 1;
        // Gives 1, 8, 15 or 22, days that exist in every month.
        const int day = (i * 7) % 28 + 1;
        // For i = 13 in Chinese the year is 1958 + 78 / 36 = 1960, the month 2 and the day 8, so
        // the number is 600208. Numbers must stay unique within a language because file paths are
        // made from them. The same month returns after 12 sermons, and by then the year has moved
        // on by 2 in Chinese and 3 in English.
        const QString number = QString::number(year % 100) + QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'))
                               + QStringLiteral("%1").arg(day, 2, 10, QLatin1Char('0'))
                               + (en ? QStringLiteral("E") : QString());
        // The three values go into one arg() call, which replaces all the places at once.
        const QString dateText =
            en ? QStringLiteral("%1 %2, %3")
                     .arg(QLatin1String(kMonths[month - 1]), QString::number(day), QString::number(year))
               : QStringLiteral("%1年%2月%3日")
                     .arg(QString::number(year), QString::number(month), QString::number(day));
        // i = 13 in Chinese is the second title in its second round, so it ends in 2.
        const QString title = titles.at(i % titles.size()) + QLatin1Char(' ') + QString::number(i / titles.size() + 1);
        out << Sermon{number,
                      title,
                      QString::number(year),
                      places.at(i % places.size()),
                      dateText,
                      sermonBlocks(lang, i, i == 0 ? kLongSermonBlocks : kShortSermonBlocks)};
    }
    return out;
}

// The path replaces whatever path the base has, so it must start with a slash.
QString address(const QUrl &base, const QString &path)
{
    QUrl u = base;
    u.setPath(path);
    return u.toString();
}

// Writes lines in the LRC form, [mm:ss.cc] and the text, the first at half a second and the rest
// stepSeconds apart. With a step of 3, the tenth line is at 0.5 + 27 = 27.5 seconds and begins
// with [00:27.50].
QByteArray lrc(const QStringList &lines, double stepSeconds)
{
    QByteArray out;
    for (int i = 0; i < lines.size(); ++i) {
        const double t = 0.5 + i * stepSeconds;
        const int m = int(t) / 60;
        // What is left after the full minutes, padded to five places, so 3.5 becomes 03.50.
        const double s = t - m * 60;
        out += (QStringLiteral("[%1:%2]").arg(m, 2, 10, QLatin1Char('0')).arg(s, 5, 'f', 2, QLatin1Char('0'))
                + lines.at(i) + QLatin1Char('\n'))
                   .toUtf8();
    }
    return out;
}

// The transcript a message plays with: its first paragraphs, one line each.
QStringList transcriptLines(const Sermon &s, int n)
{
    // mid() stops at the end of the list: asked for 10, a short sermon gives its 8 paragraphs.
    return s.blocks.mid(0, n);
}

// Row ids run from 1 in the order of the list, the same order blockId() counts in, so the list
// must not be sorted or filtered on the way here.
QByteArray sermonDatabase(const QString &lang, const QList<Sermon> &list)
{
    test::read_fixture::MessageDb db;
    for (int i = 0; i < list.size(); ++i) {
        const Sermon &s = list.at(i);
        db.sermons << test::read_fixture::SermonRow{i + 1, s.number, s.title, s.dateText, s.number, s.place, s.blocks};
    }
    // unicode61 splits words at spaces and punctuation, which suits English. Chinese is written
    // without spaces, so a whole clause would become one word; trigram indexes each run of three
    // characters and finds text inside it.
    return test::read_fixture::messageDatabaseBytes(db, lang == QLatin1String("en")
                                                            ? test::read_fixture::Tokenizer::Unicode61
                                                            : test::read_fixture::Tokenizer::Trigram);
}

// Block ids follow each other over the sermons in order, from 1; the first sermons of both
// languages have the same numbers of blocks, so a block id names a paragraph in either.
qint64 blockId(int sermon, int block)
{
    // The sermon counts from 0 and the block from 1. Sermon 1, block 2 gives 60 + 0 + 2 = 62. A
    // block beyond the sermon's length would name a paragraph of the next sermon.
    return sermon == 0 ? block : kLongSermonBlocks + (sermon - 1) * kShortSermonBlocks + block;
}

// Packs the three numbers into one decimal: book 43, chapter 3, verse 1 becomes 43003001. Chapter
// and verse must stay below 1000 or they run into the digits before them.
qint64 verseId(int book, int chapter, int verse)
{
    return qint64(book) * 1000000 + chapter * 1000 + verse;
}

// Cross references between verses both Bibles hold and paragraphs both message databases hold.
QList<QPair<qint64, qint64>> crossReferences()
{
    // A verse can have several paragraphs: 43001001 leads to blocks 1 and 62. Each verse named
    // here has to be in both Bible fixtures.
    return {
        {verseId(43, 1, 1), blockId(0, 1)},   {verseId(43, 1, 1), blockId(1, 2)},  {verseId(43, 1, 3), blockId(0, 2)},
        {verseId(43, 1, 4), blockId(0, 6)},   {verseId(19, 23, 1), blockId(0, 3)}, {verseId(19, 23, 1), blockId(2, 1)},
        {verseId(19, 23, 4), blockId(0, 12)}, {verseId(1, 1, 1), blockId(0, 5)},   {verseId(1, 1, 3), blockId(3, 4)},
        {verseId(43, 3, 1), blockId(0, 20)},  {verseId(43, 3, 2), blockId(1, 5)},  {verseId(66, 22, 1), blockId(0, 40)},
        {verseId(66, 22, 2), blockId(4, 3)},
    };
}

// Clips the rectangle to the picture, so callers may draw over the edge without setPixel() getting
// a point outside. A width or height of 0 draws nothing.
void fillRect(QImage &img, int x0, int y0, int w, int h, QRgb c)
{
    for (int y = std::max(0, y0); y < std::min(img.height(), y0 + h); ++y)
        for (int x = std::max(0, x0); x < std::min(img.width(), x0 + w); ++x)
            img.setPixel(x, y, c);
}

// A page that looks like a hymn score: staves, bar lines and notes (it sings nothing), drawn
// pixel by pixel so the service needs no GUI.
QByteArray scoreImage(int seed)
{
    const int width = 720;
    const int height = 960;
    QImage img(width, height, QImage::Format_RGB32);
    img.fill(qRgb(252, 250, 244));
    const QRgb ink = qRgb(30, 30, 30);
    // The state of a small xorshift generator, which sets the heights of the notes. Each seed
    // gives its own page, the same on each run. The state must not be 0, or it would stay 0 and
    // all notes would line up.
    quint32 bits = 0x9E3779B9u ^ quint32(seed * 7919);
    for (int system = 0; system < 7; ++system) {
        // Seven staves 124 apart; the last starts at 90 + 6 * 124 = 834 and ends at 874, inside
        // the 960 of the page.
        const int top = 90 + system * 124;
        for (int line = 0; line < 5; ++line)
            fillRect(img, 40, top + line * 10, width - 80, 1, ink);
        // Five lines make four bars. The height of 41 covers the 40 from the first staff line to
        // the last plus that line's own pixel.
        for (int bar = 0; bar <= 4; ++bar)
            fillRect(img, 40 + bar * (width - 80) / 4, top, 2, 41, ink);
        for (int note = 0; note < 16; ++note) {
            bits ^= bits << 13;
            bits ^= bits >> 17;
            bits ^= bits << 5;
            // Shares the width out over the 16 notes; the last stands at 62 + 15 * 610 / 16 = 633,
            // left of the closing bar line at 680.
            const int cx = 62 + note * (width - 110) / 16;
            // Nine heights, 5 pixels apart, which is half the gap between staff lines: notes sit
            // on a line or between two, from the bottom line (0) up to the top one (8).
            const int cy = top + 40 - int(bits % 9) * 5;
            for (int dy = -4; dy <= 4; ++dy)
                for (int dx = -6; dx <= 6; ++dx)
                    if (dx * dx * 16 + dy * dy * 36 <= 576)
                        fillRect(img, cx + dx, cy + dy, 1, 1, ink);
            // The stem rises 30 pixels from the right side of the note's head.
            fillRect(img, cx + 5, cy - 30, 2, 30, ink);
        }
    }
    QByteArray bytes;
    // The buffer writes straight into the byte array, which is declared first and so outlives it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    return bytes;
}

} // namespace

// A square of blocks that looks like a QR code (it encodes nothing).
static QByteArray contactImage()
{
    // 25 cells of 8 pixels make a picture of 200 by 200.
    const int cells = 25;
    const int cell = 8;
    QImage img(cells * cell, cells * cell, QImage::Format_RGB32);
    img.fill(Qt::white);
    // A fixed start for the same kind of generator as in scoreImage(), so the pattern does not
    // change between runs. It must not be 0 here either.
    quint32 bits = 0x2545F491u;
    for (int y = 0; y < cells; ++y)
        for (int x = 0; x < cells; ++x) {
            // The generator steps for each cell, also where the result is then replaced by a
            // corner mark.
            bits ^= bits << 13;
            bits ^= bits >> 17;
            bits ^= bits << 5;
            // True in three corners of 7 by 7 cells: top left, top right and bottom left. The
            // fourth keeps its random cells, as on a real QR code.
            const bool finder = (x < 7 || x >= cells - 7) && y < 7 ? true : (x < 7 && y >= cells - 7);
            bool dark = bits & 1u;
            if (finder) {
                // The place within the corner mark, 0 to 6 both ways. For x = 20 it is 20 - 18 =
                // 2.
                const int fx = x < 7 ? x : x - (cells - 7);
                const int fy = y < 7 ? y : y - (cells - 7);
                // A dark ring one cell wide, a light ring inside it, and a dark middle of 3 by 3.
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

// Registers all content in one pass. Addresses may be handed out before the file behind them is
// added, as with the hymn scores, because clients are answered only once the event loop runs.
void populate(test::FakeService &svc)
{
    // Read once and used for all addresses, so the port must not change afterwards.
    const QUrl base = svc.baseUrl();
    const QByteArray tones[] = {test::makeWavTone(30, 440), test::makeWavTone(40, 523), test::makeWavTone(25, 659),
                                test::makeWavTone(35, 392)};
    // The counter is shared by all calls of audio(), which gives out the four tones in turn. The
    // order of the calls therefore decides which file gets which tone.
    int toneIndex = 0;
    auto audio = [&](const QString &path) {
        svc.addFile(path, tones[toneIndex++ % 4], "audio/wav");
        return address(base, path);
    };

    // Messages: the same Chinese sermons at 32 and 128 kbps, and an English catalog.
    QJsonArray zh32, zh128, en;
    // Built once and used again below for the databases, which keeps list entries and database
    // rows in step.
    const QList<Sermon> zhList = sermons(QStringLiteral("zh"));
    const QList<Sermon> enList = sermons(QStringLiteral("en"));
    for (int i = 0; i < zhList.size(); ++i) {
        const Sermon &s = zhList.at(i);
        QJsonObject o{{"id", i + 1},
                      {"number", s.number},
                      {"title", s.title},
                      {"speaker", QStringLiteral("讲员")},
                      {"address", s.place},
                      {"year", s.year},
                      {"artUri", address(base, QStringLiteral("/art/message.png"))},
                      {"lyric2", QString()}};
        // Every third message has no transcript, so a player can be tried both ways. The lyric1
        // field is set in either case.
        if (i % 3 != 2) {
            const QString path = QStringLiteral("/lrc/message-zh-%1.lrc").arg(s.number);
            svc.addFile(path, lrc(transcriptLines(s, 10), 3.0), "text/plain; charset=utf-8");
            o.insert("lyric1", address(base, path));
        } else {
            o.insert("lyric1", QString());
        }
        // insert() replaces the address in the same object. The entry already appended to zh32 is
        // a copy of its own and keeps the 32k address. The two calls take neighbouring tones, so
        // the two qualities of a message sound different.
        o.insert("url", audio(QStringLiteral("/audio/32k/%1.wav").arg(s.number)));
        zh32.append(o);
        o.insert("url", audio(QStringLiteral("/audio/128k/%1.wav").arg(s.number)));
        zh128.append(o);
    }
    // English ids start at 1000, clear of the Chinese ones, which run from 1 to 36.
    for (int i = 0; i < enList.size(); ++i) {
        const Sermon &s = enList.at(i);
        QJsonObject o{{"id", 1000 + i},
                      {"number", s.number},
                      {"title", s.title},
                      {"speaker", QStringLiteral("Speaker")},
                      {"address", s.place},
                      {"year", s.year},
                      {"artUri", address(base, QStringLiteral("/art/message.png"))},
                      {"lyric2", QString()},
                      {"url", audio(QStringLiteral("/audio/en/%1.wav").arg(s.number))}};
        const QString path = QStringLiteral("/lrc/message-en-%1.lrc").arg(s.number);
        svc.addFile(path, lrc(transcriptLines(s, 10), 3.0), "text/plain; charset=utf-8");
        o.insert("lyric1", address(base, path));
        en.append(o);
    }
    svc.setOperation(QStringLiteral("Message.Message.List"), zh32);
    svc.setOperation(QStringLiteral("Message.Message128.List"), zh128);
    svc.setOperation(QStringLiteral("Message.Messageen.List"), en);

    // Hymns in two albums, with lyrics and translations for some.
    QJsonArray hymns;
    const struct
    {
        const char *category;
        const char *album;
        QStringList titles;
    } albums[] = {
        {"hymn-praise",
         "赞美诗选",
         {QStringLiteral("晨星之歌"), QStringLiteral("溪水长流"), QStringLiteral("山间小路"),
          QStringLiteral("灯台之光"), QStringLiteral("麦田的歌"), QStringLiteral("远方的钟声")}},
        {"hymn-grace",
         "Songs of Grace",
         {QStringLiteral("Morning Star"), QStringLiteral("Quiet Harbour"), QStringLiteral("The Long Road Home"),
          QStringLiteral("Lanterns"), QStringLiteral("Over the Meadow")}},
    };
    // Runs on through both albums while the hymn's number starts again at 1 in each: the first
    // hymn of the second album has id 7 and number 1. Audio, lyrics and pictures are named by this
    // id.
    int id = 1;
    for (const auto &a : albums) {
        for (int n = 0; n < a.titles.size(); ++n, ++id) {
            const QString title = a.titles.at(n);
            QJsonObject h{{"id", id},
                          {"category", QString::fromUtf8(a.category)},
                          {"number", QString::number(n + 1)},
                          {"title", title},
                          {"artist", QStringLiteral("Choir")},
                          {"album", QString::fromUtf8(a.album)},
                          {"license", QStringLiteral("Public domain")},
                          {"artUri", address(base, QStringLiteral("/art/hymn.png"))},
                          {"url", audio(QStringLiteral("/audio/hymn/%1.wav").arg(id))},
                          {"hymnPic", address(base, QStringLiteral("/pic/hymn-%1.png").arg(id))}};
            QStringList lines;
            QStringList translation;
            for (int l = 1; l <= 8; ++l) {
                // Eight numbered lines, 3.5 seconds apart, so the last is at 25 seconds.
                lines << title + QStringLiteral(" (%1)").arg(l);
                translation << QStringLiteral("Line %1 of ").arg(l) + title;
            }
            const QString main = QStringLiteral("/lrc/hymn-%1.lrc").arg(id);
            svc.addFile(main, lrc(lines, 3.5), "text/plain; charset=utf-8");
            h.insert("lyric1", address(base, main));
            // The 1st, 3rd and 5th hymn of each album have a translation. It has the same number
            // of lines and the same step, so its times match the main lyrics.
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
    // Each version gets a database and its audio files. The fixture is given the service's address
    // and chooses the audio paths itself, so they are registered just as it returns them.
    for (const char *v : {"ckjv", "kjv"}) {
        const QString version = QString::fromLatin1(v);
        svc.addFile(QStringLiteral("/db/bible-%1.db").arg(version),
                    test::bible_fixture::databaseBytes(version, audioBase));
        for (const auto &f : test::bible_fixture::audioFiles(version))
            svc.addFile(f.path, f.bytes, "audio/wav");
    }
    // Names ending in zh and en here must match the addresses in the settings reply at the end.
    svc.addFile(QStringLiteral("/db/message-zh.db"), sermonDatabase(QStringLiteral("zh"), zhList));
    svc.addFile(QStringLiteral("/db/message-en.db"), sermonDatabase(QStringLiteral("en"), enList));
    // One file serves both languages, since verse ids and block ids mean the same in either.
    svc.addFile(QStringLiteral("/db/message-crossrefs.db"), test::read_fixture::crossrefsBytes(crossReferences()));

    // Images (a 1x1 PNG is enough to show something).
    static const QByteArray png = QByteArray::fromBase64(
        "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR4nGNgYPj/HwADAgH/lUPBaQAAAABJRU5ErkJggg==");
    svc.addFile(QStringLiteral("/art/message.png"), png, "image/png");
    svc.addFile(QStringLiteral("/art/hymn.png"), png, "image/png");
    // Score pages in three looks, shared out over the hymns.
    const QByteArray scores[] = {scoreImage(1), scoreImage(2), scoreImage(3)};
    // id now stands one past the last hymn, so the loop covers 1 to 11, the numbers used in
    // hymnPic. Hymn 3 takes the first picture, hymn 1 the second.
    for (int i = 1; i < id; ++i)
        svc.addFile(QStringLiteral("/pic/hymn-%1.png").arg(i), scores[i % 3], "image/png");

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
