/*
 * Rebuilds the player's queue of Bible recordings from a saved playback row. One test calls
 * bibleQueueForSavedItem() directly to see which chapters and start index it finds; the others
 * pass a whole row to restoreLastQueue() and read the outcome from the player. The player fixture
 * and audio host last for the whole class, while init() gives each test a new home, so a test that
 * needs a Bible database writes it first.
 */
#include <QtTest>

#include "audio_helpers/page_manager.h"
#include "audio_helpers/queue_restore.h"
#include "bible_fixture.h"
#include "common/service_locator.h"
#include "fake_service.h"
#include "playback_fixture.h"
#include "features/bible/bible_queue_restore.h"
#include "features/bible/services/bible_db_service.h"
#include "platform/files/preferences.h"
#include "platform/sql/sqlite_db.h"
#include "test_home.h"

using namespace orv;
using orv::test::runSync;
namespace fx = orv::test::bible_fixture;

namespace {

// The time is text in seconds. The list name is "bible-" plus the version, the same name the
// rebuilt queue items carry as their playlist.
SqlRows savedRow(qint64 id, const QString &time, const QString &list)
{
    return {SqlRow{{"id", id},
                   {"time", time},
                   {"playingList", list},
                   {"repeatState", "RepeatState.off"},
                   {"shuffleMode", "false"}}};
}

} // namespace

class TestBibleRestore : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        m_playback = std::make_unique<test::PlaybackFixture>();
        BibleDbService::registerIn(getIt());
        registerBibleQueueRestore();
        m_pm = m_playback->hub;
        for (const auto &f : fx::audioFiles("kjv"))
            m_host.addFile(f.path, f.bytes, "audio/wav");
    }

    void init()
    {
        // Playback stops and the databases close before the home is replaced, so neither is still
        // at work on the previous test's files.
        runSync(m_pm->stop());
        runSync(SqliteDatabase::closeAll());
        m_home = std::make_unique<test::TestHome>();
        Preferences::resetInstance();
        Preferences::instance().setString("bibleArtist", "Reader");
        Preferences::instance().setString("bibleImg", "http://img/cover.png");
    }

    void queueOfTheSavedBook()
    {
        fx::writeDatabase(BibleDbService::filePath("kjv"), "kjv", m_host.baseUrl().toString());
        // The ids fit book * 1000 + chapter: 19023 is book 19, chapter 23, and 77001 below asks
        // for book 77.
        const auto queue = runSync(bibleQueueForSavedItem("kjv", 19023));
        QVERIFY(queue);
        QCOMPARE(queue->items.size(), 2); // Psalms 22 and 23; 24 has no recording address
        QCOMPARE(queue->index, 1);
        const QVariantMap item = queue->items.at(1).toMap();
        QCOMPARE(item.value("id").toLongLong(), 19023);
        QCOMPARE(item.value("title").toString(), QString("Psalms 23"));
        QCOMPARE(item.value("artist").toString(), QString("Reader"));
        QCOMPARE(item.value("artUri").toString(), QString("http://img/cover.png"));
        QCOMPARE(item.value("playlist").toString(), QString("bible-kjv"));
        // A saved chapter that is no longer there starts at the book's first recording.
        QCOMPARE(runSync(bibleQueueForSavedItem("kjv", 19099))->index, 0);
        QVERIFY(!runSync(bibleQueueForSavedItem("kjv", 77001))); // no such book
    }

    void restoresAtTheChapterAndSecondPaused()
    {
        fx::writeDatabase(BibleDbService::filePath("kjv"), "kjv", m_host.baseUrl().toString());
        runSync(restoreLastQueue(savedRow(19023, "7", "bible-kjv")));
        QTRY_COMPARE(m_pm->currentSong().value("id").toString(), QString("19023"));
        QCOMPARE(m_pm->queue().size(), 2);
        // The saved "7" is seconds and progress counts microseconds, so 7 * 1000000 is the least
        // position accepted.
        QTRY_VERIFY(m_pm->progress().current >= 7000000);
        QVERIFY(!m_pm->isPlaying());
    }

    void nothingWhenTheFileIsMissing()
    {
        // No writeDatabase() call comes first, so the row names a Bible that has no file in this
        // test's home.
        runSync(restoreLastQueue(savedRow(19023, "7", "bible-kjv")));
        // The restore has done its reads: nothing was handed to the player.
        QVERIFY(!m_pm->hasCurrentSong());
    }

private:
    std::unique_ptr<test::TestHome> m_home;
    std::unique_ptr<test::PlaybackFixture> m_playback;
    test::FakeService m_host;
    PageManager *m_pm = nullptr;
};

QTEST_MAIN(TestBibleRestore)
#include "tst_bible_restore.moc"
