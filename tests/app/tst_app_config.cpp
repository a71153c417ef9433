/*
 * Tests two things: how the theme, language and font settings are stored and read back, and how
 * the guard on dialogs and sheets treats an early back request. The settings tests write through
 * Preferences or through a mutator of AppConfigCubit, then call restart() to drop the store and
 * load a new holder from the file. The guard tests replace the process-wide clock with one that
 * returns m_now, so elapsed time is set by arithmetic instead of waiting. init() gives each test
 * its own home, and cleanup() takes the replaced clock out again.
 */
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

#include "bloc/app_config/app_config_cubit.h"
#include "platform/files/preferences.h"
#include "qml_test.h"
#include "qml_window.h"
#include "test_home.h"
#include "widget/modal_pop_guard.h"

// Links the statically built QML module into this test; the "import Orvella" in the QML text below
// depends on it.
Q_IMPORT_QML_PLUGIN(OrvellaPlugin)

using namespace orv;

namespace {

// One guarded dialog and one guarded sheet, each with a button of its own that closes it.
const char *kGuardedPopups = R"(
import QtQuick
import QtQuick.Controls
import Orvella
ApplicationWindow {
    width: 480; height: 640
    visible: true
    property alias dialog: dialog
    property alias sheet: sheet
    GuardedDialog {
        id: dialog
        title: "Title"
        Label { text: "Body" }
        buttons: Button { objectName: "dialogOwnButton"; text: "OK"; onClicked: dialog.close() }
    }
    GuardedBottomSheet {
        id: sheet
        Label { text: "Body" }
        Button { objectName: "sheetOwnButton"; text: "Done"; onClicked: sheet.close() }
    }
}
)";


} // namespace

// The clock lambdas capture this and read m_now at each call, so changing m_now moves the time for
// guards that already exist.
class TestAppConfig : public orv::test::QmlTest
{
    Q_OBJECT
    qint64 m_now = 0;

    // A restart: the store is read again from its file and a new holder loads from it.
    static std::unique_ptr<AppConfigCubit> restart()
    {
        // Has to come before loadNew(), or the new holder would read the values still held in
        // memory and the file would go untested.
        Preferences::resetInstance();
        auto c = AppConfigCubit::loadNew();
        // Lets work queued during loading run now, so that a caller's signal spy, attached
        // afterwards, counts only what the test itself causes.
        QCoreApplication::processEvents();
        return c;
    }

private slots:
    void init()
    {
        // The new home comes first: the reset then discards the store used until now, and the next
        // instance is created with the new home in place.
        m_home = std::make_unique<test::TestHome>();
        Preferences::resetInstance();
    }
    void cleanup()
    {
        Preferences::resetInstance();
        // The clock belongs to the whole process and its lambda points at this object's m_now, so
        // it must not stay behind for the next test.
        ModalPopGuard::setClock({});
    }

    // Each row stores at most one setting and names all three resulting fields, so it also shows
    // that the other two keep their defaults: system theme, zh, system font.
    void storedValuesReadBack_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stored"); // empty: nothing stored
        QTest::addColumn<QString>("theme");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("font");
        QTest::newRow("nothing stored") << ""
                                        << ""
                                        << "system"
                                        << "zh"
                                        << "system";
        QTest::newRow("empty text") << "themeMode"
                                    << ""
                                    << "system"
                                    << "zh"
                                    << "system";
        QTest::newRow("theme system") << "themeMode"
                                      << "system"
                                      << "system"
                                      << "zh"
                                      << "system";
        QTest::newRow("theme light") << "themeMode"
                                     << "light"
                                     << "light"
                                     << "zh"
                                     << "system";
        QTest::newRow("theme dark") << "themeMode"
                                    << "dark"
                                    << "dark"
                                    << "zh"
                                    << "system";
        // Reading a theme is case-sensitive and text that is not recognised gives dark. "Dark"
        // therefore looks right only by way of that fallback, as the "Light" row shows by ending
        // in dark too.
        QTest::newRow("theme Dark") << "themeMode"
                                    << "Dark"
                                    << "dark"
                                    << "zh"
                                    << "system";
        QTest::newRow("theme Light") << "themeMode"
                                     << "Light"
                                     << "dark"
                                     << "zh"
                                     << "system";
        QTest::newRow("language zh") << "language"
                                     << "zh"
                                     << "system"
                                     << "zh"
                                     << "system";
        QTest::newRow("language en") << "language"
                                     << "en"
                                     << "system"
                                     << "en"
                                     << "system";
        QTest::newRow("language en-US") << "language"
                                        << "en-US"
                                        << "system"
                                        << "en"
                                        << "system";
        // Only the exact text "zh" reads back as Chinese here. A stored "zh-CN" gives en, just as
        // "en-US" does, while a missing setting gives zh.
        QTest::newRow("language zh-CN") << "language"
                                        << "zh-CN"
                                        << "system"
                                        << "en"
                                        << "system";
        QTest::newRow("font sans") << "sysFontFamily"
                                   << "SourceHanSansCN"
                                   << "system"
                                   << "zh"
                                   << "SourceHanSansCN";
        QTest::newRow("font serif") << "sysFontFamily"
                                    << "SourceHanSerifCN"
                                    << "system"
                                    << "zh"
                                    << "SourceHanSerifCN";
        // A family outside the known ones falls back to system when read; the two Source Han names
        // above come back unchanged.
        QTest::newRow("font unknown") << "sysFontFamily"
                                      << "Comic Sans"
                                      << "system"
                                      << "zh"
                                      << "system";
        QTest::newRow("font system") << "sysFontFamily"
                                     << "system"
                                     << "system"
                                     << "zh"
                                     << "system";
    }
    void storedValuesReadBack()
    {
        QFETCH(QString, key);
        QFETCH(QString, stored);
        QFETCH(QString, theme);
        QFETCH(QString, locale);
        QFETCH(QString, font);
        // The first row writes nothing, so the loader meets a store without the setting.
        if (!key.isEmpty()) {
            Preferences::instance().setString(key, stored);
            // restart() discards this instance and reads the file, so the value has to be on disk
            // before that.
            QVERIFY(Preferences::instance().flush());
        }
        auto c = restart();
        QCOMPARE(c->themeModeName(), theme);
        QCOMPARE(c->localeName(), locale);
        QCOMPARE(c->fontFamily(), font);
    }

    // Every mutator applies its argument at once and writes it unchanged; what the next start
    // reads back follows the read-back rules.
    void mutatorsApplyNowAndReadBackNextStart_data()
    {
        QTest::addColumn<QString>("mutator");
        QTest::addColumn<QString>("arg");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("now"); // the field right after the call
        QTest::addColumn<QString>("nextStart"); // the field after a restart
        // The one row where the two results differ: the font is in force as given for the rest of
        // this run, but the next start does not know it and uses system.
        QTest::newRow("font outside the table") << "font"
                                                << "Comic Sans"
                                                << "sysFontFamily"
                                                << "Comic Sans"
                                                << "system";
        QTest::newRow("font serif") << "font"
                                    << "SourceHanSerifCN"
                                    << "sysFontFamily"
                                    << "SourceHanSerifCN"
                                    << "SourceHanSerifCN";
        QTest::newRow("language en") << "language"
                                     << "en"
                                     << "language"
                                     << "en"
                                     << "en";
        // The stored text stays "en-US" while the locale in force is "en" at once, so the stored
        // text and the field are compared separately.
        QTest::newRow("language en-US") << "language"
                                        << "en-US"
                                        << "language"
                                        << "en"
                                        << "en";
        QTest::newRow("theme light") << "theme"
                                     << "light"
                                     << "themeMode"
                                     << "light"
                                     << "light";
        // The argument is written with its capital letter, yet the mode name in force is the
        // lower-case "dark".
        QTest::newRow("theme Dark") << "theme"
                                    << "Dark"
                                    << "themeMode"
                                    << "dark"
                                    << "dark";
    }
    void mutatorsApplyNowAndReadBackNextStart()
    {
        QFETCH(QString, mutator);
        QFETCH(QString, arg);
        QFETCH(QString, key);
        QFETCH(QString, now);
        QFETCH(QString, nextStart);
        // Picks the getter that belongs to the row's mutator; whatever is neither font nor
        // language is taken as theme, matching the chain of calls below.
        const auto field = [&](const AppConfigCubit &c) {
            return mutator == "font" ? c.fontFamily() : mutator == "language" ? c.localeName() : c.themeModeName();
        };
        auto c = restart();
        // Attached after restart(), so emissions made while loading are not counted.
        QSignalSpy spy(c.get(), &AppConfigCubit::stateChanged);
        if (mutator == "font")
            c->changeFontFamily(arg);
        else if (mutator == "language")
            c->changeLanguage(arg);
        else
            c->toggleThemeMode(arg);
        // The home is new, so the holder starts from the defaults, and each row's argument differs
        // from its default. That is why exactly one change is expected.
        QCOMPARE(spy.size(), 1);
        QCOMPARE(field(*c), now);
        QCOMPARE(Preferences::instance().stringOr(key), arg);

        // There is no explicit flush here, unlike in storedValuesReadBack(): a value passed to a
        // mutator must reach the file without the caller's help.
        auto next = restart();
        // Loading must not tidy the stored text: "Comic Sans" is still in the store although the
        // new holder shows system.
        QCOMPARE(Preferences::instance().stringOr(key), arg);
        QCOMPARE(field(*next), nextStart);
    }

    // A mutator called with the value in force emits nothing (so nothing rebuilds) but still
    // writes the setting.
    void equalStateIsNotEmittedButWritten_data()
    {
        // The arguments are the defaults. A row with another value would change the state and
        // break the expected count of zero.
        QTest::addColumn<QString>("mutator");
        QTest::addColumn<QString>("arg");
        QTest::addColumn<QString>("key");
        QTest::newRow("language zh") << "language"
                                     << "zh"
                                     << "language";
        QTest::newRow("theme system") << "theme"
                                      << "system"
                                      << "themeMode";
        QTest::newRow("font system") << "font"
                                     << "system"
                                     << "sysFontFamily";
    }
    void equalStateIsNotEmittedButWritten()
    {
        QFETCH(QString, mutator);
        QFETCH(QString, arg);
        QFETCH(QString, key);
        // A stored font outside the table: the loader's emission (the holder's first, which the
        // rule lets through even when equal) leaves the defaults in force.
        Preferences::instance().setString("sysFontFamily", "Comic Sans");
        // Puts the unknown font in the file, since restart() reads only from there.
        QVERIFY(Preferences::instance().flush());
        auto c = restart();
        // Checks the precondition of the font row: the state already says system while the store
        // still says "Comic Sans".
        QCOMPARE(c->fontFamily(), QString("system"));
        QSignalSpy spy(c.get(), &AppConfigCubit::stateChanged);
        // A copy, so the comparison below is with the state as it was before the call.
        const AppConfig before = c->state();
        if (mutator == "font")
            c->changeFontFamily(arg);
        else if (mutator == "language")
            c->changeLanguage(arg);
        else
            c->toggleThemeMode(arg);
        // Gives an emission that was merely queued the chance to arrive; without this the count of
        // zero could be read too early.
        QCoreApplication::processEvents();
        QCOMPARE(spy.size(), 0);
        QVERIFY(c->state() == before);
        // In the font row this proves a real write: the stored "Comic Sans" has become "system"
        // although the state did not change.
        QCOMPARE(Preferences::instance().stringOr(key), arg);
        Preferences::resetInstance(); // the write reached the file
        QCOMPARE(Preferences::instance().stringOr(key), arg);
    }

    // A region is dropped for English but kept for Traditional Chinese: "en_US" gives "en", while
    // "zh_TW" stays "zh_TW". A null name resolves to no locale.
    void localeResolution_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("resolved");
        QTest::newRow("en") << "en"
                            << "en";
        QTest::newRow("en_US") << "en_US"
                               << "en";
        QTest::newRow("zh") << "zh"
                            << "zh";
        QTest::newRow("zh_TW") << "zh_TW"
                               << "zh_TW";
    }
    void localeResolution()
    {
        QFETCH(QString, given);
        QFETCH(QString, resolved);
        QCOMPARE(resolveLocale(given).value_or("<none>"), resolved);
        QVERIFY(!resolveLocale(QString()).has_value());
    }

    // A back request is judged by the time since the content was created: more than 600 ms.
    void guardJudgesTheTimeSinceOpening_data()
    {
        // The rows sit on both sides of the limit. The comparison is strict, so 600 ms is still
        // refused and 601 ms is the first accepted value.
        QTest::addColumn<qint64>("after");
        QTest::addColumn<bool>("closes");
        QTest::newRow("0 ms") << qint64(0) << false;
        QTest::newRow("599 ms") << qint64(599) << false;
        QTest::newRow("600 ms") << qint64(600) << false;
        QTest::newRow("601 ms") << qint64(601) << true;
        QTest::newRow("10 s") << qint64(10000) << true;
    }
    void guardJudgesTheTimeSinceOpening()
    {
        QFETCH(qint64, after);
        QFETCH(bool, closes);
        m_now = 50000;
        // Must be in place before the guard is constructed, because the constructor takes its
        // opening time from the clock, here 50000.
        ModalPopGuard::setClock([this] { return m_now; });
        ModalPopGuard guard;
        m_now += after;
        QCOMPARE(guard.allowsBack(), closes);
        // A dropped request is not deferred: asking again later is judged afresh.
        m_now += 601;
        // Holds in every row: even the one that began at 0 ms is now 601 ms after opening.
        QVERIFY(guard.allowsBack());
    }

    // restart() moves the opening time from 1000 to 1500. At 2000 only 500 ms count, so the
    // request is refused although the guard itself is 1000 ms old; at 2101 the difference is 601
    // and it passes.
    void guardRestartsWhenContentIsCreatedAnew()
    {
        m_now = 1000;
        ModalPopGuard::setClock([this] { return m_now; });
        ModalPopGuard guard;
        m_now = 1500;
        guard.restart();
        m_now = 2000; // 1000 after opening, 500 after the new content
        QVERIFY(!guard.allowsBack());
        m_now = 2101;
        QVERIFY(guard.allowsBack());
    }

    // The QML wrappers: Escape passes the guard, the content's own button does not.
    void guardedPopupsInAWindow_data()
    {
        QTest::addColumn<QString>("popup");
        QTest::addColumn<QString>("ownButton");
        QTest::newRow("dialog") << "dialog"
                                << "dialogOwnButton";
        QTest::newRow("bottom sheet") << "sheet"
                                      << "sheetOwnButton";
    }
    void guardedPopupsInAWindow()
    {
        QFETCH(QString, popup);
        QFETCH(QString, ownButton);
        m_now = 100000;
        // Set before the QML is created, so guards made with the popups read this clock from the
        // start.
        ModalPopGuard::setClock([this] { return m_now; });

        const auto engine = newEngine();
        QQmlComponent component(engine.get());
        component.setData(kGuardedPopups, QUrl("qrc:/guarded_popups.qml"));
        std::unique_ptr<QObject> root(component.create());
        // create() returns null when the QML text does not compile or load; the component's error
        // text then explains the failure.
        QVERIFY2(root, qPrintable(component.errorString()));
        auto *window = qobject_cast<QQuickWindow *>(root.get());
        QVERIFY(window);
        // Escape is handled through keyboard focus, so the window has to be active before keys are
        // sent to it.
        window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(window));
        auto *p = root->property(popup.toLatin1()).value<QObject *>();
        QVERIFY(p);
        // The popup's type is known only to QML, so the signal is named by its text instead of a
        // member pointer.
        QSignalSpy accepted(p, SIGNAL(backAccepted()));
        const auto opened = [p] { return p->property("opened").toBool(); };
        const auto visible = [p] { return p->property("visible").toBool(); };
        const auto escape = [window] { QTest::keyClick(window, Qt::Key_Escape); };

        // Escape 599 ms after opening is dropped; at 601 ms it closes.
        QMetaObject::invokeMethod(p, "open");
        // A popup reports opened once its enter transition has ended. That takes real time, but
        // m_now stands still meanwhile, so the 599 added next is exact.
        QTRY_VERIFY(opened());
        m_now += 599;
        escape();
        QVERIFY(opened());
        QCOMPARE(accepted.size(), 0);
        // 599 + 2 gives 601 ms since opening, the first value past the limit.
        m_now += 2;
        escape();
        QCOMPARE(accepted.size(), 1);
        // A popup stays visible during its exit transition, so its disappearance is waited for,
        // while the signal is expected at once.
        QTRY_VERIFY(!visible());

        // Reopening creates the content anew; a property change of the open content does not.
        m_now += 5000;
        // More than 5000 ms have passed since the first opening. If opening again did not restart
        // the window, the Escape 300 ms later would be accepted.
        QMetaObject::invokeMethod(p, "open");
        QTRY_VERIFY(opened());
        m_now += 300;
        escape();
        QVERIFY(opened());
        // Changes a property 300 ms after opening. The next Escape comes at 300 + 301 = 601 ms and
        // closes the popup; had the change restarted the window, only 301 ms would count and it
        // would be refused.
        p->setProperty(popup == "dialog" ? "title" : "maximumWidth",
                       popup == "dialog" ? QVariant("Other") : QVariant(700));
        m_now += 301;
        escape();
        QCOMPARE(accepted.size(), 2);
        QTRY_VERIFY(!visible());

        // The content's own button closes at once.
        QMetaObject::invokeMethod(p, "open");
        // The clock has not moved since this opening, so a back request would be refused now. The
        // button has to work all the same.
        QTRY_VERIFY(opened());
        QQuickItem *button = test::QmlWindow::find(window->contentItem(), ownButton);
        QVERIFY(button);
        // The click needs a point in window coordinates, while the button's centre is known in its
        // own.
        const QPointF centre = button->mapToScene({button->width() / 2, button->height() / 2});
        QTest::mouseClick(window, Qt::LeftButton, {}, centre.toPoint());
        QTRY_VERIFY(!visible());
        // Still 2 from the two accepted Escapes: closing by the button does not count as a back
        // request.
        QCOMPARE(accepted.size(), 2);
    }
};

// Supplies the application object that the windows and key events need, then runs the slots.
QTEST_MAIN(TestAppConfig)
#include "tst_app_config.moc"
