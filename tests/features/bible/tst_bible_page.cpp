/*
 * Drives the state objects behind the Bible page, its fullscreen lyric, the picker sheet and the
 * options sheet directly, without drawing a screen. Picking a chapter makes the page read it from
 * the database and hand a queue to the player hub, and the hub's current item in turn decides what
 * the page shows and highlights. The hub and the audio host live for the whole run, while init
 * gives each test a new home. Much of this happens after a call returns, so tests either wait with
 * runSync or poll with the QTRY macros.
 */
#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QtTest>

#include "audio_helpers/page_manager.h"
#include "bible_fixture.h"
#include "common/pref_keys.h"
#include "common/service_locator.h"
#include "fake_service.h"
#include "playback_fixture.h"
#include "features/bible/bible_chapter_queue.h"
#include "features/bible/bible_lyric_fullscreen_state.h"
#include "features/bible/bible_page_state.h"
#include "features/bible/bible_preferences.h"
#include "features/bible/bible_queue_restore.h"
#include "features/bible/bible_options_sheet_state.h"
#include "features/bible/bible_picker_sheet_state.h"
#include "features/bible/services/bible_db_service.h"
#include "generated/l10n.h"
#include "platform/files/preferences.h"
#include "platform/sql/sqlite_db.h"
#include "test_home.h"

using namespace orv;
using orv::test::runSync;
namespace fx = orv::test::bible_fixture;

// The tests share one player hub, so a test that needs a song must start it itself, and one that
// needs silence relies on init.
class TestBiblePage : public QObject
{
    Q_OBJECT
private slots:
    // Runs once, before the first init. The playback fixture must exist before its hub is taken,
    // and the recordings of both versions are served for the whole run because tests only read
    // them.
    void initTestCase()
    {
        m_playback = std::make_unique<test::PlaybackFixture>();
        BibleDbService::registerIn(getIt());
        registerBibleQueueRestore();
        m_pm = m_playback->hub;
        for (const QString v : {"ckjv", "kjv"})
            for (const auto &f : fx::audioFiles(v))
                m_host.addFile(f.path, f.bytes, "audio/wav");
    }

    // The databases of the new home get audio addresses on m_host. The hub outlives the tests, so
    // no song of an earlier one may remain here: the page would follow it, and swipeVelocityRule
    // expects no current song.
    void init() { m_home = fx::freshHome(m_pm, m_host.baseUrl().toString()); }

    // With nothing stored, the page opens the ckjv version at Psalm 23 with font size 18 and audio
    // allowed. hasAudio says that a recording exists; audioMode stays off because nothing has been
    // played yet.
    void firstOpenShowsPsalm23()
    {
        BiblePageState page;
        // Connected before open(), so that a loading phase that starts and ends inside the call is
        // still recorded.
        QSignalSpy loadingChanged(&page, &BiblePageState::isLoadingChanged);
        page.open();
        // Loading until the chapter is read, which a fast worker may have done before open() returns.
        QVERIFY(page.isLoading() || !loadingChanged.isEmpty());
        QTRY_VERIFY(!page.isLoading());
        QCOMPARE(page.currentBook(), QString("诗篇"));
        QCOMPARE(page.currentChapter(), 23);
        QCOMPARE(page.version(), QString("ckjv"));
        QCOMPARE(page.fontSize(), 18.0);
        QVERIFY(page.audioEnabled());
        QVERIFY(!page.isLyricMode());
        QVERIFY(!page.audioMode());
        QCOMPARE(page.errorKind(), BiblePageState::ErrorKind::None);
        QCOMPARE(page.verses()->rowCount(), 6);
        QVERIFY(page.hasAudio());
        // The lyric text is LRC: a start time in minutes, seconds and hundredths, then the verse
        // number and text. The first verse at 00:00.50 therefore starts after 500 ms.
        QCOMPARE(page.lrcText().section('\n', 0, 0), QString("[00:00.50] 1 耶和华是我的牧者，我必不致缺乏。"));
    }

    // The font size is held between 14 and 32: 99 becomes 32 and 2 becomes 14, while 20 and 25
    // pass unchanged.
    void storedSettingsAreClampedAndLastReadIsPerVersion_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QVariant>("font");
        QTest::addColumn<bool>("bothKeys");
        QTest::addColumn<QString>("book");
        QTest::addColumn<int>("chapter");
        QTest::addColumn<double>("shownFont");
        QTest::newRow("kjv last read") << "kjv" << QVariant(20.0) << true << "John" << 3 << 20.0;
        // The last-read place needs both the book and the chapter. With only the book stored, John
        // is ignored and the page opens at the default, Psalm 23.
        QTest::newRow("only one key") << "kjv" << QVariant(99.0) << false << "诗篇" << 23 << 32.0;
        QTest::newRow("too small") << "ckjv" << QVariant(2.0) << false << "诗篇" << 23 << 14.0;
        QTest::newRow("as text") << "ckjv" << QVariant("25.0") << false << "诗篇" << 23 << 25.0;
    }
    void storedSettingsAreClampedAndLastReadIsPerVersion()
    {
        QFETCH(QString, version);
        QFETCH(QVariant, font);
        QFETCH(bool, bothKeys);
        QFETCH(QString, book);
        QFETCH(int, chapter);
        QFETCH(double, shownFont);
        Preferences &prefs = Preferences::instance();
        prefs.setString("bibleVersion", version);
        // A font size may be stored as a number or as text. The text "25.0" has to load as 25, so
        // the stored type is chosen from the type of the row's value.
        if (font.typeId() == QMetaType::QString)
            prefs.setString("bibleFontSize", font.toString());
        else
            prefs.setDouble("bibleFontSize", font.toDouble());
        prefs.setString(PrefKey::bibleLastBook("kjv"), "John");
        if (bothKeys)
            prefs.setInt(PrefKey::bibleLastChapter("kjv"), 3);
        // The state is created and opened after the settings are written, since this test checks
        // what opening makes of stored values.
        BiblePageState page;
        runSync(page.openAsync());
        QCOMPARE(page.currentBook(), book);
        QCOMPARE(page.currentChapter(), chapter);
        QCOMPARE(page.fontSize(), shownFont);
        // The fullscreen lyric reads the stored size the same way.
        BibleLyricFullscreenState fullscreen;
        runSync(fullscreen.openAsync(nullptr));
        QCOMPARE(fullscreen.fontSize(), shownFont);
    }

    // The spies are connected after openAsync has finished, so signals from the first load are not
    // counted.
    void eachPropertyNotifiesOnlyItsOwnChange()
    {
        BiblePageState page;
        runSync(page.openAsync());
        QSignalSpy lyric(&page, &BiblePageState::isLyricModeChanged);
        QSignalSpy highlight(&page, &BiblePageState::highlightIndexChanged);
        QSignalSpy title(&page, &BiblePageState::playerTitleChanged);
        QSignalSpy book(&page, &BiblePageState::currentBookChanged);
        QSignalSpy font(&page, &BiblePageState::fontSizeChanged);
        QSignalSpy loading(&page, &BiblePageState::isLoadingChanged);
        page.toggleLyricMode();
        QCOMPARE(lyric.count(), 1);
        QVERIFY(page.isLyricMode());
        // Verse rows count from 0 while titles count from 1, so tapping row 2 gives "诗篇 23:3".
        page.tapVerse(2);
        QCOMPARE(highlight.count(), 1);
        QCOMPARE(title.count(), 1);
        QCOMPARE(page.playerTitle(), QString("诗篇 23:3"));
        page.tapVerse(2); // the same verse again changes nothing
        QCOMPARE(highlight.count(), 1);
        // Applies the values the page already has. This must be a complete no-op: a needless
        // reload would show the loading indicator and could disturb playback.
        runSync(page.applyOptionsAsync(page.version(), page.fontSize(), page.audioEnabled(), false));
        QCOMPARE(font.count(), 0);
        QCOMPARE(book.count(), 0);
        QCOMPARE(loading.count(), 0);
        QCOMPARE(lyric.count(), 1);
    }

    // Queue ids are the book number * 1000 + the chapter, so John 2 is 43 * 1000 + 2 = 43002. The
    // queue holds the book's chapters that have a recording address, not just the picked one;
    // Psalm 24 has an empty address and is left out.
    void pickedChapterStartsTheBooksRecordedChapters_data()
    {
        QTest::addColumn<QString>("book");
        QTest::addColumn<int>("chapter");
        QTest::addColumn<QStringList>("queued");
        QTest::newRow("john 2") << "约翰福音" << 2 << QStringList{"43001", "43002", "43003"};
        QTest::newRow("psalm 23, 24 has no address") << "诗篇" << 23 << QStringList{"19022", "19023"};
    }
    void pickedChapterStartsTheBooksRecordedChapters()
    {
        QFETCH(QString, book);
        QFETCH(int, chapter);
        QFETCH(QStringList, queued);
        BiblePageState page;
        runSync(page.openAsync());
        runSync(page.selectChapterAsync(book, chapter));
        // Reads the queue again on each call. QTRY_COMPARE evaluates its expression repeatedly, so
        // a list taken once would stay at its first content and never match.
        const auto ids = [this] {
            QStringList out;
            for (const QVariant &item : m_pm->queue())
                out << item.toMap().value("id").toString();
            return out;
        };
        QTRY_COMPARE(ids(), queued);
        // The queue starts at the book's first recorded chapter, but the current song must be the
        // picked one, for example the second item for John 2.
        QTRY_COMPARE(m_pm->currentSong().value("number").toString(), QString::number(chapter));
        const QVariantMap current = m_pm->currentSong();
        QCOMPARE(current.value("category").toString(), QString("bible"));
        QCOMPARE(current.value("book").toString(), book);
        // The playlist name carries the version. followsThePlayingItemsBookAndVersion relies on
        // such items to open the page in the version being played.
        QCOMPARE(current.value("playlist").toString(), QString("bible-ckjv"));
        QCOMPARE(current.value("title").toString(), QString("%1 %2").arg(book).arg(chapter));
        QTRY_VERIFY(page.audioMode());
        // Picking a chapter also stores it as the last-read place, under keys that end in the
        // version, so each version keeps its own place.
        QCOMPARE(Preferences::instance().getString("bible_last_book_ckjv"), std::optional<QString>(book));
        QCOMPARE(Preferences::instance().getInt("bible_last_chapter_ckjv"), std::optional<qint64>(chapter));
    }

    // Checks the field names and types that the player and the page read from a queue item. The id
    // is 19 * 1000 + 23 = 19023, and the chapter number also stands alone in "number".
    void queueItemShape()
    {
        const QVariantMap m =
            BibleChapterQueue::item("kjv", "Psalms", 19, 23, "http://a/x.wav", "Reader", "http://a/cover.png");
        QCOMPARE(m.value("id").toLongLong(), 19023);
        QCOMPARE(m.value("title").toString(), QString("Psalms 23"));
        QCOMPARE(m.value("album").toString(), QString("Psalms"));
        QCOMPARE(m.value("number").toString(), QString("23"));
        QCOMPARE(m.value("category").toString(), QString("bible"));
        QCOMPARE(m.value("playlist").toString(), QString("bible-kjv"));
        QCOMPARE(m.value("artUri").toString(), QString("http://a/cover.png"));
        QCOMPARE(m.value("lyric1").toString(), QString());
    }

    // The lit row is the last verse whose start is not after the position. At the exact start of
    // verse 3 that is row 2, one millisecond earlier it is row 1. Before the first start, row 0 is
    // lit rather than none, and past the end the last row stays.
    void highlightFollowsThePosition_data()
    {
        QTest::addColumn<qint64>("positionMs");
        QTest::addColumn<int>("row");
        QTest::newRow("before the first verse") << qint64(0) << 0;
        QTest::newRow("on a verse start") << fx::verseStartMs(3) << 2;
        QTest::newRow("just before it") << fx::verseStartMs(3) - 1 << 1;
        QTest::newRow("past the last") << qint64(600000) << 5;
    }
    void highlightFollowsThePosition()
    {
        QFETCH(qint64, positionMs);
        QFETCH(int, row);
        BiblePageState page;
        runSync(page.openAsync());
        runSync(page.selectChapterAsync("约翰福音", 1));
        QTRY_COMPARE(m_pm->currentSong().value("id").toString(), QString("43001"));
        // Paused so that the running player does not move the position between the manual update
        // and the comparisons.
        m_pm->pause();
        page.updateVerseHighlight(positionMs);
        QCOMPARE(page.highlightIndex(), row);
        QCOMPARE(page.playerTitle(), QString("约翰福音 1:%1").arg(row + 1));
    }

    // Revelation 22: verses 1 to 4 timed, 5 and 6 not. Verse 4 stays lit to the end of the
    // recording; the list never lights an untimed verse after it.
    void untimedLastVersesNeverTakeTheHighlight_data()
    {
        QTest::addColumn<qint64>("positionMs");
        QTest::addColumn<int>("row");
        QTest::newRow("third verse") << fx::verseStartMs(3) + 100 << 2;
        QTest::newRow("fourth verse starts") << fx::verseStartMs(4) << 3;
        // An untimed verse reads as start 0. Taking simply the last row whose start is not after
        // the position would therefore choose row 5 here, because 0 is before any position; the
        // untimed rows have to be skipped.
        QTest::newRow("where the fifth would start") << fx::verseStartMs(5) + 100 << 3;
        QTest::newRow("near the end") << qint64(fx::kChapterSeconds * 1000) - 200 << 3;
    }
    void untimedLastVersesNeverTakeTheHighlight()
    {
        QFETCH(qint64, positionMs);
        QFETCH(int, row);
        BiblePageState page;
        runSync(page.openAsync());
        runSync(page.selectChapterAsync("启示录", 22));
        QTRY_COMPARE(m_pm->currentSong().value("id").toString(), QString("66022"));
        m_pm->pause();
        page.updateVerseHighlight(positionMs);
        QCOMPARE(page.highlightIndex(), row);
    }

    // A tap on the last timed verse plays from it and keeps it lit while it plays.
    void aTapOnTheLastTimedVerseKeepsItLit()
    {
        BiblePageState page;
        runSync(page.openAsync());
        // Playback has to be running and the page in audio mode before the tap, so that the tap
        // seeks in the recording and does not merely move the highlight.
        runSync(page.selectChapterAsync("启示录", 22));
        QTRY_COMPARE(m_pm->currentSong().value("id").toString(), QString("66022"));
        QTRY_VERIFY(page.audioMode());
        QList<int> lit;
        // Records every row that is lit, even briefly. A check of the final row alone would miss a
        // jump to row 4 or 5 that is corrected a moment later.
        connect(&page, &BiblePageState::highlightIndexChanged, &page, [&] { lit << page.highlightIndex(); });
        page.tapVerse(3);
        // The player reports its position in microseconds while the fixture gives milliseconds,
        // hence the factor 1000. The wait ends 300000 µs, or 0.3 s, after the start of verse 4,
        // and its long timeout leaves room for real playback.
        QTRY_VERIFY_WITH_TIMEOUT(m_pm->isPlaying() && m_pm->progress().current > fx::verseStartMs(4) * 1000 + 300000,
                                 20000);
        m_pm->pause();
        QCOMPARE(page.highlightIndex(), 3);
        QVERIFY2(!lit.contains(4) && !lit.contains(5), qPrintable(QString::number(lit.size())));
    }

    // The limit is exclusive: a speed of exactly 300 in either direction keeps the chapter. A
    // positive speed goes to the previous chapter, a negative one to the next. John 2 is the start
    // because it has a neighbour on both sides.
    void swipeVelocityRule_data()
    {
        QTest::addColumn<double>("velocity");
        QTest::addColumn<int>("chapter");
        QTest::newRow("300 keeps") << 300.0 << 2;
        QTest::newRow("-300 keeps") << -300.0 << 2;
        QTest::newRow("301 previous") << 301.0 << 1;
        QTest::newRow("-301 next") << -301.0 << 3;
    }
    void swipeVelocityRule()
    {
        QFETCH(double, velocity);
        QFETCH(int, chapter);
        // Stored before the page opens. With audio off, changing the chapter must load text
        // without starting the player, which the last line checks.
        Preferences::instance().setBool("bibleAudioEnabled", false);
        BiblePageState page;
        runSync(page.openAsync());
        runSync(page.selectChapterAsync("约翰福音", 2));
        page.swipeEnded(velocity);
        // For a swipe that is too slow, the check comes at once: no load may have begun. The other
        // rows have to wait because swipeEnded returns before the new chapter is read.
        if (chapter == 2) {
            QCOMPARE(page.currentChapter(), 2);
            QVERIFY(!page.isLoading());
        } else {
            QTRY_COMPARE(page.currentChapter(), chapter);
            QTRY_VERIFY(!page.isLoading());
            // currentChapter is the place the page has moved to, loadedChapter the one whose
            // verses it holds. Both must agree once loading ends.
            QCOMPARE(page.loadedChapter(), chapter);
            QCOMPARE(Preferences::instance().getInt("bible_last_chapter_ckjv"), std::optional<qint64>(chapter));
        }
        QVERIFY(!m_pm->hasCurrentSong()); // audio switched off: nothing plays
    }

    // Direction 1 is forward and -1 is back. An empty expected text means that there is no
    // neighbour, at the first and the last chapter of the Bible.
    void adjacentChapters_data()
    {
        QTest::addColumn<QString>("book");
        QTest::addColumn<int>("chapter");
        QTest::addColumn<int>("direction");
        QTest::addColumn<QString>("expected");
        QTest::newRow("first of the Bible") << "创世记" << 1 << -1 << "";
        QTest::newRow("last of the Bible") << "启示录" << 22 << 1 << "";
        QTest::newRow("within a book") << "约翰福音" << 3 << 1 << "约翰福音 4";
        // Crossing to another book follows the book list of the database, which holds four books
        // here, so Revelation comes directly after John. John's chapter total of 21 sets the
        // boundary, not the chapters that have text.
        QTest::newRow("into the next book") << "约翰福音" << 21 << 1 << "启示录 1";
        QTest::newRow("back to the previous book's last") << "约翰福音" << 1 << -1 << "诗篇 150";
        // A book that is not in the list is treated as the first one while its chapter is kept:
        // chapter 5 of "Nobody", one forward, gives Genesis 6.
        QTest::newRow("unknown book stands on the first") << "Nobody" << 5 << 1 << "创世记 6";
    }
    void adjacentChapters()
    {
        QFETCH(QString, book);
        QFETCH(int, chapter);
        QFETCH(int, direction);
        QFETCH(QString, expected);
        Preferences::instance().setBool("bibleAudioEnabled", false);
        BiblePageState page;
        runSync(page.openAsync());
        runSync(page.selectChapterAsync(book, chapter));
        const auto next = runSync(page.resolveAdjacentChapter(direction));
        // An empty optional becomes a null QString, which compares equal to the empty text of the
        // rows.
        QCOMPARE(next ? QString("%1 %2").arg(next->first).arg(next->second) : QString(), expected);
    }

    // copyVerse takes a row counted from 0, puts the reference and the text on the clipboard,
    // returns the same string and signals once, so the screen can confirm the copy.
    void longPressCopiesTheVerse()
    {
        BiblePageState page;
        runSync(page.openAsync());
        QSignalSpy copied(&page, &BiblePageState::copied);
        const QString text = page.copyVerse(0);
        QCOMPARE(text, QString("「诗篇 23:1」耶和华是我的牧者，我必不致缺乏。"));
        QCOMPARE(QGuiApplication::clipboard()->text(), text);
        QCOMPARE(copied.count(), 1);
    }

    // Both loads are started before either is awaited, so their reads may finish in any order. The
    // result of the older request must be dropped even if it arrives last; otherwise the page
    // would show chapter 1 under the title of chapter 2.
    void theNewerLoadWins()
    {
        Preferences::instance().setBool("bibleAudioEnabled", false);
        BiblePageState page;
        runSync(page.openAsync());
        auto first = page.selectChapterAsync("创世记", 1);
        auto second = page.selectChapterAsync("创世记", 2);
        runSync(std::move(first));
        runSync(std::move(second));
        QCOMPARE(page.loadedChapter(), 2);
        // The verse text is checked as well as the number, since a late result could replace the
        // verses and leave the number right. The arguments are book 1, chapter 2, verse 1.
        QCOMPARE(page.chapter().verses.first().verseText, fx::verseText("ckjv", 1, 2, 1));
    }

    void followsThePlayingItemsBookAndVersion()
    {
        // Queues John 1 to 3 as another screen could have done. Index 2 starts the third item, so
        // the page opened afterwards has to show John 3.
        QVariantList items;
        for (int ch : {1, 2, 3})
            items << BibleChapterQueue::item("kjv", "John", 43, ch,
                                             m_host.baseUrl().toString() + fx::audioPath("kjv", 43, ch), "", "");
        runSync(m_pm->loadPlaylistAndSet(items, 2));
        QTRY_COMPARE(m_pm->currentSong().value("id").toString(), QString("43003"));
        BiblePageState page; // the stored version is ckjv, the playing one kjv
        runSync(page.openAsync());
        QCOMPARE(page.version(), QString("kjv"));
        QCOMPARE(page.currentBook(), QString("John"));
        QCOMPARE(page.currentChapter(), 3);
        QVERIFY(page.isPlayingBible());
        QVERIFY(page.audioMode());

        // The queue moves on: the page follows without a loading indicator.
        runSync(m_pm->loadPlaylistAndSet(items, 0));
        QTRY_COMPARE(page.loadedChapter(), 1);
        QCOMPARE(page.currentChapter(), 1);
        // Following the player also updates the last-read place, under the playing version and not
        // under the stored one.
        QCOMPARE(Preferences::instance().getInt("bible_last_chapter_kjv"), std::optional<qint64>(1));
    }

    // Once the file is written, the test makes no further call to the page. The page has to notice
    // the new database by itself, hence the longer wait of 10 seconds.
    void missingDatabaseSaysSoAndReloadsWhenItArrives()
    {
        QFile::remove(BibleDbService::filePath("ckjv"));
        BiblePageState page;
        runSync(page.openAsync());
        // An absent database is reported through errorKind and errorText; openAsync itself
        // completes normally and loading ends.
        QCOMPARE(page.errorKind(), BiblePageState::ErrorKind::Unavailable); // no download runs
        QCOMPARE(page.errorText(), S::of().noBibleData());
        QVERIFY(!page.isLoading());
        fx::writeDatabase(BibleDbService::filePath("ckjv"), "ckjv", "http://a");
        QTRY_COMPARE_WITH_TIMEOUT(page.verses()->rowCount(), 6, 10000);
        QCOMPARE(page.errorKind(), BiblePageState::ErrorKind::None);
    }

    // A recording belongs to the version it was queued from, so switching the version has to clear
    // the player. A change of font size alone must leave the chapter where it is.
    void optionsSwitchingVersionStopsBiblePlayback()
    {
        BiblePageState page;
        runSync(page.openAsync());
        runSync(page.selectChapterAsync("约翰福音", 1));
        QTRY_VERIFY(m_pm->hasCurrentSong());
        runSync(page.applyOptionsAsync("kjv", 18, true, false));
        QVERIFY(!m_pm->hasCurrentSong());
        QVERIFY(!page.isPlayingBible());
        QCOMPARE(page.currentBook(), QString("Genesis")); // kjv never read: its first chapter
        QCOMPARE(page.currentChapter(), 1);

        // Only the font: nothing reloads, nothing stops.
        runSync(page.applyOptionsAsync("kjv", 40, true, false));
        // The same limits apply here as to stored settings: 40 is cut to 32.
        QCOMPARE(page.fontSize(), 32.0);
        QCOMPARE(page.currentBook(), QString("Genesis"));
    }

    void pickerSelection()
    {
        BiblePickerSheetState picker;
        runSync(picker.openAsync("kjv", "诗篇", 23)); // a name of the other language
        // The book name is not in the kjv list, so the picker selects the first book but keeps
        // chapter 23, which fits the 50 chapters of Genesis.
        QCOMPARE(picker.selectedBook(), QString("Genesis"));
        QCOMPARE(picker.selectedChapter(), 23);
        QCOMPARE(picker.totalChapters(), 50);
        QCOMPARE(picker.oldTestamentBooks(), (QStringList{"Genesis", "Psalms"}));
        QCOMPARE(picker.newTestamentBooks(), (QStringList{"John", "Revelation"}));
        picker.selectBook("John");
        QCOMPARE(picker.totalChapters(), 21);
        // Choosing another book sets the chapter back to 1. A kept chapter could lie past the end
        // of the new book: 23 is more than the 21 chapters of John.
        QCOMPARE(picker.selectedChapter(), 1);
        QSignalSpy selected(&picker, &BiblePickerSheetState::selected);
        QSignalSpy close(&picker, &BiblePickerSheetState::closeRequested);
        // Choosing a chapter completes the selection: book and chapter are reported once, and the
        // sheet asks to be closed.
        picker.selectChapter(3);
        QCOMPARE(selected.count(), 1);
        QCOMPARE(selected.first().at(0).toString(), QString("John"));
        QCOMPARE(selected.first().at(1).toInt(), 3);
        QCOMPARE(close.count(), 1);

        // Without a database the picker must still finish loading and show that it has no books,
        // instead of throwing or waiting forever.
        QFile::remove(BibleDbService::filePath("ckjv"));
        BiblePickerSheetState empty;
        runSync(empty.openAsync("ckjv", "诗篇", 23));
        QVERIFY(!empty.loading());
        QVERIFY(!empty.hasBooks());
    }

    // Each choice is written to Preferences and reported at once; there is no separate save step.
    // Version, committed font size and audio switch make three reports.
    void optionsSaveEveryChangeAndRedownload()
    {
        // A separate host for this test, so the fault set further down does not reach the audio
        // files that the other tests share.
        test::FakeService host;
        host.addFile("/db/bible-kjv.db", fx::databaseBytes("kjv", "http://new"));
        Preferences::instance().setString("kjvBibleUrl", host.baseUrl().toString() + "/db/bible-kjv.db");
        BibleOptionsSheetState sheet;
        sheet.open("ckjv", 50, true);
        QCOMPARE(sheet.fontSize(), 32.0);
        QSignalSpy reported(&sheet, &BibleOptionsSheetState::optionsChanged);
        sheet.chooseVersion("kjv");
        // Moving the slider calls the preview, which changes only what is shown; the commit below
        // stores and reports the size.
        sheet.previewFontSize(20);
        QCOMPARE(reported.count(), 1); // the preview reports nothing
        sheet.commitFontSize(20);
        sheet.setAudio(false);
        QCOMPARE(reported.count(), 3);
        Preferences &prefs = Preferences::instance();
        QCOMPARE(prefs.getString("bibleVersion"), std::optional<QString>("kjv"));
        QCOMPARE(prefs.getDouble("bibleFontSize"), std::optional<double>(20.0));
        QCOMPARE(prefs.getBool("bibleAudioEnabled"), std::optional<bool>(false));

        // Downloads the version chosen in the sheet, which is now kjv although the sheet was
        // opened with ckjv.
        runSync(sheet.redownloadAsync());
        QVERIFY(!sheet.downloading());
        QCOMPARE(sheet.downloadStatus(), S::of().downloadComplete());
        QCOMPARE(reported.count(), 4);
        // The fourth argument of the signal is true after a finished re-download. It lets the page
        // reload although version, font size and audio are unchanged.
        QVERIFY(reported.last().at(3).toBool());

        // The second attempt receives a cut body for the same path. It must show the failure text,
        // send no further report and leave the Bible from the first download in place.
        host.setFault("/db/bible-kjv.db", test::FakeService::Fault::CutBody);
        runSync(sheet.redownloadAsync());
        QVERIFY(sheet.downloadStatus().startsWith(S::of().downloadFailed()));
        QCOMPARE(reported.count(), 4);
        QCOMPARE(runSync(getIt().get<BibleDbService>().getBooks("kjv")).size(), 4); // still readable
    }

    // The status line of a failed re-download: the failure text, then the error as every
    // screen words it.
    void redownloadFailureLines_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("why");
        QTest::newRow("an address that is no database")
            << "http://127.0.0.1:9/bible.sqlite" << QString::fromUtf8("Exception: 下载地址无效，请重启 App 后重试");
        QTest::newRow("nothing answers") << "http://127.0.0.1:9/bible-kjv.db"
                                         << QString::fromUtf8("连接故障请稍后再试");
    }
    void redownloadFailureLines()
    {
        QFETCH(QString, address);
        QFETCH(QString, why);
        // The expected lines are Chinese, so the language is loaded before the sheet produces any
        // text.
        S::load("zh");
        Preferences::instance().setString("kjvBibleUrl", address);
        BibleOptionsSheetState sheet;
        sheet.open("kjv", 20, true);
        runSync(sheet.redownloadAsync());
        const QString status = sheet.downloadStatus();
        // English is restored before the checks. A failed check returns from the test at once, and
        // a restore placed after it would be skipped, leaving the later tests in Chinese.
        S::load("en");
        QVERIFY(!sheet.downloading());
        QCOMPARE(status, QString::fromUtf8("下载失败：") + why);
    }

private:
    // Members are destroyed in reverse order, so the audio host goes first, then the playback
    // fixture, and the home last.
    std::unique_ptr<test::TestHome> m_home;
    std::unique_ptr<test::PlaybackFixture> m_playback;
    test::FakeService m_host;
    // Borrowed from m_playback in initTestCase and not owned here; it is usable only while that
    // fixture lives.
    PageManager *m_pm = nullptr;
};

// Creates a full GUI application, because the clipboard used in longPressCopiesTheVerse needs a
// QGuiApplication.
QTEST_MAIN(TestBiblePage)
#include "tst_bible_page.moc"
