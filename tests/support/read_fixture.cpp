/*
 * Writes the SQLite databases the reading tests run against: messages split into numbered blocks
 * with an optional full-text index, verse-to-block cross references, and two chapters of a Bible
 * book. Small message sets are described as rows in memory and then written, while the large one
 * is generated straight into its file from a seeded random source. Rows go in within one
 * transaction per database. Message, block and verse ids are set explicitly, so a cross reference
 * can name rows that live in other databases.
 */
#include "read_fixture.h"

#include <QRandomGenerator>

#include "fixture_db.h"

namespace orv::test::read_fixture {

namespace {

// Control character 31 (U+001F), placed inside some blocks below where one part of the text ends
// and the next begins.
constexpr QChar US(31);

void createMessageSchema(FixtureDb &db, Tokenizer tokenizer)
{
    // date_code is unique, so two messages with the same code cannot both be inserted.
    db.exec(QStringLiteral("CREATE TABLE sermons(sermon_id INTEGER PRIMARY KEY, date_code TEXT UNIQUE, "
                           "title TEXT, date_text TEXT, sort_date TEXT, location TEXT, block_count INTEGER)"));
    db.exec(QStringLiteral("CREATE TABLE blocks(block_id INTEGER PRIMARY KEY, sermon_id INTEGER, "
                           "block_number INTEGER, block_text TEXT)"));
    // The index stores no text of its own but refers to blocks through block_id, so rows inserted
    // there do not reach it by themselves. Trigram indexes every run of three characters;
    // unicode61 indexes words, and takes unbroken Chinese text between punctuation marks as a
    // single one. With None the table does not exist at all.
    if (tokenizer != Tokenizer::None)
        db.exec(QStringLiteral("CREATE VIRTUAL TABLE blocks_fts USING fts5(block_text, content='blocks', "
                               "content_rowid='block_id', tokenize='%1')")
                    .arg(tokenizer == Tokenizer::Trigram ? QStringLiteral("trigram") : QStringLiteral("unicode61")));
}

void fillMessages(FixtureDb &db, const MessageDb &m, Tokenizer tokenizer)
{
    createMessageSchema(db, tokenizer);
    // One transaction for all rows; otherwise SQLite would commit each insert on its own, which is
    // far slower.
    db.exec(QStringLiteral("BEGIN"));
    // Block ids run on across messages, while block_number restarts at 1 in each. Starting at 101
    // with two blocks per message, the second message gets ids 103 and 104, numbered 1 and 2.
    qint64 blockId = m.firstBlockId;
    for (const SermonRow &s : m.sermons) {
        db.insert("INSERT INTO sermons VALUES(?,?,?,?,?,?,?)",
                  {s.sermonId, s.dateCode, s.title, s.dateText, s.sortDate, s.location, qint64(s.blocks.size())});
        for (int b = 0; b < s.blocks.size(); ++b)
            db.insert("INSERT INTO blocks VALUES(?,?,?,?)", {blockId++, s.sermonId, qint64(b + 1), s.blocks.at(b)});
    }
    // FTS5's command to build the index anew from the content table. Nothing else fills it, so it
    // has to follow the last block insert.
    if (tokenizer != Tokenizer::None)
        db.exec(QStringLiteral("INSERT INTO blocks_fts(blocks_fts) VALUES('rebuild')"));
    db.exec(QStringLiteral("COMMIT"));
}

} // namespace

QByteArray messageDatabaseBytes(const MessageDb &db, Tokenizer tokenizer)
{
    // The database object lives only inside the callback, so it is gone before fixtureBytes()
    // carries on.
    return fixtureBytes([&](const QString &path) { writeMessageDatabase(path, db, tokenizer); });
}

void writeMessageDatabase(const QString &path, const MessageDb &m, Tokenizer tokenizer)
{
    FixtureDb db(path);
    fillMessages(db, m, tokenizer);
}

MessageDb zhMessages()
{
    const QString longBlock =
        QStringLiteral("起初在青石镇的小礼堂里，众人安静坐下，听讲员慢慢读出今天的经文。") + US
        + QStringLiteral("他说父差遣独生子来到世上，不是要定世人的罪，乃是要叫世人因他得救。")
        + QStringLiteral("\n这一段话我们要一句一句地看，看它怎样说到爱，怎样说到光，怎样说到信的人不被定罪，")
        + QStringLiteral("也看它怎样说到那不信的人已经被定罪了，因为他不信神独一的名。");
    MessageDb m;
    // The phrase 独生子 stands twice in the first block and once in the long one. The third block and
    // the first block of message 2 hold only 生子, which is too short to form a trigram. Message 3
    // has an invalid QVariant as its sort date. Changing these texts changes which blocks a search
    // can find.
    m.sermons = {
        {1,
         QStringLiteral("20010101"),
         QStringLiteral("青石镇的清晨"),
         QStringLiteral("2001年1月1日"),
         QStringLiteral("2001-01-01"),
         QStringLiteral("青石镇"),
         {QStringLiteral("独生子，独生子。"), longBlock, QStringLiteral("他们在这里出生子女，又在这里老去。")}},
        {2,
         QStringLiteral("20020202"),
         QStringLiteral("白桦林的午后"),
         QStringLiteral("2002年2月2日"),
         QStringLiteral("2002-02-02"),
         QStringLiteral("白桦林"),
         {QStringLiteral("撒拉年老生子，众人都惊奇。"),
          QStringLiteral("第一行\n\n第二行") + US + QStringLiteral("另一部分\n末一行")}},
        {3,
         QStringLiteral("20030303"),
         QStringLiteral("无名小站"),
         QStringLiteral("2003年3月3日"),
         QVariant(),
         QStringLiteral("无名站"),
         {QStringLiteral("今天只说平安。")}},
    };
    return m;
}

MessageDb enMessages()
{
    MessageDb m;
    m.firstBlockId = 101;
    // "Living water" is in capitals in the first message and in lower case in the second, so only
    // a search that ignores case finds both. The first message's other block has "water" alone,
    // and the last block puts 独生子 into the English set.
    m.sermons = {
        {1,
         QStringLiteral("61-0101"),
         QStringLiteral("The Quiet Harbor"),
         QStringLiteral("Jan 1, 1961"),
         QStringLiteral("1961-01-01"),
         QStringLiteral("Harborview"),
         {QStringLiteral("He spoke of LIVING WATER that never runs dry."),
          QStringLiteral("A cup of water was given to the traveller.")}},
        {2,
         QStringLiteral("62-0202"),
         QStringLiteral("Stones by the River"),
         QStringLiteral("Feb 2, 1962"),
         QStringLiteral("1962-02-02"),
         QStringLiteral("Millbrook"),
         {QStringLiteral("Come to the living water, all who are thirsty."),
          QStringLiteral("在这里说中文独生子的事。")}},
    };
    return m;
}

QByteArray crossrefsBytes(const QList<QPair<qint64, qint64>> &pairs)
{
    return fixtureBytes([&](const QString &path) {
        FixtureDb db(path);
        db.exec(QStringLiteral("CREATE TABLE crossrefs(id INTEGER PRIMARY KEY, verse_id INTEGER, block_id INTEGER)"));
        db.exec(QStringLiteral("BEGIN"));
        // Each pair is verse id, then block id. The row's own id is left to SQLite, and a pair
        // given twice makes two rows.
        for (const auto &p : pairs)
            db.insert("INSERT INTO crossrefs(verse_id, block_id) VALUES(?,?)", {p.first, p.second});
        db.exec(QStringLiteral("COMMIT"));
    });
}

QString bibleBook(const QString &version)
{
    // The match is exact and case-sensitive: any version other than "kjv" gets the Chinese name,
    // and bibleBytes() picks its verse language by the same test.
    return version == QLatin1String("kjv") ? QStringLiteral("John") : QStringLiteral("约翰福音");
}

qint64 verseId(int chapter, int verse)
{
    // Book 43 counts in millions, the chapter in thousands and the verse in the rest, so chapter 3
    // verse 16 is 43003016. Ids stay distinct as long as verses are below 1000.
    return 43000000 + qint64(chapter) * 1000 + verse;
}

QByteArray bibleBytes(const QString &version)
{
    const bool zh = version != QLatin1String("kjv");
    return fixtureBytes([&](const QString &path) {
        FixtureDb db(path);
        db.exec(
            QStringLiteral("CREATE TABLE bible_books(book_number INTEGER, book_name TEXT, total_chapters INTEGER)"));
        db.exec(QStringLiteral("CREATE TABLE bible_verses(id INTEGER PRIMARY KEY, book_name TEXT, chapter INTEGER, "
                               "verse INTEGER, verse_text TEXT)"));
        // Left empty, so a query on it finds no rows instead of failing on a missing table.
        db.exec(QStringLiteral("CREATE TABLE bible_audio_timestamps(book_number INTEGER, chapter INTEGER, "
                               "audio_url TEXT, timestamps TEXT)"));
        db.exec(QStringLiteral("BEGIN"));
        db.insert("INSERT INTO bible_books VALUES(?,?,?)", {qint64(43), bibleBook(version), qint64(21)});
        // The book row lists 21 chapters, but only these two get verses: ids 43003001 to 43003020
        // and 43004001 to 43004005.
        const QList<QPair<int, int>> chapters = {{3, 20}, {4, 5}};
        for (const auto &[chapter, count] : chapters) {
            for (int v = 1; v <= count; ++v) {
                // The Chinese text names the chapter first and the English one the verse, hence
                // the swapped arguments.
                const QString text = zh ? QStringLiteral("第%1章第%2节的示例经文。").arg(chapter).arg(v)
                                        : QStringLiteral("Sample verse %1 of chapter %2.").arg(v).arg(chapter);
                db.insert("INSERT INTO bible_verses VALUES(?,?,?,?,?)",
                          {verseId(chapter, v), bibleBook(version), qint64(chapter), qint64(v), text});
            }
        }
        db.exec(QStringLiteral("COMMIT"));
    });
}

void writeLargeMessageDatabase(const QString &path, int sermons, int blocksPerSermon, quint32 seed)
{
    // Everyday words of invented sermons; the phrases searched for are mixed in at known rates.
    static const QStringList words = {
        QStringLiteral("我们"), QStringLiteral("今天"), QStringLiteral("弟兄姊妹"), QStringLiteral("心里"),
        QStringLiteral("相信"), QStringLiteral("道路"), QStringLiteral("生命"),     QStringLiteral("光明"),
        QStringLiteral("河边"), QStringLiteral("小城"), QStringLiteral("早晨"),     QStringLiteral("晚上"),
        QStringLiteral("说话"), QStringLiteral("祷告"), QStringLiteral("盼望"),     QStringLiteral("喜乐"),
        QStringLiteral("平安"), QStringLiteral("忍耐"), QStringLiteral("田地"),     QStringLiteral("种子"),
        QStringLiteral("收成"), QStringLiteral("房屋"), QStringLiteral("朋友"),     QStringLiteral("孩子"),
        QStringLiteral("老人"), QStringLiteral("旅途"), QStringLiteral("山谷"),     QStringLiteral("泉水"),
        QStringLiteral("面包"), QStringLiteral("灯台"), QStringLiteral("门口"),     QStringLiteral("书卷"),
        QStringLiteral("歌声"), QStringLiteral("安静"), QStringLiteral("等候"),     QStringLiteral("明白"),
        QStringLiteral("记得"), QStringLiteral("看见"), QStringLiteral("听见"),     QStringLiteral("走过"),
        QStringLiteral("的"),   QStringLiteral("了"),   QStringLiteral("是"),       QStringLiteral("在"),
        QStringLiteral("和"),   QStringLiteral("又"),   QStringLiteral("就"),       QStringLiteral("都"),
    };
    static const QStringList marks = {QStringLiteral("，"), QStringLiteral("。"), QStringLiteral("；"),
                                      QStringLiteral("！")};
    // The same seed and sizes give the same texts. Every draw advances the sequence, so adding,
    // removing or reordering one changes all the text after it.
    QRandomGenerator rng(seed);
    FixtureDb db(path);
    createMessageSchema(db, Tokenizer::Trigram);
    db.exec(QStringLiteral("BEGIN"));
    qint64 blockId = 1;
    for (int s = 0; s < sermons; ++s) {
        // One message a month: s = 13 gives year 1951, month 2 and day 14, so the code is
        // 19510214. No year and month pair repeats, which keeps date_code unique, and the day
        // stops at 28, so it exists in every month.
        const int year = 1950 + s / 12;
        const int month = s % 12 + 1;
        const QString code = QStringLiteral("%1%2%3")
                                 .arg(year)
                                 .arg(month, 2, 10, QLatin1Char('0'))
                                 .arg(s % 28 + 1, 2, 10, QLatin1Char('0'));
        db.insert("INSERT INTO sermons VALUES(?,?,?,?,?,?,?)",
                  {qint64(s + 1), code, QStringLiteral("示例讲道第%1篇").arg(s + 1),
                   QStringLiteral("%1年%2月").arg(year).arg(month),
                   QStringLiteral("%1-%2-%3")
                       .arg(year)
                       .arg(month, 2, 10, QLatin1Char('0'))
                       .arg(s % 28 + 1, 2, 10, QLatin1Char('0')),
                   QStringLiteral("示例堂%1").arg(s % 9 + 1), qint64(blocksPerSermon)});
        for (int b = 0; b < blocksPerSermon; ++b) {
            QString text;
            // Between 60 and 139 characters. The last word or mark may overshoot this, and the
            // phrases below come on top.
            const int target = 60 + int(rng.bounded(80));
            while (text.size() < target) {
                text += words.at(int(rng.bounded(quint32(words.size()))));
                // On average one word in six is followed by a mark and one in forty by a line
                // break.
                if (rng.bounded(6) == 0)
                    text += marks.at(int(rng.bounded(quint32(marks.size()))));
                if (rng.bounded(40) == 0)
                    text += QLatin1Char('\n');
            }
            // About one block in five gets the frequent phrase. The text is never empty here, so
            // there is a valid position to draw, and it lies before the last character.
            if (rng.bounded(5) == 0)
                text.insert(int(rng.bounded(quint32(text.size()))), kFrequentPhrase);
            // Besides the random one in 4000, each block whose id is a multiple of 20011 gets the
            // rare phrase, so 200 messages of 101 blocks contain it whatever the seed. It goes in
            // last and therefore stays in one piece.
            if (rng.bounded(4000) == 0 || blockId % 20011 == 0)
                text.insert(int(rng.bounded(quint32(text.size()))), kRarePhrase);
            // With 100 blocks per message, the third message starts at block id 201.
            db.insert("INSERT INTO blocks VALUES(?,?,?,?)", {blockId++, qint64(s + 1), qint64(b + 1), text});
        }
    }
    db.exec(QStringLiteral("INSERT INTO blocks_fts(blocks_fts) VALUES('rebuild')"));
    db.exec(QStringLiteral("COMMIT"));
}

} // namespace orv::test::read_fixture
