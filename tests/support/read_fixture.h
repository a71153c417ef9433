#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

// Builders for the reading content databases: message text databases (Chinese and English,
// with a trigram, unicode61 or no full-text index), cross references and small Bible files, and
// a generator of large message databases for the benchmark. All text is invented.
namespace orv::test::read_fixture {

enum class Tokenizer { Trigram, Unicode61, None };

struct SermonRow
{
    qint64 sermonId = 0;
    QString dateCode;
    QString title;
    QString dateText;
    QVariant sortDate; // null: the row has no sort date
    QString location;
    // Block texts in order; block numbers count from 1 and block ids follow firstBlockId.
    QStringList blocks;
};

struct MessageDb
{
    QList<SermonRow> sermons;
    qint64 firstBlockId = 1;
};

// The bytes of a message text database.
QByteArray messageDatabaseBytes(const MessageDb &db, Tokenizer tokenizer);
void writeMessageDatabase(const QString &path, const MessageDb &db, Tokenizer tokenizer);

// The small Chinese fixture. Block ids (sermon, block number):
//   1..3 (s1 "20010101", 2001-01-01): 1 "独生子" twice in a short text, 2 a long block (over
//        120 characters) holding "独生子" once, 3 "出生子女" ("生子" without the phrase)
//   4..5 (s2 "20020202", 2002-02-02): 4 "生子" once, 5 text with parts and lines
//   6    (s3 "20030303", 2003-03-03, no sort date): nothing searched for
MessageDb zhMessages();
// The small English fixture: "Living Water" in two blocks, "water" words, block ids from 101.
MessageDb enMessages();

// The bytes of a cross-reference database of (verse id, block id) pairs.
QByteArray crossrefsBytes(const QList<QPair<qint64, qint64>> &pairs);

// A small Bible of the version: the book "约翰福音" ("John" for kjv), chapter 3 with verses
// 1..20 and chapter 4 with verses 1..5; verse id = 43000000 + chapter * 1000 + verse. It has
// the tables the Bible service checks (books, verses, audio time stamps).
QByteArray bibleBytes(const QString &version);
QString bibleBook(const QString &version);
qint64 verseId(int chapter, int verse);

// A message database of sermons × blocks of generated Chinese text, trigram-indexed, written
// to path. Every block is about 60..140 characters; "恩典" is in about a fifth of the blocks,
// kRarePhrase in a handful, kHitlessPhrase in none.
inline const QString kFrequentPhrase = QStringLiteral("神的恩典");
inline const QString kRarePhrase = QStringLiteral("橄榄山上");
inline const QString kHitlessPhrase = QStringLiteral("量子力学");
void writeLargeMessageDatabase(const QString &path, int sermons, int blocksPerSermon, quint32 seed = 7);

} // namespace orv::test::read_fixture
