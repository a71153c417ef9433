#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

class QQuickItem;

namespace orv {
class PageManager;
}

namespace orv::test {

class TestHome;

// Small Bible databases as the content host delivers them (tables bible_books, bible_verses,
// bible_audio_timestamps), in Chinese ("ckjv") and English ("kjv"), with generated recordings.
//
// Both versions hold four books (numbers 1, 19, 43, 66) with six verses per written chapter:
//   book 1  (50 chapters): chapters 1, 2, 3   audio: 1 (JSON objects), 2 (JSON numbers), 3 none
//   book 19 (150):         chapters 22, 23, 24 audio: 22 (wrapped list), 23 (LRC), 24 empty address
//   book 43 (21):          chapters 1, 2, 3   audio: all three (text fields, objects, numbers)
//   book 66 (22):          chapter 22         audio: 22 (verses 5 and 6 untimed)
// Verse v of a chapter starts at verseStartMs(v) (untimed: 0); each recording lasts
// kChapterSeconds.
namespace bible_fixture {

constexpr double kChapterSeconds = 12.0;
inline qint64 verseStartMs(int verse)
{
    return 500 + qint64(verse - 1) * 1500;
}

struct Book
{
    int number;
    QString name;
    int totalChapters;
};
QList<Book> books(const QString &version);
QString bookName(const QString &version, int bookNumber);
// Chapters that have a recording with an address, in order.
QList<int> audioChapters(int bookNumber);
QString verseText(const QString &version, int bookNumber, int chapter, int verse);

// The recording's path on the host: "/bible/<version>/<book*1000+chapter>.wav".
QString audioPath(const QString &version, int bookNumber, int chapter);

// Writes the version's database to path (replacing any file there). audioBase is the address
// the recordings are served from, e.g. "http://127.0.0.1:PORT".
void writeDatabase(const QString &path, const QString &version, const QString &audioBase);
QByteArray databaseBytes(const QString &version, const QString &audioBase);
// A whole SQLite file made by running the statements (a database that is no Bible).
QByteArray sqliteBytes(const QList<QByteArray> &statements);

struct File
{
    QString path;
    QByteArray bytes;
};
// Every recording of the version, ready to serve.
QList<File> audioFiles(const QString &version);

// Nothing playing, every connection closed, a new home folder holding both versions'
// databases (recordings at audioBase) and fresh preferences.
std::unique_ptr<TestHome> freshHome(PageManager *hub, const QString &audioBase);

// The item named objectName at or below root, shown or not.
QQuickItem *findItem(QQuickItem *root, const QString &objectName);

} // namespace bible_fixture
} // namespace orv::test
