/*
 * Drives the application's real window by clicks and route changes and checks the home shell: its
 * three pages, the bar, the labels, the theme colours and the route stack. One window and one home
 * serve all tests. After each test cleanup() returns to the home route, but settings changed by a
 * test stay in force, so a test selects the page or mode it needs. Clicks may take effect later,
 * so results are awaited with QTRY checks or settle().
 */
#include <QtTest>

#include "app/app_theme.h"
#include "platform/preferences.h"
#include "bloc/app_config/app_config_cubit.h"
#include "qml_window.h"
#include "route/app_route.h"
#include "test_home.h"

using namespace orv;

class TestHomeShell : public QObject
{
    Q_OBJECT
    std::unique_ptr<test::TestHome> m_home;
    // Declared after m_home, so it would also be destroyed before it.
    std::unique_ptr<test::QmlWindow> m_ui;

    QString textOf(const QString &name) const
    {
        // A missing item yields a text with its name, so the comparison fails with a readable
        // message.
        QQuickItem *i = m_ui->item(name);
        return i ? i->property("text").toString() : QStringLiteral("<missing %1>").arg(name);
    }
    // Unlike textOf(), this expects the item to be present.
    int homePage() const { return m_ui->item("homePages")->property("currentIndex").toInt(); }

private slots:
    void initTestCase()
    {
        // The home is in place before the window is made, so the interface starts with that home's
        // settings.
        m_home = std::make_unique<test::TestHome>();
        m_ui = std::make_unique<test::QmlWindow>();
        QVERIFY2(m_ui->ok(), qPrintable(m_ui->errors()));
    }
    void cleanupTestCase() { m_ui.reset(); }
    void cleanup()
    {
        AppRouter::instance().goHome();
        // Lets the return to the home route finish before the next test begins.
        QVERIFY(m_ui->settle());
    }

    // Qt Test runs slots in the order of declaration, so this one sees the untouched start: page 0
    // and, in a new home, Chinese labels.
    void startsAtTheHomeShellWithThePlayPage()
    {
        QCOMPARE(AppRouter::instance().locations(), QStringList{"/"});
        QVERIFY(m_ui->item("homePage"));
        QCOMPARE(homePage(), 0);
        QCOMPARE(textOf("navPlay"), QString::fromUtf8("播放"));
        QCOMPARE(textOf("navReading"), QString::fromUtf8("阅读"));
        QCOMPARE(textOf("navMy"), QString::fromUtf8("我的"));
    }

    void navigationBarSwitchesPages()
    {
        QVERIFY(m_ui->click("navReading"));
        QTRY_COMPARE(homePage(), 1);
        QVERIFY(m_ui->click("navReading")); // the selected item again stays
        QCOMPARE(homePage(), 1);
        QVERIFY(m_ui->click("navMy"));
        QTRY_COMPARE(homePage(), 2);
        QVERIFY(m_ui->click("navPlay"));
        QTRY_COMPARE(homePage(), 0);
    }

    void noMiniPlayerWhileNothingPlays()
    {
        QQuickItem *slot = m_ui->item("miniPlayerSlot");
        QVERIFY(slot);
        QQuickItem *player = qvariant_cast<QQuickItem *>(slot->property("item"));
        // Nothing loaded, an invisible item and an item of zero height all count as no player.
        QVERIFY(!player || !player->isVisible() || player->height() == 0);
        // The current page reaches down to the bar, fully visible.
        QQuickItem *pages = m_ui->item("homePages");
        QQuickItem *bar = m_ui->item("homeNavigationBar");
        // Compares the lower edge of the pages with the upper edge of the bar in scene
        // coordinates; equal values mean neither a gap nor an overlap.
        QCOMPARE(pages->mapToScene({0, pages->height()}).y(), bar->mapToScene({0, 0}).y());
    }

    void languageSwitchKeepsTheStackAndRelabels()
    {
        QVERIFY(m_ui->click("navMy"));
        QTRY_COMPARE(homePage(), 2);
        QVERIFY(m_ui->click("setting:/languageSetting"));
        QVERIFY(m_ui->settle());
        QCOMPARE(AppRouter::instance().locations(), (QStringList{"/", "/languageSetting"}));

        QVERIFY(m_ui->click("languageEn"));
        QTRY_COMPARE(AppConfigCubit::instance().localeName(), QString("en"));
        // The same two routes as before the switch: the new language must not rebuild the stack.
        QCOMPARE(AppRouter::instance().locations(), (QStringList{"/", "/languageSetting"}));
        QCOMPARE(textOf("navPlay"), QString("Play"));
        QCOMPARE(textOf("navReading"), QString("Reading"));
        QCOMPARE(textOf("navMy"), QString("My"));
        QCOMPARE(homePage(), 2); // the shell below kept its page too

        // Switches back within the test, because cleanup() does not reset the language and other
        // tests share this window.
        QVERIFY(m_ui->click("languageZh"));
        QTRY_COMPARE(textOf("navPlay"), QString::fromUtf8("播放"));
        QCOMPARE(AppRouter::instance().depth(), 2);
    }

    // The expected colours are exact names, so a change to the palette has to be repeated here.
    void windowColoursFollowTheTheme_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("surface");
        QTest::addColumn<QString>("primary");
        QTest::addColumn<QString>("secondary");
        QTest::addColumn<QString>("surfaceContainer");
        QTest::newRow("light") << "light" << "#fcfcfc" << "#1565c0" << "#039be5" << "#f3f3f3";
        QTest::newRow("dark") << "dark" << "#080808" << "#90caf9" << "#81d4fa" << "#151515";
    }

    void windowColoursFollowTheTheme()
    {
        QFETCH(QString, mode);
        QFETCH(QString, surface);
        QFETCH(QString, primary);
        QFETCH(QString, secondary);
        QFETCH(QString, surfaceContainer);
        QVERIFY(m_ui->click("navMy"));
        QVERIFY(m_ui->click("setting:/themeModeSetting"));
        QVERIFY(m_ui->settle());
        QVERIFY(m_ui->click(mode == "dark" ? "themeDark" : "themeLight"));
        // Colours pass through intermediate values while the theme animates, so they are compared
        // only after it ends.
        QTRY_VERIFY(!AppTheme::instance().animating());
        QCOMPARE(AppRouter::instance().depth(), 2);
        QCOMPARE(AppTheme::instance().dark(), mode == "dark");
        QCOMPARE(m_ui->window()->color().name(), surface);
        QCOMPARE(AppTheme::instance().primary().name(), primary);
        QCOMPARE(AppTheme::instance().secondary().name(), secondary);
        QCOMPARE(m_ui->item("homeNavigationBar")->property("color").value<QColor>().name(),
                 surfaceContainer);
        // The click must also store the mode, not just recolour the window.
        QCOMPARE(Preferences::instance().stringOr("themeMode"), mode);
    }

    void unknownLocationShowsNotFoundWithAWayHome()
    {
        // No page belongs to this path, yet the push succeeds and shows a page with a button back
        // to the home route.
        AppRouter::instance().push("/playlist");
        QVERIFY(m_ui->settle());
        QVERIFY(m_ui->item("notFoundPage"));
        QVERIFY(m_ui->click("goHomeButton"));
        QVERIFY(m_ui->settle());
        QCOMPARE(AppRouter::instance().locations(), QStringList{"/"});
    }

    void pushedValuesReachThePageDecoded()
    {
        // The slash, hash, question mark and percent sign have meanings of their own in a
        // location. The name arrives whole only if buildLocation() encodes it and the route
        // decodes it once.
        const QString name = QString::fromUtf8("周日/晚上 #1? 100%");
        AppRouter::instance().push(buildLocation("/PlaylistDetail/:name", {{"name", name}}));
        QVERIFY(m_ui->settle());
        QCOMPARE(textOf("placeholderNote"), name);
    }
};

QTEST_MAIN(TestHomeShell)
#include "tst_home_shell.moc"
