#pragma once

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

// Bible databases for the Bible reader, its picker and its search, written where the Bible
// service finds them. All verse texts are invented.
namespace orv::test::bible_reader_fixture {

struct Book
{
    int number = 0;
    QString name;
    QVariant totalChapters; // null: the row has no chapter count
    // Chapter → its verse texts, verse 1 first.
    QMap<int, QStringList> chapters;
};

// verse id = book number * 1000000 + chapter * 1000 + verse (ascending in Bible order).
qint64 verseId(int bookNumber, int chapter, int verse);
// Writes a Bible database (books, verses, empty audio time stamps) to path.
void writeBible(const QString &path, const QList<Book> &books);
// n generated verse texts of a chapter.
QStringList verses(const QString &book, int chapter, int count);

// The reader's Bible: 创世记 (1, 50 chapters: 1, 2 with 176 verses, 3, 4 and 50), 约翰福音 (43,
// 21 chapters: 1, 3 with 20 verses, 5 and 21) and 犹大书 (65, no chapter count: 1); ten
// verses where no other count is given.
QList<Book> readerBooks();
// Writes the reader's Bible as the version's file in the documents folder.
void installReaderBible(const QString &version = QStringLiteral("ckjv"));
// A cross-reference database of (verse id, block id) pairs at the path the reading data uses.
void installCrossrefs(const QList<QPair<qint64, qint64>> &pairs);

// A generated whole Bible: 66 books, 1,189 chapters, 31,102 verses; the word kFrequentWord in
// about one verse of twelve, kRareWord in a handful.
inline const QString kFrequentWord = QStringLiteral("光明");
inline const QString kRareWord = QStringLiteral("橄榄枝");
void writeFullBible(const QString &path);

} // namespace orv::test::bible_reader_fixture
