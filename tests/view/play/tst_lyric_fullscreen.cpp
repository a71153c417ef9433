/*
 * Runs the full-screen lyric pages against real windows and checks that what a page takes, it
 * gives back. The message page puts its window into full screen when the window is set and
 * restores the earlier state on leaving or on destruction, while the hymn page leaves the window
 * as it is. The QML tests go through the loaded page and so also cover the wake lock and the
 * Escape key. The remaining tests build the hymn page's state and read its LyricStyle: font steps
 * start from the stored preference without writing it back, and colours and font family come from
 * setters.
 */
#include <QtTest>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>

#include "common/item_keys.h"
#include "fake_service.h"
#include "platform/files/preferences.h"
#include "platform/system/wake_lock.h"
#include "qml_test.h"
#include "test_home.h"
#include "view/play/hymn/play_hymn_lyric_fullscreen_state.h"
#include "view/play/hymn/play_hymn_lyric_state.h"
#include "view/play/message/play_message_lyric_fullscreen_state.h"
#include "view/play/message/play_message_lyric_state.h"
#include "view/play/widgets/lyric_fullscreen_state.h"

// A statically linked QML plugin has to be referenced by name, or the linker may drop it and
// "import Orvella" in the harnesses below would not resolve.
Q_IMPORT_QML_PLUGIN(OrvellaPlugin)

using namespace orv;

class TestLyricFullscreen : public orv::test::QmlTest
{
    Q_OBJECT
private slots:
    // The new home is in place before the Preferences singleton is reset, so the instance created
    // by the next instance() call belongs to this test and no font size stored by an earlier one
    // carries over.
    void init()
    {
        m_home = std::make_unique<test::TestHome>();
        Preferences::resetInstance();
    }
    // Runs after the test function's locals are gone, so a count above zero means a page was
    // destroyed without releasing its wake lock.
    void cleanup() { QCOMPARE(WakeLock::holders(), 0); }

    void theWindowGoesBackHoweverThePageCloses()
    {
        QWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The exit button: back before the page closes.
        auto page = std::make_unique<PlayMessageLyricFullscreenState>();
        // Setting the window is what switches it to full screen, and the switch shows in
        // windowStates() at once, so the next line checks without waiting.
        page->setWindow(&w);
        QVERIFY(w.windowStates().testFlag(Qt::WindowFullScreen));
        QVERIFY(page->fullScreen());
        page->leaveFullScreen();
        QVERIFY(!w.windowStates().testFlag(Qt::WindowFullScreen));
        // The page has already left full screen, so its destruction must not touch the window
        // state a second time.
        page.reset();
        QVERIFY(!w.windowStates().testFlag(Qt::WindowFullScreen));
        // Any other way out (back, Escape, a pop from code) destroys the page.
        page = std::make_unique<PlayMessageLyricFullscreenState>();
        page->setWindow(&w);
        QVERIFY(w.windowStates().testFlag(Qt::WindowFullScreen));
        page.reset();
        QVERIFY(!w.windowStates().testFlag(Qt::WindowFullScreen));
    }

    void theHymnPageLeavesTheWindowAlone()
    {
        QWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // ignoreMessage also works as an expectation: the test fails if the warning never arrives.
        // No lyric file exists in the fresh home, so the page's first load reports the error.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^MD file load error: .+"));
        PlayHymnLyricFullscreenState page;
        page.setWindow(&w);
        QVERIFY(!w.windowStates().testFlag(Qt::WindowFullScreen));
        // With no item set the page ends up with one placeholder line. Waiting for it lets the
        // failed load finish before the page goes out of scope.
        QTRY_COMPARE(page.controller()->lineCount(), 1);
    }

    void thePageOnScreenRestoresTheWindowWhenDestroyed()
    {
        const auto engine = newEngine();
        QQmlComponent component(engine.get());
        // An Item held in a property gets no visual parent by itself, so the harness attaches the
        // page to contentItem once the window is complete. Holding it in a property also lets the
        // test fetch the page and delete it while the window lives on.
        component.setData(R"(
            import QtQuick
            import QtQuick.Window
            import Orvella
            Window {
                width: 400; height: 600; visible: true
                property Item page: PlayMessageLyricFullscreen { anchors.fill: parent }
                Component.onCompleted: page.parent = contentItem
            })",
                          QUrl("qrc:/fullscreen_harness.qml"));
        // Declared after the engine, so the window and its page are destroyed first, while the
        // engine they run in still exists.
        std::unique_ptr<QObject> obj(component.create());
        QVERIFY2(obj, qPrintable(component.errorString()));
        auto *window = qobject_cast<QQuickWindow *>(obj.get());
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QTRY_VERIFY(window->windowStates().testFlag(Qt::WindowFullScreen));
        QCOMPARE(WakeLock::holders(), 1);
        QQuickItem *page = window->property("page").value<QQuickItem *>();
        QVERIFY(page && page->findChild<QQuickItem *>("exitButton"));
        // Deleting the item alone stands for a pop from code. The window state and the wake lock
        // are both checked right after it with no event loop in between, so the release has to
        // happen inside the destructor.
        delete page;
        QVERIFY(!window->windowStates().testFlag(Qt::WindowFullScreen));
        QCOMPARE(WakeLock::holders(), 0);
    }

    // The page must put back the state it found rather than force a normal window, so the same
    // steps run from both starting states.
    void escapeLeavesThePage_data()
    {
        QTest::addColumn<bool>("wasFullScreen");
        QTest::newRow("a normal window comes back") << false;
        QTest::newRow("a full-screen window stays so") << true;
    }
    void escapeLeavesThePage()
    {
        QFETCH(bool, wasFullScreen);
        const auto engine = newEngine();
        QQmlComponent component(engine.get());
        // The page is created later by showPage(), not with the window, so that the window can
        // first be shown in the state the row asks for. That state is what the page finds and has
        // to restore.
        component.setData(R"(
            import QtQuick
            import QtQuick.Window
            import Orvella
            Window {
                width: 400; height: 600
                property Item page
                function showPage() {
                    page = Qt.createComponent("qrc:/Orvella/src/view/play/message/PlayMessageLyricFullscreen.qml")
                        .createObject(contentItem, { width: 400, height: 600 })
                }
            })",
                          QUrl("qrc:/fullscreen_escape.qml"));
        std::unique_ptr<QObject> obj(component.create());
        QVERIFY2(obj, qPrintable(component.errorString()));
        auto *window = qobject_cast<QQuickWindow *>(obj.get());
        wasFullScreen ? window->showFullScreen() : window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QMetaObject::invokeMethod(window, "showPage");
        QTRY_VERIFY(window->windowStates().testFlag(Qt::WindowFullScreen));
        // Key events go to the active window, so Escape is sent only after activation is
        // confirmed.
        window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(window));
        auto *page = window->property("page").value<QQuickItem *>();
        auto *state = page->findChild<LyricFullscreenState *>();
        QVERIFY(state && state->fullScreen());
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_VERIFY(!state->fullScreen()); // the page let go of the window
        QCOMPARE(window->windowStates().testFlag(Qt::WindowFullScreen), wasFullScreen);
        // Escape releases the window but the harness has nothing that removes the page, so the
        // item is still there and is deleted here.
        delete page;
    }

    void sizeSteps_data()
    {
        QTest::addColumn<QString>("saved");
        QTest::addColumn<int>("plus");
        QTest::addColumn<int>("minus");
        QTest::addColumn<double>("expected");
        // 18 plus thirty steps of 1 would be 48, and the size stops at 45.
        QTest::newRow("default, plus thirty times") << QString() << 30 << 0 << 45.0;
        // The first press goes from 16 to 15 and the second stays there, which makes 15 the lower
        // bound.
        QTest::newRow("16, minus twice") << "16.0" << 0 << 2 << 15.0;
        // A stored size outside 15 to 45 is not pulled into the range. It can move towards the
        // range but not further away: 12 goes up to 13 but not down, and 50 goes down to 49 but
        // not up.
        QTest::newRow("saved 12: plus one") << "12" << 1 << 0 << 13.0;
        QTest::newRow("saved 12: minus stays") << "12" << 0 << 1 << 12.0;
        QTest::newRow("saved 50: minus one") << "50.0" << 0 << 1 << 49.0;
        QTest::newRow("saved 50: plus stays") << "50.0" << 1 << 0 << 50.0;
        QTest::newRow("not a number reads 18") << "big" << 2 << 0 << 20.0;
    }
    void sizeSteps()
    {
        QFETCH(QString, saved);
        QFETCH(int, plus);
        QFETCH(int, minus);
        QFETCH(double, expected);
        // A null string stands for a preference that was never stored, so the key stays absent and
        // the page falls back to 18.
        if (!saved.isNull())
            Preferences::instance().setString("activeStyleFontSize", saved);
        // The text size differs from the default of 18, so a step applied to the wrong size, or a
        // text size that was not read, shows up in the checks below.
        Preferences::instance().setString("textStyleFontSize", "20.0");
        Preferences::instance().setString("lineTextAlign", "TextAlign.right");
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^MD file load error: .+"));
        PlayHymnLyricFullscreenState page;
        QSignalSpy styleChanged(&page, &LyricFullscreenState::lyricStyleChanged);
        for (int i = 0; i < plus; ++i)
            page.increaseFont();
        for (int i = 0; i < minus; ++i)
            page.decreaseFont();
        QCOMPARE(styleChanged.count(), plus + minus); // a press redraws even at a bound
        QCOMPARE(page.activeFontSize(), expected);
        QCOMPARE(page.lyricStyle().activeFontSize, expected);
        QCOMPARE(page.lyricStyle().textFontSize, 20.0); // only the active line changes size
        QCOMPARE(page.lyricStyle().lineTextAlign, LyricStyle::LineTextAlign::Right);
        // Never saved.
        QCOMPARE(Preferences::instance().getString("activeStyleFontSize"),
                 saved.isNull() ? std::optional<QString>() : std::optional<QString>(saved));
    }

    void coloursAndFontFamily_data()
    {
        QTest::addColumn<QStringList>("families"); // set one after another
        QTest::addColumn<QString>("expected");
        QTest::newRow("system from the start") << QStringList{"system"} << QString();
        QTest::newRow("a family") << QStringList{"Noto Serif CJK SC"} << "Noto Serif CJK SC";
        // "system" does not reset the family. It leaves the last named one in place, so the order
        // of the calls matters, and with no earlier family the result is empty as in the first
        // row.
        QTest::newRow("system keeps the earlier family")
            << QStringList{"Noto Serif CJK SC", "system"} << "Noto Serif CJK SC";
        QTest::newRow("empty keeps it too") << QStringList{"Noto Sans CJK SC", ""} << "Noto Sans CJK SC";
        QTest::newRow("another family replaces it")
            << QStringList{"Noto Sans CJK SC", "Noto Serif CJK SC"} << "Noto Serif CJK SC";
    }
    void coloursAndFontFamily()
    {
        QFETCH(QStringList, families);
        QFETCH(QString, expected);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^MD file load error: .+"));
        PlayHymnLyricFullscreenState page;
        // One colour feeds three roles: the active line takes it as it is, the text lines at 0.4
        // opacity and the selected line at 0.7. The checks compare rgb() apart from alpha, with a
        // small tolerance because QColor stores alpha as an integer.
        page.setOnPrimaryContainer(QColor(10, 20, 30));
        for (const QString &f : families)
            page.setFontFamily(f);
        const LyricStyle s = page.lyricStyle();
        QCOMPARE(s.fontFamily, expected);
        QCOMPARE(s.activeColor, QColor(10, 20, 30));
        QCOMPARE(s.textColor.rgb(), QColor(10, 20, 30).rgb());
        QVERIFY(qAbs(s.textColor.alphaF() - 0.4) < 0.01);
        QCOMPARE(s.selectedColor.rgb(), QColor(10, 20, 30).rgb());
        QVERIFY(qAbs(s.selectedColor.alphaF() - 0.7) < 0.01);
        QVERIFY(!s.translationColor.isValid()); // the view's default
    }

    // The translation under the active line reads in the active line's colour, the other
    // translation lines keep the view's own.
    void theActiveTranslationTakesTheActiveColour()
    {
        test::FakeService host;
        // Both files carry the same two time stamps, so each main line gets a translation and
        // there is one active and one inactive translation to compare.
        const QUrl main = host.addFile("/h/7.lrc", "[00:01.00]Morning light\n[00:05.00]On the hill\n");
        const QUrl tran = host.addFile("/h/7-tran.lrc", "[00:01.00]晨光\n[00:05.00]在山冈上\n");
        recordWarnings();
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^MD file load error: .+"));
        QQuickItem *page = show("src/view/play/hymn/PlayHymnLyricFullscreen.qml");
        QVERIFY(page);
        auto *state = page->property("pageState").value<PlayHymnLyricFullscreenState *>();
        QVERIFY(state);
        state->setCurrentItem({{ItemKey::category, "hymn"},
                               {ItemKey::number, "7"},
                               {ItemKey::lyric1, main.toString()},
                               {ItemKey::lyric2, tran.toString()}});
        LyricController *controller = state->controller();
        // Waiting for the line count alone is not enough, because the main text can be there
        // before the translation has been merged in. The last line's flag shows that the merge is
        // done.
        QTRY_VERIFY_WITH_TIMEOUT(
            state->hasTranslation() && controller->lineCount() == 2 && controller->lines().at(1).hasTranslation, 20000);
        // 5500 ms lies after the second line's start at 5000, so index 1 becomes active.
        controller->setPosition(5500);
        QCOMPARE(controller->activeIndex(), 1);
        QQuickItem *list = nullptr;
        // QQuickListView is a private Qt class, so the list is found by its class name instead of
        // a cast.
        for (QQuickItem *i : page->findChildren<QQuickItem *>())
            if (i->inherits("QQuickListView"))
                list = i;
        QVERIFY(list);
        // itemAtIndex gives null while the view has no delegate for that index, so the lambda
        // passes null on and the caller retries.
        const auto translationOf = [list](int index) -> QQuickItem * {
            QQuickItem *line = nullptr;
            QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, line), Q_ARG(int, index));
            return line ? line->findChild<QQuickItem *>("lyricTranslationText") : nullptr;
        };
        QTRY_VERIFY(translationOf(0) && translationOf(1));
        const QColor active = state->lyricStyle().activeColor;
        QVERIFY(active.isValid());
        QTRY_COMPARE(translationOf(1)->property("color").value<QColor>(), active);
        QVERIFY(translationOf(0)->property("color").value<QColor>() != active);
        // The page is closed while warnings are still being recorded, so those printed during its
        // teardown count too.
        closeShown();
        checkNoWarnings();
        stopRecording();
    }

private:
};

QTEST_MAIN(TestLyricFullscreen)
#include "tst_lyric_fullscreen.moc"
