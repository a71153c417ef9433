/*
 * Writes Bible databases from a list of books held in memory, so a case states just the chapters
 * and verses it needs. writeBible does the writing for both kinds: installReaderBible gives it the
 * small set from readerBooks, writeFullBible a generated one the size of a whole Bible. The
 * install functions ask the program's own path functions where to write, so they follow whatever
 * those return at the time of the call. Cross references go to a separate file as pairs of ids.
 */
#include "bible_reader_fixture.h"

#include "features/bible/services/bible_db_service.h"
#include "features/read/data/read_db_paths.h"
#include "fixture_db.h"

namespace orv::test::bible_reader_fixture {

namespace {

// The audio table gets no rows in this file but has to exist: in SQLite a query on a missing table
// is an error, while an empty table just gives no rows.
void createTables(FixtureDb &db)
{
    db.exec("CREATE TABLE bible_books(book_number INTEGER, book_name TEXT, total_chapters INTEGER)");
    db.exec("CREATE TABLE bible_verses(id INTEGER PRIMARY KEY, book_name TEXT, chapter INTEGER, verse INTEGER, "
            "verse_text TEXT)");
    db.exec("CREATE TABLE bible_audio_timestamps(book_number INTEGER, chapter INTEGER, audio_url TEXT, "
            "timestamps TEXT)");
}

} // namespace

// Chapter 3, verse 16 of book 43 gives 43003016. Chapter and verse must stay below 1000, or ids of
// different places would coincide.
qint64 verseId(int bookNumber, int chapter, int verse)
{
    return qint64(bookNumber) * 1000000 + qint64(chapter) * 1000 + verse;
}

void writeBible(const QString &path, const QList<Book> &books)
{
    FixtureDb db(path);
    createTables(db);
    db.exec("BEGIN");
    for (const Book &b : books) {
        // A missing count is kept as a null value; calling toInt() on it directly would store 0,
        // which is a different case for the reader.
        const QVariant total = b.totalChapters.isNull() ? QVariant() : QVariant(b.totalChapters.toInt());
        db.insert("INSERT INTO bible_books VALUES(?,?,?)", {b.number, b.name, total});
        for (auto it = b.chapters.cbegin(); it != b.chapters.cend(); ++it) {
            // Verse numbers come from the position in the list, starting at 1, so a chapter with
            // an empty list gets no rows.
            for (int v = 1; v <= it.value().size(); ++v)
                db.insert("INSERT INTO bible_verses VALUES(?,?,?,?,?)",
                          {verseId(b.number, it.key(), v), b.name, it.key(), v, it.value().at(v - 1)});
        }
    }
    db.exec("COMMIT");
}

QStringList verses(const QString &book, int chapter, int count)
{
    QStringList out;
    for (int v = 1; v <= count; ++v)
        out << QStringLiteral("%1第%2章第%3节，晨光照在安静的小路上。").arg(book).arg(chapter).arg(v);
    return out;
}

// The chapters leave gaps on purpose of the data: book 43 has 1, 3, 5 and 21 of its 21, so going
// to the next number can land on a chapter without verses.
QList<Book> readerBooks()
{
    const QString gen = QStringLiteral("创世记");
    const QString john = QStringLiteral("约翰福音");
    const QString jude = QStringLiteral("犹大书");
    return {
        Book{1,
             gen,
             50,
             {{1, verses(gen, 1, 10)},
              {2, verses(gen, 2, 176)},
              {3, verses(gen, 3, 10)},
              {4, verses(gen, 4, 10)},
              {50, verses(gen, 50, 10)}}},
        Book{
            43,
            john,
            21,
            {{1, verses(john, 1, 10)}, {3, verses(john, 3, 20)}, {5, verses(john, 5, 10)}, {21, verses(john, 21, 10)}}},
        Book{65, jude, QVariant(), {{1, verses(jude, 1, 5)}}},
    };
}

void installReaderBible(const QString &version)
{
    writeBible(BibleDbService::filePath(version), readerBooks());
}

void installCrossrefs(const QList<QPair<qint64, qint64>> &pairs)
{
    FixtureDb db(ReadDbPaths::crossrefsFile());
    // The inserts below leave out the id, so SQLite numbers the rows itself; nothing in the table
    // forbids the same pair twice.
    db.exec("CREATE TABLE crossrefs(id INTEGER PRIMARY KEY, verse_id INTEGER, block_id INTEGER)");
    db.exec("BEGIN");
    for (const auto &p : pairs)
        db.insert("INSERT INTO crossrefs(verse_id, block_id) VALUES(?,?)", {p.first, p.second});
    db.exec("COMMIT");
}

void writeFullBible(const QString &path)
{
    // Chapters spread evenly over the books and verses over the chapters, to the totals of a
    // whole Bible.
    static const QStringList words = {
        QStringLiteral("我们"), QStringLiteral("道路"), QStringLiteral("生命"), QStringLiteral("河边"),
        QStringLiteral("早晨"), QStringLiteral("平安"), QStringLiteral("田地"), QStringLiteral("种子"),
        QStringLiteral("房屋"), QStringLiteral("旅途"), QStringLiteral("山谷"), QStringLiteral("泉水"),
        QStringLiteral("的"),   QStringLiteral("了"),   QStringLiteral("在"),   QStringLiteral("和"),
    };
    constexpr int kBooks = 66;
    constexpr int kChapters = 1189;
    constexpr int kVerses = 31102;
    QList<Book> books;
    int chapterIndex = 0;
    int verseIndex = 0;
    // A fixed seed and a generator of its own give the same text on each run. The unsigned 32-bit
    // product wraps by definition, and the upper bits are used because the low ones of such a
    // generator repeat in short cycles.
    quint32 seed = 11;
    const auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7fff;
    };
    for (int b = 0; b < kBooks; ++b) {
        // 1189 / 66 is 18 with 1 left over, so the first book gets 19 chapters and the others 18.
        const int chapters = kChapters / kBooks + (b < kChapters % kBooks ? 1 : 0);
        Book book{b + 1, QStringLiteral("书卷%1").arg(b + 1), chapters, {}};
        for (int c = 1; c <= chapters; ++c, ++chapterIndex) {
            // 31102 / 1189 is 26 with 188 left over: the first 188 chapters get 27 verses, the
            // rest 26. Both indexes run on across books, which makes the totals come out exactly.
            const int count = kVerses / kChapters + (chapterIndex < kVerses % kChapters ? 1 : 0);
            QStringList texts;
            for (int v = 1; v <= count; ++v, ++verseIndex) {
                QString t;
                const int n = 10 + int(next() % 12);
                for (int w = 0; w < n; ++w)
                    t += words.at(int(next() % words.size()));
                // Hits verse indexes 5, 17, 29 and so on, 2592 in all. The word list shares no
                // character with either search word, so they occur only where they are inserted.
                if (verseIndex % 12 == 5)
                    t.insert(t.size() / 2, kFrequentWord);
                // Hits indexes 77, 4077 and on to 28077, eight verses. Index 77 also meets the
                // condition above and holds both words.
                if (verseIndex % 4000 == 77)
                    t.insert(t.size() / 3, kRareWord);
                texts << t + QStringLiteral("。");
            }
            book.chapters.insert(c, texts);
        }
        books << book;
    }
    writeBible(path, books);
}

} // namespace orv::test::bible_reader_fixture
