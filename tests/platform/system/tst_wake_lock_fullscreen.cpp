/*
 * Checks two scoped holders, one for the wake lock and one for a window's full-screen state, which
 * count their owners and undo their effect when the last one lets go. The tests nest or overlap
 * holders and look at the count and the state after each release, including releases that come
 * twice or after the window is gone.
 */
#include <QtTest>
#include <QWindow>

#include "platform/system/fullscreen.h"
#include "platform/system/wake_lock_holder.h"

using namespace orv;

class TestWakeLockFullscreen : public QObject
{
    Q_OBJECT
private slots:
    void wakeLockCountsItsHolders()
    {
        QCOMPARE(WakeLock::holders(), 0);
        {
            WakeLockHolder tab;
            QVERIFY(WakeLock::isOn());
            {
                WakeLockHolder page;
                QCOMPARE(WakeLock::holders(), 2);
            }
            QVERIFY(WakeLock::isOn()); // the page closed, the tab beneath still holds it
        }
        QVERIFY(!WakeLock::isOn());
        // Has to be set up before the release that warns. The test also fails if the warning does
        // not come, so the surplus release must both report itself and leave the count at 0.
        QTest::ignoreMessage(QtWarningMsg, "wake lock released more often than taken");
        WakeLock::release(); // one release too many changes nothing
        QCOMPARE(WakeLock::holders(), 0);
    }

    void fullscreenRestoresTheWindowState_data()
    {
        QTest::addColumn<int>("before");
        QTest::newRow("normal") << int(Qt::WindowNoState);
        QTest::newRow("maximised") << int(Qt::WindowMaximized);
        QTest::newRow("already full screen") << int(Qt::WindowFullScreen);
    }
    void fullscreenRestoresTheWindowState()
    {
        QFETCH(int, before);
        QWindow w;
        w.resize(300, 200);
        if (before == Qt::WindowMaximized)
            w.showMaximized();
        else if (before == Qt::WindowFullScreen)
            w.showFullScreen();
        else
            w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Read only after the window is exposed, so that it is the state the platform granted. In
        // the row that starts in full screen it holds that flag, and letting go must then leave
        // the window full screen.
        const Qt::WindowStates start = w.windowStates();
        {
            FullscreenHolder h(&w);
            QVERIFY(w.windowStates().testFlag(Qt::WindowFullScreen));
            QCOMPARE(FullscreenHolder::holders(&w), 1);
        }
        QCOMPARE(w.windowStates(), start);
        QCOMPARE(FullscreenHolder::holders(&w), 0);
    }

    void theLastHolderRestores()
    {
        QWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto a = std::make_unique<FullscreenHolder>(&w);
        auto b = std::make_unique<FullscreenHolder>(&w);
        a->release();
        a->release(); // twice is once
        // Had the second release counted too, it would have used up b's share and the window would
        // have left full screen here.
        QVERIFY(w.windowStates().testFlag(Qt::WindowFullScreen));
        b.reset();
        QVERIFY(!w.windowStates().testFlag(Qt::WindowFullScreen));
        // This holder has already let go, so its destructor must not lower the count again.
        a.reset();
        QCOMPARE(FullscreenHolder::holders(&w), 0);
    }

    void aHolderMayOutliveItsWindow()
    {
        auto w = std::make_unique<QWindow>();
        w->show();
        FullscreenHolder h(w.get());
        // The window goes while h still holds it. Both the release and the later destructor must
        // then manage without a window to restore.
        w.reset();
        h.release();
        FullscreenHolder none(nullptr);
    }
};

QTEST_MAIN(TestWakeLockFullscreen)
#include "tst_wake_lock_fullscreen.moc"
