/*
 * Opens the application's root view once and drives it by clicking items found by name, checking
 * the result in the items, the router, the settings holder and the stored preferences. An event
 * filter installed before the view opens records what the first frame holds, and the first test
 * compares that record with what appears later. The tests share one window and one set of
 * process-wide services, so language, page and route carry over from one test to the next unless
 * they are put back.
 */
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

#include <QGuiApplication>
#include <QQuickWindow>
#include <QThread>

#include "app/app_theme.h"
#include "audio_helpers/page_manager.h"
#include "bloc/app_config/app_config_cubit.h"
#include "common/service_locator.h"
#include "platform/files/preferences.h"
#include "qml_test.h"
#include "qml_window.h"
#include "route/app_route.h"
#include "test_home.h"

// References the statically linked QML module; without it the linker may drop the plugin and its
// types would be unknown to the engine.
Q_IMPORT_QML_PLUGIN(OrvellaPlugin)

using namespace orv;

namespace {

// Whether a Material button draws its shadow (its background's layer carries it).
bool buttonShadowDrawn(QQuickItem *button)
{
    QQuickItem *background = button ? button->property("background").value<QQuickItem *>() : nullptr;
    QObject *layer = background ? background->property("layer").value<QObject *>() : nullptr;
    // A missing button, background or layer counts as drawn. The first-frame check expects false,
    // so it can pass only if the button was found and its layer was switched off.
    return !layer || layer->property("enabled").toBool();
}

// What the root view's first frame holds, read on the GUI thread as that frame is swapped.
class FirstFrameRecord : public QObject
{
public:
    // Set by the first swapped frame on whichever thread it arrives, so a test can tell "no frame
    // came" from "a frame came on the wrong thread".
    bool seen = false;
    bool gotGuiThread = false;
    // Stays empty unless the title item exists, is visible and has a width, so comparing the text
    // covers all of these.
    QString title;
    bool playTabShown = false;
    bool navigationShown = false;
    bool cardBuilt = false;
    bool iconSet = false;
    bool shadowDrawn = false;

    // Sees the events of every object while installed on the application. The first expose event
    // of a Quick window reaches this filter before the window handles it, so the connection is in
    // place before the first frame is swapped. It returns false so that the event still gets to
    // the window.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose && !m_window) {
            if (auto *w = qobject_cast<QQuickWindow *>(watched)) {
                m_window = w;
                // Direct, so the record is taken inside the swap itself. A queued call would run
                // later from the event loop, when the deferred parts might already be there.
                connect(w, &QQuickWindow::frameSwapped, this, [this] { record(); }, Qt::DirectConnection);
            }
        }
        return false;
    }

private:
    void record()
    {
        // The signal comes with each frame and the connection is not removed, so later frames have
        // to be turned away here.
        if (seen)
            return;
        seen = true;
        // The offscreen platform draws on the GUI thread; elsewhere nothing here may be read.
        gotGuiThread = QThread::currentThread() == qApp->thread();
        if (!gotGuiThread)
            return;
        QQuickItem *root = m_window->contentItem();
        QQuickItem *page = test::QmlWindow::find(root, "messagePage");
        // Searched below the message page only, so an item of the same name on another page cannot
        // be taken for it.
        QQuickItem *titleText = page ? test::QmlWindow::find(page, "appBarTitle") : nullptr;
        if (titleText && titleText->isVisible() && titleText->width() > 0)
            title = titleText->property("text").toString();
        QQuickItem *tab = test::QmlWindow::find(root, "messagePlaySetting");
        playTabShown = tab && tab->isVisible() && tab->height() > 0;
        QQuickItem *bar = test::QmlWindow::find(root, "homeNavigationBar");
        navigationShown = bar && bar->isVisible() && bar->height() > 0;
        QQuickItem *slot = test::QmlWindow::find(root, "miniPlayerSlot");
        // A missing slot counts as built, which makes the first-frame check fail instead of
        // passing because nothing was found.
        cardBuilt = !slot || slot->property("item").value<QObject *>() != nullptr;
        iconSet = !QGuiApplication::windowIcon().isNull();
        shadowDrawn = buttonShadowDrawn(test::QmlWindow::find(root, "randomPlayButton"));
    }

    // Not owned. It also serves as the flag that a window has been picked: the first one exposed
    // is kept and later ones are ignored.
    QQuickWindow *m_window = nullptr;
};

} // namespace

// The root view as it starts, on a fresh home folder with the process services registered.
class TestHomeShell : public test::QmlTest
{
    Q_OBJECT

    QString textOf(const QString &name) const
    {
        // A missing item yields text such as "<missing navPlay>", so a failed comparison names the
        // item instead of showing an empty string.
        QQuickItem *i = m_ui->item(name);
        return i ? i->property("text").toString() : QStringLiteral("<missing %1>").arg(name);
    }
    // The index of the shown page: 0 is Play, 1 is Reading and 2 is My, in the order of the
    // navigation bar.
    int homePage() const { return m_ui->item("homePages")->property("currentIndex").toInt(); }
    QStringList navLabels() const { return {textOf("navPlay"), textOf("navReading"), textOf("navMy")}; }

    FirstFrameRecord m_firstFrame;

private slots:
    void initTestCase()
    {
        // The filter needs the application running and has to be in place before the view opens,
        // or the window's first expose event would be missed. Removing it only ends the search for
        // a window; the frame connection it made stays.
        startApp();
        qApp->installEventFilter(&m_firstFrame);
        openRootView();
        qApp->removeEventFilter(&m_firstFrame);
    }
    void cleanupTestCase() { m_ui.reset(); }
    // Runs before each test and data row, so a QML error raised during start-up or by one test is
    // reported by the next one.
    void init() { QVERIFY(m_ui->errors().isEmpty()); }
    // The language and theme tests end three routes deep while the tests after them begin at the
    // shell, so the way back is left to this step.
    void cleanup() { checkBackHome(); }

    // The first frame shows the shell as it starts (its app bar, the Play tab, the navigation
    // bar); what it does not draw (the mini player's card, the window's icon, the random play
    // button's shadow) comes after it.
    void firstFrameShowsTheShellAndTheRestFollows()
    {
        // No frame at all is a failure; a frame swapped on another thread is only a skip, because
        // its fields were left at their defaults and say nothing.
        QVERIFY(m_firstFrame.seen);
        if (!m_firstFrame.gotGuiThread)
            QSKIP("this platform swaps frames on the render thread");
        QCOMPARE(m_firstFrame.title, QString("播放"));
        QVERIFY(m_firstFrame.playTabShown);
        QVERIFY(m_firstFrame.navigationShown);
        QVERIFY(!m_firstFrame.cardBuilt);
        QVERIFY(!m_firstFrame.iconSet);
        QVERIFY(!m_firstFrame.shadowDrawn);
        // These parts arrive on later turns of the event loop, so each one is polled for rather
        // than compared at once.
        QTRY_VERIFY(qvariant_cast<QObject *>(m_ui->item("miniPlayerSlot")->property("item")));
        QTRY_VERIFY(buttonShadowDrawn(m_ui->item("randomPlayButton")));
        QTRY_VERIFY(!QGuiApplication::windowIcon().isNull());
    }

    void startsAtTheHomeShellWithThePlayPage()
    {
        QCOMPARE(AppRouter::instance().locations(), QStringList{"/"});
        QVERIFY(m_ui->item("homePage"));
        QCOMPARE(homePage(), 0);
        QCOMPARE(AppConfigCubit::instance().localeName(), QString("zh"));
        // QML sees the process holder and hub, not copies of its own.
        QCOMPARE(m_ui->evaluate("AppConfigCubit").value<QObject *>(), &AppConfigCubit::instance());
        QCOMPARE(m_ui->evaluate("PageManager").value<QObject *>(), &getIt().get<PageManager>());
    }

    void navigationLabels_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("zh") << "zh" << QStringList{"播放", "阅读", "我的"};
        QTest::newRow("en") << "en" << QStringList{"Play", "Reading", "My"};
    }
    void navigationLabels()
    {
        QFETCH(QString, language);
        QFETCH(QStringList, labels);
        // Set on the holder directly, without the settings page, to show that the labels follow
        // the holder whoever changes it.
        AppConfigCubit::instance().changeLanguage(language);
        QTRY_COMPARE(navLabels(), labels);
        // The items share the bar side by side.
        const qreal third = m_ui->item("homeNavigationBar")->width() / 3;
        QCOMPARE(qRound(m_ui->item("navReading")->mapToScene({0, 0}).x()), qRound(third));
        QCOMPARE(qRound(m_ui->item("navMy")->width()), qRound(third));
        // The locale name may carry a territory, as in "zh_CN", so only the two language letters
        // are compared.
        QCOMPARE(m_ui->evaluate("window.locale.name").toString().left(2), language);
        // The window is shared, so Chinese is put back; the language test below could not see a
        // change to English if it were already set.
        AppConfigCubit::instance().changeLanguage("zh");
        QTRY_COMPARE(textOf("navPlay"), QString("播放"));
    }

    void navigationBarSwitchesPages()
    {
        QVERIFY(m_ui->click("navReading"));
        // Polled, since the index may change only after the click has returned.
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
        QVERIFY(!getIt().get<PageManager>().hasCurrentSong());
        QQuickItem *slot = m_ui->item("miniPlayerSlot");
        QVERIFY(slot);
        QQuickItem *player = qvariant_cast<QQuickItem *>(slot->property("item"));
        // Three states count as no player: not built yet, built but hidden, or built with no
        // height. Which one holds depends on whether the deferred card has been created by now.
        QVERIFY(!player || !player->isVisible() || player->height() == 0);
        // The current page reaches down to the bar, fully visible.
        QQuickItem *pages = m_ui->item("homePages");
        QQuickItem *bar = m_ui->item("homeNavigationBar");
        // Both points are in scene coordinates: if the pages end at y = 560, the bar has to start
        // at 560, with neither a gap nor an overlap.
        QCOMPARE(pages->mapToScene({0, pages->height()}).y(), bar->mapToScene({0, 0}).y());
    }

    // The settings page switches the language through the same holder the shell follows, and
    // the navigation stack stays.
    void languageSwitchKeepsTheStackAndRelabels()
    {
        QVERIFY(m_ui->click("navMy"));
        QTRY_COMPARE(homePage(), 2);
        QVERIFY(m_ui->click("setting:/appSetting"));
        QVERIFY(m_ui->settle());
        QVERIFY(m_ui->click("setting:/languageSetting"));
        QVERIFY(m_ui->settle());
        // Taken before the switch and compared again after it, so a stack rebuilt by the language
        // change would show.
        QCOMPARE(AppRouter::instance().locations(), (QStringList{"/", "/appSetting", "/languageSetting"}));

        QVERIFY(m_ui->click("languageEn"));
        QTRY_COMPARE(AppConfigCubit::instance().localeName(), QString("en"));
        // The choice must reach the stored preferences as well as the running holder.
        QCOMPARE(Preferences::instance().stringOr("language"), QString("en"));
        QTRY_COMPARE(navLabels(), (QStringList{"Play", "Reading", "My"}));
        QCOMPARE(AppRouter::instance().locations(), (QStringList{"/", "/appSetting", "/languageSetting"}));
        QCOMPARE(homePage(), 2); // the shell below kept its page too

        QVERIFY(m_ui->click("languageZh"));
        QTRY_COMPARE(textOf("navPlay"), QString("播放"));
        QCOMPARE(AppRouter::instance().depth(), 3);
    }

    void windowColoursFollowTheTheme_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QStringList>("roles");
        QTest::addColumn<QStringList>("colours");
        // Paired with the colours by position: entry 10, "surface", is "#fcfcfc" in the light row
        // and "#080808" in the dark one. A role added here needs a colour at the same place in
        // both rows, since the test indexes the colours by the length of this list.
        const QStringList roles{"primary",          "onPrimary",         "primaryContainer",
                                "secondary",        "onSecondary",       "secondaryContainer",
                                "tertiary",         "tertiaryContainer", "error",
                                "errorContainer",   "surface",           "onSurface",
                                "surfaceContainer", "onSurfaceVariant",  "outline",
                                "outlineVariant",   "inverseSurface",    "inversePrimary",
                                "surfaceTint"};
        QTest::newRow("light") << "light" << roles << QStringList{"#1565c0", "#ffffff", "#90caf9", "#039be5", "#ffffff",
                                                                  "#cbe6ff", "#0277bd", "#bedcff", "#b00020", "#fcd9df",
                                                                  "#fcfcfc", "#111111", "#f3f3f3", "#393939", "#919191",
                                                                  "#d1d1d1", "#2a2a2a", "#aedfff", "#1565c0"};
        QTest::newRow("dark") << "dark" << roles << QStringList{"#90caf9", "#000000", "#0d47a1", "#81d4fa", "#000000",
                                                                "#004b73", "#e1f5fe", "#1a567d", "#cf6679", "#b1384e",
                                                                "#080808", "#f1f1f1", "#151515", "#cacaca", "#777777",
                                                                "#414141", "#e8e8e8", "#445b6b", "#90caf9"};
    }
    void windowColoursFollowTheTheme()
    {
        QFETCH(QString, mode);
        QFETCH(QStringList, roles);
        QFETCH(QStringList, colours);
        QVERIFY(m_ui->click("navMy"));
        QVERIFY(m_ui->click("setting:/appSetting"));
        QVERIFY(m_ui->settle());
        QVERIFY(m_ui->click("setting:/themeModeSetting"));
        QVERIFY(m_ui->settle());
        // Goes through the settings page like a user, so the click, the holder, the stored
        // preference and the theme's colours are tested as one chain.
        QVERIFY(m_ui->click(mode == "dark" ? "themeDark" : "themeLight"));
        QTRY_COMPARE(AppConfigCubit::instance().themeModeName(), mode);
        QVERIFY(m_ui->settle());
        QCOMPARE(AppRouter::instance().depth(), 3);
        QCOMPARE(Preferences::instance().stringOr("themeMode"), mode);

        AppTheme &theme = AppTheme::instance();
        QCOMPARE(theme.dark(), mode == "dark");
        // The role name is added to both sides so that a failure reads "#fcfcfc surface" and shows
        // which role is wrong.
        for (int i = 0; i < roles.size(); ++i)
            QCOMPARE(theme.property(roles[i].toLatin1()).value<QColor>().name() + " " + roles[i],
                     colours[i] + " " + roles[i]);

        // What the window and the Material style draw with.
        const QString surface = colours[roles.indexOf("surface")];
        const QString primary = colours[roles.indexOf("primary")];
        const QString onSurface = colours[roles.indexOf("onSurface")];
        QCOMPARE(m_ui->window()->color().name(), surface);
        // In the Material style's enumeration Light is 0 and Dark is 1.
        QCOMPARE(m_ui->evaluate("Material.theme").toInt(), mode == "dark" ? 1 : 0);
        QCOMPARE(m_ui->evaluate("Material.background").value<QColor>().name(), surface);
        QCOMPARE(m_ui->evaluate("Material.primary").value<QColor>().name(), primary);
        // The accent is expected to equal the primary colour, not the secondary one.
        QCOMPARE(m_ui->evaluate("Material.accent").value<QColor>().name(), primary);
        QCOMPARE(m_ui->evaluate("Material.foreground").value<QColor>().name(), onSurface);
        QCOMPARE(m_ui->item("homeNavigationBar")->property("color").value<QColor>().name(),
                 colours[roles.indexOf("surfaceContainer")]);
    }

    void unknownLocationShowsNotFoundWithAWayHome()
    {
        // No page answers to this location, so the router has to show the not-found page. Its
        // button must then leave the shell alone on the stack, with the unknown location gone.
        AppRouter::instance().push("/playlist");
        QVERIFY(m_ui->settle());
        QVERIFY(m_ui->item("notFoundPage"));
        QVERIFY(m_ui->click("goHomeButton"));
        QVERIFY(m_ui->settle());
        QCOMPARE(AppRouter::instance().locations(), QStringList{"/"});
    }
};

// Creates a full GUI application, which the window, its icon and the simulated clicks need.
QTEST_MAIN(TestHomeShell)
#include "tst_home_shell.moc"
