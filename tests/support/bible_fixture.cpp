/*
 * Builds small Bible databases and matching tone recordings for two versions, and sets up a home
 * folder that holds them. The book list, verse texts and recording paths come from one set of
 * functions, so the rows written to a database and the files to be served agree. The caller serves
 * the recordings and passes their address in as audioBase, which is stored inside the rows;
 * freshHome writes both databases into a new home. Time stamps are stored in several shapes,
 * chosen by chapter, so that a reader meets each of them.
 */
#include "bible_fixture.h"

#include "fixture_db.h"
#include "qml_window.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <stdexcept>

#include <QQuickItem>

#include "audio_helpers/page_manager.h"
#include "features/bible/services/bible_db_service.h"
#include "platform/files/preferences.h"
#include "platform/sql/sqlite_db.h"
#include "playback_fixture.h"
#include "test_home.h"
#include "wav_tone.h"

namespace orv::test::bible_fixture {

namespace {

// Any version name other than "kjv" counts as Chinese, so a misspelt one gives Chinese data rather
// than an error.
bool chinese(const QString &version)
{
    return version != QStringLiteral("kjv");
}

// Chapters that get verse rows, fewer than the book's stated total: book 1 claims 50 chapters but
// has verses for three. A number outside the four books gives an empty list.
QList<int> writtenChapters(int book)
{
    switch (book) {
    case 1: return {1, 2, 3};
    case 19: return {22, 23, 24};
    case 43: return {1, 2, 3};
    case 66: return {22};
    }
    return {};
}

constexpr int kVerses = 6;

// The time stamps of a chapter in the form the host happens to use for it.
QString timestampsText(int book, int chapter)
{
    QJsonArray objects, numbers, texts;
    QString lrc;
    for (int v = 1; v <= kVerses; ++v) {
        const qint64 ms = verseStartMs(v);
        objects.append(QJsonObject{{"verse", v}, {"start_ms", ms}});
        numbers.append(ms);
        // Verse number and time are both strings here, so a reader has to convert them.
        texts.append(QJsonObject{{"v", QString::number(v)}, {"time", QString::number(ms)}});
        // LRC tags count in hundredths of a second: verse 3 starts at 3500 ms and becomes
        // "[00:03.50] 3 verse". The division by 10 loses nothing, as the start times are multiples
        // of 500.
        lrc += QStringLiteral("[%1:%2.%3] %4 verse\n")
                   .arg(ms / 60000, 2, 10, QLatin1Char('0'))
                   .arg((ms / 1000) % 60, 2, 10, QLatin1Char('0'))
                   .arg((ms % 1000) / 10, 2, 10, QLatin1Char('0'))
                   .arg(v);
    }
    const auto json = [](const QJsonValue &v) {
        return v.isArray() ? QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact))
                           : QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    };
    // The same number as in the recording's file name: 19022 is chapter 22 of book 19.
    const int id = book * 1000 + chapter;
    switch (id) {
    case 1002:
    // Bare numbers carry no verse number, so the position tells it: the third entry, 3500, belongs
    // to verse 3.
    case 43003: return json(numbers);
    // The list sits under "items" beside a null "verses", so finding the key "verses" is not
    // enough to have a list.
    case 19022: return QStringLiteral("{\"verses\":null,\"items\":%1}").arg(json(objects));
    case 19023: return lrc;
    case 43001: return json(texts);
    case 66022: {
        // The last two verses come without a time stamp.
        QJsonArray timed = objects;
        timed.removeLast();
        timed.removeLast();
        return json(timed);
    }
    default: return json(objects);
    }
}

} // namespace

QList<Book> books(const QString &version)
{
    if (chinese(version))
        return {{1, QStringLiteral("创世记"), 50},
                {19, QStringLiteral("诗篇"), 150},
                {43, QStringLiteral("约翰福音"), 21},
                {66, QStringLiteral("启示录"), 22}};
    return {{1, QStringLiteral("Genesis"), 50},
            {19, QStringLiteral("Psalms"), 150},
            {43, QStringLiteral("John"), 21},
            {66, QStringLiteral("Revelation"), 22}};
}

QString bookName(const QString &version, int bookNumber)
{
    // An unknown book number falls through to an empty name.
    for (const Book &b : books(version))
        if (b.number == bookNumber)
            return b.name;
    return {};
}

// Drives both the time stamp rows in writeDatabase and the tones in audioFiles, so a chapter added
// here gets both. Chapter 24 of book 19 is left out because writeDatabase adds its row separately,
// with an empty address.
QList<int> audioChapters(int bookNumber)
{
    switch (bookNumber) {
    case 1: return {1, 2};
    case 19: return {22, 23};
    case 43: return {1, 2, 3};
    case 66: return {22};
    }
    return {};
}

QString verseText(const QString &version, int bookNumber, int chapter, int verse)
{
    // One verse has its familiar wording; the others name their own place, so a mixed-up verse
    // shows in a failed comparison.
    if (bookNumber == 19 && chapter == 23 && verse == 1)
        return chinese(version) ? QStringLiteral("耶和华是我的牧者，我必不致缺乏。")
                                : QStringLiteral("The LORD is my shepherd; I shall not want.");
    return chinese(version)
               ? QStringLiteral("%1 %2:%3 的经文。").arg(bookName(version, bookNumber)).arg(chapter).arg(verse)
               : QStringLiteral("Text of %1 %2:%3.").arg(bookName(version, bookNumber)).arg(chapter).arg(verse);
}

QString audioPath(const QString &version, int bookNumber, int chapter)
{
    return QStringLiteral("/bible/%1/%2.wav").arg(version).arg(bookNumber * 1000 + chapter);
}

void writeDatabase(const QString &path, const QString &version, const QString &audioBase)
{
    FixtureDb db(path);
    db.exec("CREATE TABLE bible_books(book_number INTEGER, book_name TEXT, total_chapters INTEGER)");
    db.exec("CREATE TABLE bible_verses(id INTEGER PRIMARY KEY, book_name TEXT, chapter INTEGER, "
            "verse INTEGER NOT NULL, verse_text TEXT)");
    db.exec("CREATE TABLE bible_audio_timestamps(book_number INTEGER, chapter INTEGER, "
            "audio_url TEXT, timestamps TEXT)");
    // One transaction for all rows: outside of one, SQLite commits each insert separately, which
    // is much slower.
    db.exec("BEGIN");
    // Stored out of order: readers sort.
    const QList<Book> all = books(version);
    for (auto it = all.crbegin(); it != all.crend(); ++it)
        db.insert("INSERT INTO bible_books VALUES(?,?,?)", {it->number, it->name, it->totalChapters});
    for (const Book &b : all) {
        for (int ch : writtenChapters(b.number)) {
            for (int v = kVerses; v >= 1; --v) {
                // The id is computed from the place, not the insert order: book 43, chapter 3,
                // verse 2 gets 43003002.
                db.insert(
                    "INSERT INTO bible_verses(id, book_name, chapter, verse, verse_text) "
                    "VALUES(?,?,?,?,?)",
                    {qint64(b.number) * 1000000 + ch * 1000 + v, b.name, ch, v, verseText(version, b.number, ch, v)});
            }
        }
        for (int ch : audioChapters(b.number)) {
            // The full address is stored, so a database fits only the host and port it was written
            // for.
            db.insert("INSERT INTO bible_audio_timestamps VALUES(?,?,?,?)",
                      {b.number, ch, audioBase + audioPath(version, b.number, ch), timestampsText(b.number, ch)});
        }
    }
    // A recording row without an address: timed verses, but no audio to play.
    db.insert("INSERT INTO bible_audio_timestamps VALUES(?,?,?,?)", {19, 24, QString(""), timestampsText(19, 24)});
    db.exec("COMMIT");
}

QByteArray databaseBytes(const QString &version, const QString &audioBase)
{
    return fixtureBytes([&](const QString &path) { writeDatabase(path, version, audioBase); });
}

QByteArray sqliteBytes(const QList<QByteArray> &statements)
{
    return fixtureBytes([&](const QString &path) {
        // The database object lives only inside this callback, so it is gone before fixtureBytes
        // carries on.
        FixtureDb db(path);
        for (const QByteArray &sql : statements)
            db.exec(QString::fromUtf8(sql));
    });
}

QList<File> audioFiles(const QString &version)
{
    QList<File> out;
    // Each recording gets its own pitch, 20 Hz above the one before, from 330 Hz for chapter 1 of
    // book 1 to 470 Hz for chapter 22 of book 66.
    int hz = 330;
    for (const Book &b : books(version)) {
        for (int ch : audioChapters(b.number)) {
            out.append({audioPath(version, b.number, ch), makeWavTone(kChapterSeconds, hz, 8000)});
            hz += 20;
        }
    }
    return out;
}

std::unique_ptr<TestHome> freshHome(PageManager *hub, const QString &audioBase)
{
    // Without a hub there is no playback to stop, and the rest runs just the same.
    if (hub) {
        runSync(hub->stop());
        // The end of stop() is not taken as proof; the hub is asked until it has no current song,
        // and a timeout throws rather than letting old playback run into the next case.
        if (!waitUntil([hub] { return !hub->hasCurrentSong(); }))
            throw std::runtime_error("playback did not stop");
    }
    // Connections close before the home changes, so that none stays open on a database of the old
    // one.
    runSync(SqliteDatabase::closeAll());
    auto home = std::make_unique<TestHome>();
    Preferences::resetInstance();
    // The paths are asked for only now, with the new home in place. The caller must keep the
    // returned object for as long as it uses the databases.
    for (const QString v : {"ckjv", "kjv"})
        writeDatabase(BibleDbService::filePath(v), v, audioBase);
    return home;
}

QQuickItem *findItem(QQuickItem *root, const QString &objectName)
{
    return QmlWindow::find(root, objectName);
}

} // namespace orv::test::bible_fixture
