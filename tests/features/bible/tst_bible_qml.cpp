/*
 * Runs the Bible page, its sheets and its full-screen lyric in a test window and checks what is
 * displayed, what is stored in the preferences and what the player holds. One fake HTTP host, one
 * playback fixture and one hand-moved clock serve the whole run, while the preferences and the
 * request log start afresh for each test. A test writes its preferences first, then calls
 * showPage, then clicks, drags or types and waits for the result. Some downloads are held open in
 * m_held until a test or cleanup answers them, which lets a test look at the screens halfway
 * through a download. A test can also fail after its last line, because cleanup checks the QML
 * warnings recorded since init.
 */
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>
#include <QAccessible>
#include <QtTest>

#include "app/app_theme.h"
#include "audio_helpers/page_manager.h"
#include "bible_fixture.h"
#include "line_pitch.h"
#include "common/service_locator.h"
#include "fake_service.h"
#include "features/bible/bible_page_state.h"
#include "features/bible/bible_queue_restore.h"
#include "features/bible/services/bible_db_service.h"
#include "db_helpers/content_files.h"
#include "generated/l10n.h"
#include "platform/async/run_detached.h"
#include "platform/system/fullscreen.h"
#include "platform/files/preferences.h"
#include "platform/sql/sqlite_db.h"
#include "features/bible/bible_options_sheet_state.h"
#include "features/bible/bible_palette.h"
#include "platform/lyrics/lyric_controller.h"
#include "platform/lyrics/lyric_style.h"
#include "playback_fixture.h"
#include "qml_test.h"
#include "widget/modal_pop_guard.h"
#include <QTcpSocket>

// A statically linked QML plugin registers its types only if the executable refers to it, which
// this macro does. Without it the qrc pages could not resolve their own module.
Q_IMPORT_QML_PLUGIN(OrvellaPlugin)

using namespace orv;
using orv::test::runSync;
namespace fx = orv::test::bible_fixture;

namespace {

// Keeps the queue's order, so a comparison checks the order as well as the members. An item
// without an id adds an empty string instead of being skipped, so it still shows up as a
// difference.
QStringList queuedIds(PageManager *pm)
{
    QStringList out;
    for (const QVariant &item : pm->queue())
        out << item.toMap().value("id").toString();
    return out;
}

// The start-up check's download of the version's file, as the start-up task runs it.
QCoro::Task<> startUpDownload(QString url, bool *fetched)
{
    // The url parameter is taken by value because the coroutine is still running after the
    // caller's expression has ended. The target of fetched must live until the download is over,
    // as it is written only then.
    auto t = downloadContentDatabase(url, BibleDbService::defaultFileName("ckjv"));
    *fetched = co_await t;
}

} // namespace

// The Bible screens offscreen, driven by clicks and keys as a user drives them.
class TestBibleQml : public test::QmlTest
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // m_pm is a shortcut to the fixture's hub and is not owned here, so it is usable only
        // while m_playback lives.
        m_playback = std::make_unique<test::PlaybackFixture>();
        m_pm = m_playback->hub;
        BibleDbService::registerIn(getIt());
        registerBibleQueueRestore();
        for (const QString v : {"ckjv", "kjv"})
            for (const auto &f : fx::audioFiles(v))
                m_host.addFile(f.path, f.bytes, "audio/wav");
        // The database contents are built from the host's own base URL, so the host must have its
        // address before this file can be made. releaseHeld builds its body from the same call.
        m_host.addFile(kRemote, fx::databaseBytes("ckjv", m_host.baseUrl().toString()));
        // Back requests are judged on this clock, so the 600 ms window needs no waiting.
        ModalPopGuard::setClock([this] { return m_now; });
        // A held download: answered only when the test releases it.
        m_host.setSocketPrefix("/held/",
                               [this](QTcpSocket *socket, const test::FakeService::Request &) { m_held << socket; });
        // Recording starts once the shared set-up is done. From then on init empties the list and
        // cleanup checks it, which gives each test its own set of warnings.
        recordWarnings();
    }
    void cleanupTestCase()
    {
        // The clock function captured this, so it is taken out before the test object goes away.
        ModalPopGuard::setClock({});
        stopRecording();
    }

    void init()
    {
        // Tests compare exact request counts, such as one GET for a database, so the log must not
        // carry requests over from the test before.
        m_home = fx::freshHome(m_pm, m_host.baseUrl().toString());
        m_host.clearRequests();
        warnings().clear();
    }
    void cleanup()
    {
        // The page goes first, so that no screen is left to react to the late replies. Held
        // sockets are then answered even when a test stopped halfway, or they would still be in
        // the list for the next test. Warnings come last, so that those raised by the two steps
        // before are counted too.
        closeShown();
        releaseHeld();
        checkNoWarnings();
    }

    void wrappedVersesLayOutWithoutWarnings_data()
    {
        QTest::addColumn<double>("fontSize");
        QTest::addColumn<int>("width");
        // Three sizes by two widths give six rows, named like "14 px in 200".
        for (const double size : {14.0, 18.0, 32.0})
            for (const int width : {200, 420})
                QTest::addRow("%g px in %d", size, width) << size << width;
    }
    void wrappedVersesLayOutWithoutWarnings()
    {
        QFETCH(double, fontSize);
        QFETCH(int, width);
        Preferences::instance().setDouble("bibleFontSize", fontSize);
        QVERIFY(showPage(width));
        QCOMPARE(state()->fontSize(), fontSize);
        QQuickItem *list = find("bibleVerseList");
        QTRY_VERIFY(list->property("contentHeight").toReal() > 0);
        // Every verse laid out: each row brought into view in turn. Scrolling to the end and asking
        // "atYEnd" raced with rows still growing as they were laid out.
        QTRY_VERIFY(list->property("count").toInt() > 0);
        const int rows = list->property("count").toInt();
        // There is no comparison in this loop: a layout warning raised by a row is what fails the
        // test, in cleanup. Mode 0 is ListView.Beginning, which puts the row at the top of the
        // view, and processing events lets pending layout run before the next row is asked for.
        for (int row = 0; row < rows; ++row) {
            QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, row), Q_ARG(int, 0));
            QCoreApplication::processEvents();
        }
    }

    // A verse's lines are 1.8 × the size high in either script: a multiple of the size, not of
    // the font's own line spacing (about 1.45 × the size for the Chinese font).
    void verseLinesAreOnePointEightTimesTheSize_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<double>("fontSize");
        for (const char *version : {"ckjv", "kjv"})
            for (const double size : {18.0, 30.0})
                QTest::addRow("%s %g", version, size) << version << size;
    }
    void verseLinesAreOnePointEightTimesTheSize()
    {
        QFETCH(QString, version);
        QFETCH(double, fontSize);
        Preferences::instance().setString("bibleVersion", version);
        Preferences::instance().setDouble("bibleFontSize", fontSize);
        // These keys carry the version in their name, so they place the kjv rows at Psalm 23. The
        // ckjv rows need no such keys, as the fresh home already opens that version at the same
        // psalm.
        Preferences::instance().setString("bible_last_book_kjv", "Psalms");
        Preferences::instance().setInt("bible_last_chapter_kjv", 23);
        QVERIFY(showPage(200)); // narrow: every verse wraps
        QCOMPARE(state()->version(), version);
        QQuickItem *verse = find("bibleVerseText");
        QVERIFY(verse);
        // The pitch between lines can be measured only if there are at least two of them, hence
        // the wait for wrapping first.
        QTRY_VERIFY(test::lineCount(verse) >= 2);
        // At size 18 the pitch must be 32.4, and at size 30 it must be 54. Two lines at size 18
        // come to 64.8, so the item's height is then expected to be 65.
        QCOMPARE(test::linePitch(verse), 1.8 * fontSize);
        // A text's height is laid out on whole pixels.
        QTRY_COMPARE(verse->height(), std::ceil(test::lineCount(verse) * 1.8 * fontSize));
    }

    // With two actions after it (play/pause and options) and one button before, the title still
    // stands on the bar's centre.
    void theTitleStandsOnTheBarsCentre()
    {
        // The song is loaded before the page is shown, so that play/pause can stand beside the
        // options button. With a single action on each side the title could be centred by chance.
        runSync(m_pm->loadPlaylistAndSet({m_playback->toneItem(7, 30, "message-zh", "message-All")}, 0));
        QTRY_VERIFY(m_pm->hasCurrentSong());
        QVERIFY(showPage());
        QTRY_VERIFY(find("biblePlayPause") && find("biblePlayPause")->isVisible());
        QQuickItem *title = find("bibleTitle");
        // Climbs the visual parents until the tool bar is met, matching by class name because the
        // C++ type is private to Qt. If there is no tool bar the loop ends at null and the check
        // below fails.
        QQuickItem *bar = title;
        while (bar && !bar->inherits("QQuickToolBar"))
            bar = bar->parentItem();
        QVERIFY(bar);
        // Signed distance from the title's middle to the bar's middle, in the bar's coordinates.
        // In a bar 420 wide, a title whose middle lies at 212 gives 2. It is worked out anew on
        // each call, so the retrying check sees the layout settle.
        const auto offset = [&] {
            return title->mapToItem(bar, QPointF(title->width() / 2, 0)).x() - bar->width() / 2;
        };
        QTRY_VERIFY2(qAbs(offset()) <= 0.5, qPrintable(QString::number(offset())));
    }

    // The version names are in the sheet's primary colour, and the audio switch stands at its
    // row's end.
    void optionsRowsInThePrimaryColourWithTheSwitchAtTheEnd()
    {
        QVERIFY(showPage());
        QVERIFY(openOptions());
        // The expected colour follows the theme in force, so the comparison holds in light and
        // dark alike.
        BiblePalette palette;
        palette.setIsDark(AppTheme::instance().dark());
        for (const char *version : {"bibleVersion:ckjv", "bibleVersion:kjv"}) {
            QQuickItem *radio = find(version);
            QVERIFY2(radio, version);
            auto *label = radio->property("contentItem").value<QQuickItem *>();
            QVERIFY(label);
            QCOMPARE(label->property("color").value<QColor>(), palette.ink());
        }
        QQuickItem *row = find("bibleAudioSwitch");
        QVERIFY(row);
        auto *indicator = row->property("indicator").value<QQuickItem *>();
        QVERIFY(indicator);
        // The control's right padding is left out of the row, since the switch ends where the
        // padding begins. A row 400 wide with 16 of padding would need its switch to end at 384.
        // Half a pixel is allowed for rounding.
        const double end = row->width() - row->property("rightPadding").toReal();
        QTRY_VERIFY2(qAbs(indicator->x() + indicator->width() - end) <= 0.5,
                     qPrintable(QString("switch ends at %1 of %2").arg(indicator->x() + indicator->width()).arg(end)));
    }

    // Revelation 22 plays, its verses 5 and 6 untimed: the lyric keeps verse 4 lit where the
    // untimed verses would have started, as the verse list does.
    void theLyricNeverLightsTheUntimedLastVerses_data()
    {
        QTest::addColumn<bool>("fullscreen");
        QTest::newRow("on the page") << false;
        QTest::newRow("full screen") << true;
    }
    void theLyricNeverLightsTheUntimedLastVerses()
    {
        QFETCH(bool, fullscreen);
        QVERIFY(showPage());
        runSync(state()->selectChapterAsync("启示录", 22));
        // Ids are the book's number followed by the chapter in three digits: Revelation is book
        // 66, so chapter 22 is 66022, and John 2 is 43002 in the picker test.
        QTRY_COMPARE(m_pm->currentSong().value("id").toString(), QString("66022"));
        // The start plays once its list is loaded: a pause before that step would be undone by it.
        QTRY_VERIFY(m_pm->isPlaying());
        // Paused, so that the position stays where each seek below puts it and cannot run on into
        // another verse while the checks retry.
        m_pm->pause();
        QTRY_VERIFY(!m_pm->isPlaying());
        QTRY_VERIFY(state()->audioMode());
        // Showing the full-screen page replaces m_shown, and state() reads from m_shown.
        // Everything that needs the Bible page's state is therefore done before this point.
        if (fullscreen)
            QVERIFY(show("src/features/bible/BibleLyricFullscreen.qml"));
        else
            state()->toggleLyricMode();
        QQuickItem *view = nullptr;
        QTRY_VERIFY((view = find("bibleLyricView")) && view->isVisible());
        auto *controller = view->property("controller").value<LyricController *>();
        QVERIFY(controller);
        QTRY_COMPARE(controller->lineCount(), 6);
        // Each seek lands 100 ms past the place where a verse starts or would have started. For
        // verses 5 and 6 the controller must still report the start of verse 4 and index 3, since
        // indexes count from 0. The untimed verses are still among the six lines; they just never
        // become active.
        for (const qint64 ms : {fx::verseStartMs(4) + 100, fx::verseStartMs(5) + 100, fx::verseStartMs(6) + 100}) {
            m_pm->seek(double(ms));
            // The player's progress is in microseconds, hence the division by 1000. Waiting for
            // the seek to arrive, within 50 ms, keeps the lyric checks from passing on the
            // position before it.
            QTRY_VERIFY(qAbs(m_pm->progress().current / 1000 - double(ms)) < 50);
            QTRY_COMPARE(controller->position(), fx::verseStartMs(4));
            QCOMPARE(controller->activeIndex(), 3);
        }
        m_pm->seek(double(fx::verseStartMs(3) + 100));
        QTRY_COMPARE(controller->activeIndex(), 2); // earlier verses still follow the position
    }

    void escapeLeavesTheFullscreenLyric_data()
    {
        QTest::addColumn<bool>("wasFullScreen");
        QTest::newRow("a normal window comes back") << false;
        QTest::newRow("a full-screen window stays so") << true;
    }
    void escapeLeavesTheFullscreenLyric()
    {
        QFETCH(bool, wasFullScreen);
        m_window = std::make_unique<QQuickWindow>();
        m_window->resize(420, 800);
        // The window's state is set before the page exists, because that is the state the page has
        // to give back when it leaves.
        wasFullScreen ? m_window->showFullScreen() : m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        // A page held earlier (the message lyric's) counts too: the window returns to its own state.
        // Built inside the window, as the router builds its pages.
        QQmlComponent c(&engine(), QUrl("qrc:/Orvella/src/features/bible/BibleLyricFullscreen.qml"));
        // beginCreate stops before the completion handlers run. The item is given its parent and
        // size in between, so when completeCreate runs those handlers the page already belongs to
        // a window. m_shown takes ownership, which lets cleanup close this page like the others.
        m_shown.reset(qobject_cast<QQuickItem *>(c.beginCreate(engine().rootContext())));
        QVERIFY2(m_shown, qPrintable(c.errorString()));
        m_shown->setParentItem(m_window->contentItem());
        m_shown->setSize(m_window->size());
        c.completeCreate();
        QTRY_COMPARE(FullscreenHolder::holders(m_window.get()), 1);
        QTRY_VERIFY(m_window->windowStates().testFlag(Qt::WindowFullScreen));
        m_window->requestActivate();
        // Key events reach the page's focus handling only in an active window, so Escape is not
        // sent before that.
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        QTest::keyClick(m_window.get(), Qt::Key_Escape);
        QTRY_COMPARE(FullscreenHolder::holders(m_window.get()), 0);
        QCOMPARE(m_window->windowStates().testFlag(Qt::WindowFullScreen), wasFullScreen);
    }

    void openingDuringADownloadOnlyShowsIt()
    {
        // The start-up check is fetching the version's file when the sheet opens.
        const QString held = "/held/bible-ckjv.db";
        Preferences::instance().setString("ckjvBibleUrl", m_host.baseUrl().toString() + held);
        QVERIFY(showPage());
        const QString book = state()->currentBook();
        const int chapter = state()->loadedChapter();
        auto &service = getIt().get<BibleDbService>();
        QSignalSpy replaced(&service, &BibleDbService::databaseReplaced);
        // The detached task writes this local through a pointer, so the test waits for it to turn
        // true before it returns.
        bool fetched = false;
        runDetachedTask("start-up download", startUpDownload(m_host.baseUrl().toString() + held, &fetched));
        // A socket in the list proves that the request has reached the host, so the download is
        // certainly under way when the sheet is opened.
        QTRY_COMPARE(m_held.size(), 1);
        QVERIFY(service.isDownloading("ckjv"));
        QVERIFY(openOptions());
        QQuickItem *status = find("bibleDownloadStatus");
        QTRY_COMPARE(status->property("text").toString(), S::of().preparingDownload());
        QVERIFY(!find("bibleRedownloadRow")->isEnabled());
        releaseHeld();
        QTRY_COMPARE(status->property("text").toString(), S::of().downloadComplete());
        QTRY_VERIFY(fetched);
        // A single GET shows that opening the sheet joined the running download and did not start
        // a second one.
        QCOMPARE(m_host.requests().count("GET " + held), 1);
        QCOMPARE(state()->currentBook(), book); // the page stays where it was
        QCOMPARE(state()->loadedChapter(), chapter);
        QVERIFY(find("bibleRedownloadRow")->isEnabled());
    }

    void closedSheetReportsNothing()
    {
        const QString held = "/held/bible-ckjv.db";
        Preferences::instance().setString("ckjvBibleUrl", m_host.baseUrl().toString() + held);
        QVERIFY(showPage());
        const QString book = state()->currentBook();
        const int chapter = state()->loadedChapter();
        QVERIFY(openOptions());
        auto *options = m_shown->findChild<BibleOptionsSheetState *>();
        QVERIFY(options);
        // The spy is attached before the download begins, so the zero expected at the end covers
        // the whole run and not just its finish.
        QSignalSpy reported(options, &BibleOptionsSheetState::optionsChanged);
        auto &service = getIt().get<BibleDbService>();
        QSignalSpy ended(&service, &BibleDbService::downloadingChanged);
        QVERIFY(click("bibleRedownloadRow"));
        QObject *confirm = sheet("bibleRedownloadConfirm");
        QTRY_VERIFY(confirm->property("opened").toBool());
        QVERIFY(click("bibleRedownloadAccept"));
        QTRY_VERIFY(!confirm->property("visible").toBool());
        QTRY_COMPARE(m_held.size(), 1);
        // The sheet is closed while the reply is still held, so the download can end only after
        // the user has left the sheet.
        QVERIFY(click("bibleOptionsClose"));
        QTRY_VERIFY(!sheet("bibleOptionsSheet")->property("visible").toBool());
        releaseHeld();
        // The signal's second argument tells whether a download is running. The latest signal has
        // to carry false, since one sent at the start would otherwise satisfy the wait.
        QTRY_VERIFY(!ended.isEmpty() && !ended.last().at(1).toBool());
        // The sheet's run ends after the new file has been opened.
        runSync(service.database("ckjv"));
        // Something that must not happen gives no condition to wait for, so a fixed 200 ms of
        // event processing gives a late signal its chance to arrive.
        test::spin(200);
        QCOMPARE(reported.size(), 0);
        QCOMPARE(state()->currentBook(), book);
        QCOMPARE(state()->loadedChapter(), chapter);
    }

    void screensLoad_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("fullscreen") << "BibleLyricFullscreen.qml";
        QTest::newRow("lyric view") << "BibleLyricView.qml";
    }
    // Each file is created on its own, outside any page or window, so its bindings have to cope
    // without them. A binding that only warns still fails the test, in cleanup.
    void screensLoad()
    {
        QFETCH(QString, file);
        QQmlComponent c(&engine(), QUrl("qrc:/Orvella/src/features/bible/" + file));
        std::unique_ptr<QObject> o(c.create());
        QVERIFY2(o, qPrintable(c.errorString()));
    }

    void lyricViewLooksAsTheBibleLyric()
    {
        QQmlComponent c(&engine(), QUrl("qrc:/Orvella/src/features/bible/BibleLyricView.qml"));
        std::unique_ptr<QObject> o(c.create());
        QVERIFY2(o, qPrintable(c.errorString()));
        o->setProperty("fontSize", 20.0);
        auto *view = o->findChild<QQuickItem *>("bibleLyricView");
        QVERIFY(view);
        const LyricStyle style = view->property("lyricStyle").value<LyricStyle>();
        QCOMPARE(style.activeFontSize, 20.0);
        QCOMPARE(style.textFontSize, 18.0);
        QCOMPARE(style.activeLineHeight, 1.8);
        QCOMPARE(style.textLineHeight, 1.8);
        // An alpha of 0.7 falls between two 8-bit steps, 178/255 (about 0.698) and 179/255 (about
        // 0.702), so an exact comparison would fail.
        QVERIFY(qAbs(style.selectedColor.alphaF() - 0.7) < 0.01); // 8 bits of alpha
        auto *button = o->findChild<QQuickItem *>("bibleFullscreenButton");
        QObject *icon = button->property("contentItem").value<QObject *>();
        QCOMPARE(icon->property("name").toString(), QString("fullscreen"));
        QCOMPARE(icon->property("size").toReal(), 28.0);
        // A screen reader hears what the button does: enter, and on the fullscreen page leave.
        QAccessibleInterface *told = QAccessible::queryAccessibleInterface(button);
        QVERIFY(told);
        QCOMPARE(told->text(QAccessible::Name), S::of().controlFullscreen());
        // The icon and the accessible interface fetched above are read again after the flag
        // changes. This checks that the same button updates in place, so a screen reader holding
        // it hears the new name.
        o->setProperty("isFullscreen", true);
        QCOMPARE(icon->property("name").toString(), QString("fullscreen_exit"));
        QCOMPARE(icon->property("size").toReal(), 40.0);
        QCOMPARE(told->text(QAccessible::Name), S::of().controlExitFullscreen());
    }

    void pickerRowsInThePaletteColours()
    {
        QVERIFY(showPage());
        QVERIFY(click("bibleTitle"));
        QObject *picker = sheet("biblePickerSheet");
        QTRY_VERIFY(picker->property("opened").toBool());
        QTRY_VERIFY(find("bibleBook:诗篇") && find("bibleBook:约翰福音"));
        // Looks the item up on each call and follows it without a null check, so the rows must
        // have been waited for first, as the line above does.
        const auto textColour = [this](const QString &name) {
            return find(name)->property("contentItem").value<QQuickItem *>()->property("color").value<QColor>();
        };
        const bool dark = false; // the tests' theme
        QCOMPARE(textColour("bibleBook:诗篇"), BiblePalette::ink(dark)); // the selected book
        QCOMPARE(textColour("bibleBook:约翰福音"), BiblePalette::bookName(dark));
        QCOMPARE(textColour("bibleTestament"), BiblePalette::muted(dark));
        QCOMPARE(
            find("bibleBook:诗篇")->property("background").value<QQuickItem *>()->property("color").value<QColor>(),
            BiblePalette::selectedBookRow(dark));
    }

    void pickerShowsTheChosenChapter_data()
    {
        QTest::addColumn<bool>("audio");
        QTest::addColumn<QStringList>("queued");
        QTest::addColumn<bool>("fromTree"); // the chapter pressed through the accessibility tree
        // The chosen chapter is the second in the queue, not its first. The queue starts at
        // chapter 1 of the book, and playback is expected to stand on 43002 inside it.
        QTest::newRow("audio on builds the book's queue") << true << QStringList{"43001", "43002", "43003"} << false;
        QTest::newRow("audio off only shows it") << false << QStringList{} << false; // nothing plays
        QTest::newRow("pressed by a screen reader") << true << QStringList{"43001", "43002", "43003"} << true;
    }
    void pickerShowsTheChosenChapter()
    {
        QFETCH(bool, audio);
        QFETCH(QStringList, queued);
        QFETCH(bool, fromTree);
        Preferences::instance().setBool("bibleAudioEnabled", audio);
        QVERIFY(showPage());
        QCOMPARE(state()->currentChapter(), 23);

        QVERIFY(click("bibleTitle"));
        QObject *picker = sheet("biblePickerSheet");
        QTRY_VERIFY(picker->property("opened").toBool());
        QTRY_VERIFY(find("bibleBook:约翰福音"));
        QVERIFY(click("bibleBook:约翰福音"));
        // Waiting for cell 22 to be absent matters as much as finding 21: the grid showed the 150
        // psalms before, so cell 21 alone could be a leftover from that book.
        QTRY_VERIFY(find("bibleChapter:21") && !find("bibleChapter:22")); // John has 21
        QVERIFY(state()->currentBook() == QString("诗篇")); // a book tap only changes the grid
        // Both routes must lead to the same result. A screen reader calls the press action on the
        // cell and sends no mouse event, so a cell that handled only clicks would fail here.
        if (fromTree) {
            QAccessibleInterface *cell = QAccessible::queryAccessibleInterface(find("bibleChapter:2"));
            QVERIFY2(cell && cell->actionInterface(), "the chapter cell is not in the accessibility tree");
            QCOMPARE(cell->text(QAccessible::Name), QStringLiteral("2"));
            QVERIFY(cell->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
            cell->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        } else {
            QVERIFY(click("bibleChapter:2"));
        }

        QTRY_VERIFY(!picker->property("visible").toBool());
        // The sheet can be gone while the chapter is still loading. The plain comparisons below do
        // not retry, so they have to wait for the load to end.
        QTRY_VERIFY(!state()->isLoading());
        QCOMPARE(state()->currentBook(), QString("约翰福音"));
        QCOMPARE(state()->loadedChapter(), 2);
        QCOMPARE(state()->verses()->rowCount(), 6);
        if (!audio) {
            QVERIFY(!m_pm->hasCurrentSong());
        } else {
            QTRY_COMPARE(queuedIds(m_pm), queued);
            QTRY_COMPARE(m_pm->currentSong().value("id").toString(), QString("43002"));
            QTRY_VERIFY(find("biblePlayerCard")->isVisible());
            QVERIFY(find("playPauseButton")); // the shared transport row
        }
        // The place is stored under the version's own key. The optional makes a missing key differ
        // from a stored 0.
        QCOMPARE(Preferences::instance().getInt("bible_last_chapter_ckjv"), std::optional<qint64>(2));
    }

    void pickerGridScrollsInsideTheSheet_data()
    {
        QTest::addColumn<QString>("where"); // the item the gesture starts on
        QTest::addColumn<int>("how"); // 0 drag up, 1 drag down, 2 wheel down
        QTest::addColumn<bool>("scrolls");
        QTest::addColumn<bool>("closes");
        // The four rows separate two gestures that look alike: a downward drag that begins in the
        // grid must leave the sheet open even when the grid is already at its top, while the same
        // drag on the handle closes it.
        QTest::newRow("drag up in the grid") << "bibleChapterGrid" << 0 << true << false;
        QTest::newRow("drag down in the grid") << "bibleChapterGrid" << 1 << false << false;
        QTest::newRow("wheel in the grid") << "bibleChapterGrid" << 2 << true << false;
        QTest::newRow("drag the handle down") << "sheetDragArea" << 1 << false << true;
    }
    void pickerGridScrollsInsideTheSheet()
    {
        QFETCH(QString, where);
        QFETCH(int, how);
        QFETCH(bool, scrolls);
        QFETCH(bool, closes);
        QVERIFY(showPage());
        QVERIFY(click("bibleTitle"));
        QObject *picker = sheet("biblePickerSheet");
        QTRY_VERIFY(picker->property("opened").toBool());
        QQuickItem *grid = find("bibleChapterGrid");
        QTRY_COMPARE(grid->property("count").toInt(), 150); // Psalms
        // Makes sure there is room to scroll. If the whole grid fitted in the sheet, the scrolling
        // rows could not move it and the others would prove nothing.
        QTRY_VERIFY(grid->property("contentHeight").toReal() > grid->height() * 1.5);
        // Kept as the reference, since a scrolling view's content need not start at exactly 0.
        const qreal top = grid->property("contentY").toReal();
        QVERIFY(!grid->property("atYEnd").toBool());

        QQuickItem *start = find(where);
        QVERIFY(start);
        const QPoint from = start->mapToScene(start->boundingRect().center()).toPoint();
        if (how == 2) {
            // An angle delta of -360 is three wheel notches of 120 each, and the negative sign
            // scrolls towards the end.
            QWheelEvent wheel(from, m_window->mapToGlobal(from), {}, QPoint(0, -360), Qt::NoButton, {},
                              Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(m_window.get(), &wheel);
        } else {
            const QPoint to = from + QPoint(0, how == 0 ? -400 : 400);
            QTest::mousePress(m_window.get(), Qt::LeftButton, {}, from);
            // 400 px in twenty moves of 20 px, 10 ms apart, so the view sees a gradual drag and
            // not a single jump.
            for (int i = 1; i <= 20; ++i)
                QTest::mouseMove(m_window.get(), from + (to - from) * i / 20, 10);
            QTest::mouseRelease(m_window.get(), Qt::LeftButton, {}, to, 10);
        }
        if (closes) {
            QTRY_VERIFY(!picker->property("visible").toBool());
            return;
        }
        if (scrolls)
            QTRY_VERIFY(grid->property("contentY").toReal() > top + 50);
        // A flick or a bounce back may still be running after the release. Only when the grid
        // rests can its position be compared exactly with the one before.
        QTRY_VERIFY(!grid->property("moving").toBool());
        QVERIFY(picker->property("opened").toBool());
        QCOMPARE(picker->property("dragOffset").toReal(), 0.0);
        if (!scrolls)
            QCOMPARE(grid->property("contentY").toReal(), top);
    }

    void optionsSwitchesAreSavedAndApplied_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("audio");
        QTest::addColumn<QString>("book");
        QTest::newRow("version") << "bibleVersion:kjv"
                                 << "kjv" << true << "Genesis";
        QTest::newRow("audio off") << "bibleAudioSwitch"
                                   << "ckjv" << false << "诗篇";
    }
    void optionsSwitchesAreSavedAndApplied()
    {
        QFETCH(QString, control);
        QFETCH(QString, version);
        QFETCH(bool, audio);
        QFETCH(QString, book);
        QVERIFY(showPage());
        QVERIFY(openOptions());
        QVERIFY(click(control));
        Preferences &prefs = Preferences::instance();
        QTRY_COMPARE(prefs.getString("bibleVersion"), std::optional<QString>(version));
        QCOMPARE(prefs.getBool("bibleAudioEnabled"), std::optional<bool>(audio));
        // Neither row touches the font size, so finding it stored shows that one change writes the
        // three settings together.
        QCOMPARE(prefs.getDouble("bibleFontSize"), std::optional<double>(18.0)); // all three
        QTRY_COMPARE(state()->currentBook(), book);
        QCOMPARE(state()->version(), version);
        QCOMPARE(state()->audioEnabled(), audio);
        QVERIFY(sheet("bibleOptionsSheet")->property("visible").toBool()); // it stays open
    }

    void choosingAVersionStopsPlaybackAndOpensItsFirstChapter_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("book");
        QTest::addColumn<int>("chapter");
        // Choosing the selected row leaves the page at 诗篇 23, where it opened, yet it still has to
        // stop the playback.
        QTest::newRow("the row already selected") << "ckjv"
                                                  << "诗篇" << 23;
        QTest::newRow("another version, read before") << "kjv"
                                                      << "Genesis" << 1;
    }
    void choosingAVersionStopsPlaybackAndOpensItsFirstChapter()
    {
        QFETCH(QString, version);
        QFETCH(QString, book);
        QFETCH(int, chapter);
        // A remembered place at Psalm 22 that must not be used: switching to kjv has to open
        // Genesis 1 all the same.
        Preferences::instance().setString("bible_last_book_kjv", "Psalms");
        Preferences::instance().setInt("bible_last_chapter_kjv", 22);
        QVERIFY(showPage());
        // A message plays.
        runSync(m_pm->loadPlaylistAndSet({m_playback->toneItem(7, 30, "message-zh", "message-All")}, 0));
        runSync(m_pm->playAS());
        // Playback has to be really running first, otherwise its absence after the click would say
        // nothing.
        QTRY_VERIFY(m_pm->hasCurrentSong() && m_pm->isPlaying());
        QVERIFY(openOptions());
        QVERIFY(click("bibleVersion:" + version));
        QTRY_VERIFY(!m_pm->hasCurrentSong());
        QVERIFY(!m_pm->isPlaying());
        QTRY_COMPARE(state()->version(), version);
        QTRY_COMPARE(state()->currentBook(), book);
        QTRY_COMPARE(state()->loadedChapter(), chapter);
    }

    void fontSizeStepsStayInRange_data()
    {
        QTest::addColumn<double>("start");
        QTest::addColumn<int>("how"); // 0 drag far right, 1 drag far left, 2 key right, 3 key left
        QTest::addColumn<double>("saved");
        // The range is 14 to 32 in steps of 1. Drags aim beyond the ends and must stop there, and
        // the left key at 14 must change nothing.
        QTest::newRow("drag past the end") << 30.0 << 0 << 32.0;
        QTest::newRow("drag past the start") << 16.0 << 1 << 14.0;
        QTest::newRow("one step up") << 18.0 << 2 << 19.0;
        QTest::newRow("no step below the start") << 14.0 << 3 << 14.0;
    }
    void fontSizeStepsStayInRange()
    {
        QFETCH(double, start);
        QFETCH(int, how);
        QFETCH(double, saved);
        Preferences::instance().setDouble("bibleFontSize", start);
        QVERIFY(showPage());
        QVERIFY(openOptions());
        QQuickItem *slider = find("bibleFontSlider");
        QVERIFY(slider);
        if (how < 2) {
            auto *handle = qvariant_cast<QQuickItem *>(slider->property("handle"));
            const QPoint from = handle->mapToScene(handle->boundingRect().center()).toPoint();
            // Past either end of the slider (the "A" labels lie beyond it).
            const QPoint to(how == 0 ? m_window->width() - 2 : 2, from.y());
            QTest::mousePress(m_window.get(), Qt::LeftButton, {}, from);
            for (int i = 1; i <= 10; ++i)
                QTest::mouseMove(m_window.get(), from + (to - from) * i / 10);
            // While dragging only the preview follows; nothing is saved or reported.
            QVERIFY(!Preferences::instance().contains("bibleVersion")); // saving writes all three
            QCOMPARE(state()->fontSize(), start);
            QTest::mouseRelease(m_window.get(), Qt::LeftButton, {}, to);
        } else {
            // Arrow keys go to the item with the focus, so the slider takes it before the key is
            // sent.
            slider->forceActiveFocus();
            QTRY_VERIFY(slider->hasActiveFocus());
            QTest::keyClick(m_window.get(), how == 2 ? Qt::Key_Right : Qt::Key_Left);
        }
        // In the row that starts and ends at 14 no new value is due, so there is no save to wait
        // for.
        if (saved != start)
            QTRY_COMPARE(Preferences::instance().getDouble("bibleFontSize"), std::optional<double>(saved));
        QTRY_COMPARE(state()->fontSize(), saved);
        // One decimal is part of the text: a saved 19 reads "19.0 px".
        QCOMPARE(find("bibleFontPreview")->property("text").toString(), QString::number(saved, 'f', 1) + " px");
    }

    void redownloadAsksFirstAndShowsProgress_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("cancel") << false;
        QTest::newRow("download") << true;
    }
    void redownloadAsksFirstAndShowsProgress()
    {
        QFETCH(bool, accept);
        Preferences::instance().setString("ckjvBibleUrl", m_host.baseUrl().toString() + kRemote);
        QVERIFY(showPage());
        QVERIFY(openOptions());
        QQuickItem *status = find("bibleDownloadStatus");
        // The item is known here only as a QQuickItem, which has no text signal of its own, so the
        // connection is made by name at run time. Recording each text matters because the progress
        // texts are soon replaced and could be missed by reading the property.
        QMetaObject::Connection c =
            QObject::connect(status, SIGNAL(textChanged(QString)), this, SLOT(noteStatus(QString)));
        m_status.clear();
        QVERIFY(click("bibleRedownloadRow"));
        QObject *confirm = sheet("bibleRedownloadConfirm");
        QTRY_VERIFY(confirm->property("opened").toBool());
        QVERIFY(click(accept ? "bibleRedownloadAccept" : "bibleRedownloadCancel"));
        QTRY_VERIFY(!confirm->property("visible").toBool());
        const S &s = S::of();
        if (!accept) {
            // Asking alone must have no effect: after cancelling, the host has had no request and
            // the status has never changed.
            QCOMPARE(m_host.requests().count("GET " + kRemote), 0);
            QCOMPARE(m_status, QStringList());
            return;
        }
        QTRY_COMPARE(status->property("text").toString(), s.downloadComplete());
        disconnect(c);
        QCOMPARE(m_status.first(), s.preparingDownload());
        // By now the status shows the completion text, so the 100% step can be found only in the
        // recorded list.
        QVERIFY2(m_status.contains(s.downloading() + "100%"), qPrintable(m_status.join(" | ")));
        QCOMPARE(m_host.requests().count("GET " + kRemote), 1);
        // The page moves to the first chapter of the first book of the new file.
        QTRY_COMPARE(state()->currentBook(), QString("创世记"));
        QTRY_COMPARE(state()->loadedChapter(), 1);
        QCOMPARE(state()->currentChapter(), 1);
    }

    void earlyBackRequestsAreDropped_data()
    {
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("popup");
        QTest::newRow("picker") << "bibleTitle"
                                << "biblePickerSheet";
        QTest::newRow("options") << "bibleOptions"
                                 << "bibleOptionsSheet";
        QTest::newRow("confirmation") << "bibleRedownloadRow"
                                      << "bibleRedownloadConfirm";
    }
    void earlyBackRequestsAreDropped()
    {
        QFETCH(QString, opener);
        QFETCH(QString, popup);
        QVERIFY(showPage());
        // The row that opens the confirmation lies inside the options sheet, so that sheet has to
        // be open before the row can be clicked.
        if (opener == "bibleRedownloadRow")
            QVERIFY(openOptions());
        // Moves well past the 600 ms window of anything opened earlier, such as the options sheet
        // just above. The time that counts is then that of the popup under test.
        m_now += 10000;
        QVERIFY(click(opener));
        QObject *p = sheet(popup);
        QTRY_VERIFY(p->property("opened").toBool());
        m_now += 600;
        QTest::keyClick(m_window.get(), Qt::Key_Escape);
        // A dropped key leaves nothing to wait for, so pending events are run once before the
        // popup is checked to be still there.
        QCoreApplication::processEvents();
        QVERIFY(p->property("visible").toBool()); // at 600 ms: dropped
        m_now += 1;
        QTest::keyClick(m_window.get(), Qt::Key_Escape);
        QTRY_VERIFY(!p->property("visible").toBool()); // at 601 ms: closed
    }

public slots:
    // Qt Test runs private slots as tests, so this helper stands among the public ones. It has to
    // be a slot because it is connected by name.
    void noteStatus(const QString &text) { m_status << text; }

private:
    // Answers the held downloads with the version's whole file.
    void releaseHeld()
    {
        const QByteArray body = fx::databaseBytes("ckjv", m_host.baseUrl().toString());
        // The list is emptied before the sockets are answered, so each one gets a single reply,
        // and the call in cleanup does nothing when a test has already released them.
        for (const QPointer<QTcpSocket> &socket : std::exchange(m_held, {})) {
            // The pointer turns null by itself if the socket was deleted while it was held, for
            // instance after its client gave up.
            if (!socket)
                continue;
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: "
                          + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
            // Closes only after the bytes written above have been sent, so the large body is not
            // cut off.
            socket->disconnectFromHost();
        }
    }
    // Preferences that a test relies on must be written before this call. It returns false instead
    // of failing by itself, so callers wrap it in QVERIFY, which also ends the test at that point.
    bool showPage(int width = 420)
    {
        if (!show("src/features/bible/BiblePage.qml", {}, {width, 1200})) // every row of the sheets in view
            return false;
        m_window->requestActivate();
        if (!QTest::qWaitForWindowActive(m_window.get()))
            return false;
        // Loading must be over before the list is counted. The six verses are a condition on the
        // chapter the page opens at, so a test that starts elsewhere needs a chapter of that
        // length.
        return test::waitUntil([this] { return !state()->isLoading(); })
               && find("bibleVerseList")->property("count").toInt() == 6;
    }
    // Read from the shown page on each call, so it follows m_shown when another page is shown. It
    // must not be used while nothing is shown.
    BiblePageState *state() const { return qvariant_cast<BiblePageState *>(m_shown->property("state")); }
    // Sheets and dialogs by name (they live outside the item tree until shown).
    QObject *sheet(const QString &name) const { return m_shown->findChild<QObject *>(name); }
    // Waits for "opened", which a popup sets only when its enter transition has finished. Being
    // visible comes earlier, while the rows may still be moving under the pointer.
    bool openOptions()
    {
        if (!click("bibleOptions"))
            return false;
        QObject *options = sheet("bibleOptionsSheet");
        return test::waitUntil([options] { return options->property("opened").toBool(); });
    }

    inline static const QString kRemote = QStringLiteral("/content/bible-ckjv.db");
    std::unique_ptr<test::PlaybackFixture> m_playback;
    PageManager *m_pm = nullptr;
    test::FakeService m_host;
    QStringList m_status;
    // Guarded pointers, because these sockets are not owned here and may be deleted while they
    // wait.
    QList<QPointer<QTcpSocket>> m_held;
    // Milliseconds as ModalPopGuard sees them. Tests only add to it, so time never runs backwards
    // from one test to the next.
    qint64 m_now = 1000000;
};

QTEST_MAIN(TestBibleQml)
#include "tst_bible_qml.moc"
