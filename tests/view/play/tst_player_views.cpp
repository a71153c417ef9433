/*
 * Drives the mini player and the message and hymn screens with mouse events on a shown window,
 * then checks the QML items and the playback hub behind them. Cases start with load(), which
 * builds a new PlaybackFixture and only then the QML file, so a hub pointer is good only after
 * that call and until the next one. They hand the hub a list of tones through runSync and poll
 * with waitUntil, because the views follow the hub with a delay. Items are looked up by name, so
 * renaming one in QML breaks the cases that use it. State outside the fixture, such as the theme,
 * the router and the clock, carries over from case to case.
 */
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlExpression>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>
#include <QClipboard>
#include <QQuickTextDocument>
#include <QTextBlock>
#include <QTextDocument>
#include <QtTest>

#include "app/app_theme.h"
#include "audio_helpers/page_manager.h"
#include "bloc/app_config/app_config_cubit.h"
#include "line_pitch.h"
#include "platform/files/preferences.h"
#include "playback_fixture.h"
#include "qml_test.h"
#include "route/app_route.h"
#include "widget/modal_pop_guard.h"

// The QML module is linked statically. Without this import nothing in the executable refers to the
// plugin, and the engine would not find the module's types.
Q_IMPORT_QML_PLUGIN(OrvellaPlugin)

using namespace orv;
using namespace orv::test;

namespace {

// Returns a reference, so a case moves time by writing through it. The value lasts for the whole
// run and is not put back between cases: add to it, and do not count on the starting value.
qint64 &fakeNow()
{
    static qint64 now = 1'000'000;
    return now;
}

// Gives an empty string while there is no current item, so it can be polled in waitUntil before a
// list has been set.
QString currentId(PageManager *hub)
{
    return hub->currentSongItem() ? hub->currentSongItem()->id : QString();
}

} // namespace

// The player views on a real window (offscreen), driven by clicks on their items, against the
// real playback hub playing WAV tones through libmpv.
class TestPlayerViews : public QmlTest
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        recordWarnings();
        // The back-request guard reads this clock: the cases move time instead of waiting.
        ModalPopGuard::setClock([] { return fakeNow(); });
    }
    void cleanupTestCase()
    {
        ModalPopGuard::setClock({});
        stopRecording();
    }
    // The warning list is shared by the cases, so it is emptied here to make each case answer only
    // for its own.
    void init() { warnings().clear(); }
    // The engine goes before the fixture, so that no view is left bound to a hub that is being
    // destroyed. The warnings are checked last, which makes those raised during teardown count
    // too.
    void cleanup()
    {
        closeEngine();
        m_fixture.reset();
        checkNoWarnings();
    }

    void miniPlayerShowsTheItemAndHidesWhenIdle()
    {
        QQuickItem *mini = load("src/view/play/widgets/MiniPlayer.qml", QSizeF(400, 77));
        QVERIFY(mini);
        QQuickItem *title = find("miniTitle");
        QQuickItem *artist = find("miniArtist");
        QVERIFY(!mini->isVisible());
        QCOMPARE(mini->height(), 0.0);

        // The index counts from 0 and the tone names from 1, so index 1 of two is "Tone 2", the
        // last item.
        runSync(m_fixture->hub->loadPlaylistAndSet(m_fixture->toneList(2, 20), 1));
        QVERIFY(waitUntil([&] { return mini->isVisible(); }));
        QCOMPARE(mini->height(), 77.0);
        QVERIFY(waitUntil([&] { return title->property("text").toString() == "Tone 2"; }));
        QCOMPARE(artist->property("text").toString(), QString("Artist"));

        // Given what lies behind it, the card shows that blurred under its content.
        QQuickItem *backdrop = find("miniBackdrop");
        QVERIFY(!backdrop->isVisible());
        QQmlComponent page(&engine());
        page.setData("import QtQuick\nRectangle { width: 400; height: 77; color: 'red' }", QUrl());
        // The caller owns what create() returns. setParentItem() below gives it only a visual
        // parent, so the unique_ptr stays the one owner.
        std::unique_ptr<QQuickItem> behind(qobject_cast<QQuickItem *>(page.create()));
        QVERIFY(behind);
        behind->setParentItem(m_window->contentItem());
        // A negative z paints it below its siblings, which puts it behind the player.
        behind->setZ(-1);
        mini->setProperty("blurSource", QVariant::fromValue<QObject *>(behind.get()));
        QVERIFY(backdrop->isVisible());
        // Cleared before the item is deleted, so that the player does not hold a source that is
        // gone.
        mini->setProperty("blurSource", QVariant::fromValue<QObject *>(nullptr));
        behind.reset();

        m_fixture->hub->next(); // the last item: the hub decides; the label follows what it says
        m_fixture->hub->previous();
        QVERIFY(waitUntil([&] { return title->property("text").toString() == "Tone 1"; }));

        runSync(m_fixture->hub->stop());
        QVERIFY(waitUntil([&] { return !mini->isVisible(); }));
        QCOMPARE(mini->height(), 0.0);
    }

    // A swipe down slides the card out and collapses its place; only then does playback stop.
    void swipeDownSlidesTheCardOutThenStops()
    {
        // The window is much taller than the 77 px card, so that the downward drag of 40 px ends
        // inside it.
        QQuickItem *mini = load("src/view/play/widgets/MiniPlayer.qml", QSizeF(400, 300));
        QVERIFY(mini);
        runSync(m_fixture->hub->loadPlaylistAndSet(m_fixture->toneList(2, 20), 0));
        QVERIFY(waitUntil([&] { return mini->isVisible() && mini->height() == 77.0; }));
        QQuickItem *card = find("miniPlayerCard");
        QQuickItem *title = find("miniTitle");
        QVERIFY(waitUntil([&] { return title->property("text").toString() == "Tone 1"; }));
        // What happens, in order: the card's offsets, the slot's height, the item going.
        QStringList events;
        // The drag below moves the pointer 8 × 5 = 40 px, so an offset above 40 shows the card
        // moving on by itself after the release. The signal fires for many offsets; the contains()
        // check keeps one entry for the phase.
        connect(card, &QQuickItem::yChanged, this, [&] {
            if (card->y() > 40 && card->y() < 77 && !events.contains("sliding"))
                events << "sliding";
        });
        connect(mini, &QQuickItem::heightChanged, this, [&] {
            // The title must still read "Tone 1" while the slot shrinks. If playback stopped too
            // early and emptied it, the entry would become "collapsing blank" and the comparison
            // at the end would fail.
            if (mini->height() > 0 && mini->height() < 77 && !events.contains("collapsing"))
                events << QStringLiteral("collapsing")
                              + (title->property("text").toString() == "Tone 1" ? "" : " blank");
            // Not guarded by contains(): a slot that opened again and collapsed twice would leave
            // a second entry and fail the case.
            if (mini->height() == 0)
                events << "collapsed";
        });
        connect(m_fixture->hub, &PageManager::currentSongChanged, this, [&] {
            if (!m_fixture->hub->hasCurrentSong())
                events << "stopped";
        });

        QPointF p = title->mapToScene(QPointF(title->width() / 2, title->height() / 2));
        QTest::mousePress(m_window.get(), Qt::LeftButton, {}, p.toPoint());
        // Small moves 16 ms apart make this a drag with a direction and a speed, where a single
        // jump would give the handler little to judge by.
        for (int i = 0; i < 8; ++i) {
            p.ry() += 5;
            QTest::mouseMove(m_window.get(), p.toPoint(), 16);
        }
        QTest::mouseRelease(m_window.get(), Qt::LeftButton, {}, p.toPoint(), 16);
        QVERIFY(mini->isVisible()); // still there, on its way out
        QVERIFY(waitUntil([&] { return events.contains("stopped") && !mini->isVisible(); }));
        // Comparing the joined string checks the order and also that nothing was recorded twice.
        QCOMPARE(events.join(", "), QStringLiteral("sliding, collapsing, collapsed, stopped"));
        QCOMPARE(mini->height(), 0.0);
        QVERIFY(!m_fixture->hub->isPlaying());
    }

    // Both screens run through the same steps. Only the names that differ between them are
    // columns; names such as "playPauseButton" and "settingsButton" must be the same in both QML
    // files.
    void screenClicks_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("editStyle");
        QTest::addColumn<QString>("browse");
        QTest::newRow("message") << "src/view/play/message/PlayMessage.qml"
                                 << "message-zh"
                                 << "playMessageEditStyle"
                                 << "playMessageBrowse";
        QTest::newRow("hymn") << "src/view/play/hymn/PlayHymn.qml"
                              << "hymn-a"
                              << "playHymnEditStyle"
                              << "playHymnBrowse";
    }
    // The steps build on each other, so their order matters. Playback starts on the middle one of
    // three items, which gives both the next and the previous button somewhere to go.
    void screenClicks()
    {
        QFETCH(QString, file);
        QFETCH(QString, category);
        QFETCH(QString, editStyle);
        QFETCH(QString, browse);

        QQuickItem *screen = load(file, QSizeF(480, 900));
        QVERIFY(screen);
        PageManager *hub = m_fixture->hub;
        runSync(hub->loadPlaylistAndSet(m_fixture->toneList(3, 20, false, category), 1));
        QVERIFY(waitUntil([&] { return currentId(hub) == "2"; }));

        // Opens on the Playing tab; the strip switches; the Playing and text tabs stay alive.
        QCOMPARE(screen->property("currentTab").toInt(), 0);
        QQuickItem *playingTab = find("playingTab");
        // The pointer is kept to be compared after the tab switches: the same address shows that
        // the tab was kept, where a rebuilt one would be a different item.
        QQuickItem *playing = playingTab->property("item").value<QQuickItem *>();
        QVERIFY(playing);
        click("tab2");
        QCOMPARE(screen->property("currentTab").toInt(), 2);
        // Polled, since the browse view need not exist until its tab has been chosen.
        QVERIFY(waitUntil([&] { return find(browse) != nullptr; }));
        QQuickItem *browseTab = find(browse);
        click("tab1");
        QCOMPARE(screen->property("currentTab").toInt(), 1);
        QVERIFY(find("lyricTab")->property("item").value<QQuickItem *>());
        click("tab0");
        QCOMPARE(screen->property("currentTab").toInt(), 0);
        QCOMPARE(playingTab->property("item").value<QQuickItem *>(), playing);
        QCOMPARE(find(browse), browseTab);

        // Title and the transport row.
        QVERIFY(waitUntil([&] { return find("titleMarquee")->property("text").toString() == "Tone 2"; }));
        click("playPauseButton");
        QVERIFY(waitUntil([&] { return hub->isPlaying(); }));
        click("playPauseButton");
        QVERIFY(waitUntil([&] { return !hub->isPlaying(); }));
        click("nextButton");
        QVERIFY(waitUntil([&] { return currentId(hub) == "3"; }));
        QVERIFY(waitUntil([&] { return !find("nextButton")->isEnabled(); })); // last of the queue
        click("previousButton");
        QVERIFY(waitUntil([&] { return currentId(hub) == "2"; }));

        // Repeat cycles through its states; shuffle switches on and off.
        using R = PageManager::RepeatState;
        // Three clicks go once round the cycle and end at Off. The icon alone cannot tell
        // RepeatPlaylist from Off, as both show "repeat", so the hub's state is checked as well.
        const QPair<R, QString> order[] = {
            {R::RepeatSong, "repeat_one"}, {R::RepeatPlaylist, "repeat"}, {R::Off, "repeat"}};
        for (const auto &step : order) {
            const R next = step.first;
            const QString icon = step.second;
            click("repeatButton");
            QVERIFY(waitUntil([&] { return hub->repeatState() == next; }));
            QObject *repeatIcon = find("repeatButton")->property("contentItem").value<QObject *>();
            QVERIFY(waitUntil([&] { return repeatIcon->property("name").toString() == icon; }));
        }
        click("shuffleButton");
        QVERIFY(waitUntil([&] { return hub->shuffleEnabled(); }));
        click("shuffleButton");
        QVERIFY(waitUntil([&] { return !hub->shuffleEnabled(); }));

        // The settings button opens the edit-style dialog; a change shows at once and is stored.
        QObject *model = screen->property("screenState").value<QObject *>();
        QCOMPARE(model->property("activeFontSize").toDouble(), 18.0);
        click("settingsButton");
        QVERIFY(waitUntil([&] { return find(editStyle) != nullptr; }));
        QQuickItem *slider = find("activeSizeSlider");
        QVERIFY(waitUntil([&] { return slider->isVisible() && slider->width() > 0; }));
        // Looked up as a plain QObject because a Qt Quick popup is not an item, so a search for
        // items would miss it.
        QObject *dialog = m_shown->findChild<QObject *>("editStyleDialog");
        QVERIFY(dialog);
        // A popup reports opened only when its enter transition has ended. Dragging before that
        // could press where the slider no longer is.
        QVERIFY(waitUntil([&] { return dialog->property("opened").toBool(); }));
        // Stopping 2 px short of the right edge keeps the release on the slider and still gives
        // the largest value.
        dragAcross(slider, slider->width() - 2); // to the far end: 36
        QCOMPARE(model->property("activeFontSize").toDouble(), 36.0);
        QCOMPARE(browseTab->property("activeFontSize").toDouble(), 36.0);
        // The preference is stored as text with a decimal, "36.0", while the label drops it and
        // shows 36.
        QCOMPARE(Preferences::instance().getString("activeStyleFontSize"), std::optional<QString>("36.0"));
        QCOMPARE(find("activeSizeText")->property("text").toString(), QString("Active FontSize: 36"));

        // A tap beside the panel within 600 ms of opening is dropped; a later one closes it.
        fakeNow() += 600;
        click("editStyleBarrier", QPointF(5, 5));
        QVERIFY(dialog->property("opened").toBool());
        fakeNow() += 1;
        click("editStyleBarrier", QPointF(5, 5));
        QVERIFY(waitUntil([&] { return !dialog->property("visible").toBool(); }));

        // The collapse button pops the screen through the router.
        AppRouter &router = AppRouter::instance();
        // The router is a singleton and keeps its depth from one data row to the next. Pushing
        // only up to a depth of 2 and comparing with depth - 1 makes the check work from whatever
        // depth it starts at.
        while (router.depth() < 2) // the screen above some page
            router.push(file.contains("Hymn") ? "/play-hymn" : "/play-message");
        const int depth = router.depth();
        click("collapseButton");
        QCOMPARE(router.depth(), depth - 1);
    }

    void coversAreRound_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("cover");
        QTest::addColumn<QSizeF>("size");
        QTest::newRow("mini player") << "src/view/play/widgets/MiniPlayer.qml"
                                     << "miniCoverImage" << QSizeF(400, 77);
        QTest::newRow("Playing tab") << "src/view/play/message/PlayMessage.qml"
                                     << "playingCoverImage" << QSizeF(480, 900);
    }
    // Tells a round cover from a square one by its pixels. The point (1, 1) is inside the item's
    // bounds but outside the rounded shape, so it must have the colour found 3 px to the left of
    // the item. A square picture would cover it.
    void coversAreRound()
    {
        QFETCH(QString, file);
        QFETCH(QString, cover);
        QFETCH(QSizeF, size);
        QVERIFY(load(file, size));
        runSync(m_fixture->hub->loadPlaylistAndSet(m_fixture->toneList(1, 20), 0));
        QVERIFY(waitUntil([&] { return find(cover) && find(cover)->isVisible() && find(cover)->width() > 0; }));
        QQuickItem *art = find(cover);
        // No artwork: the placeholder shows, painted when it has loaded.
        QTRY_VERIFY(art->property("status").toInt() == 1 || art->property("status").toInt() == 3);
        QImage shot;
        const auto at = [&](QPointF local) {
            // The grabbed image is in device pixels and item positions are in logical ones. A 960
            // px wide shot of a 480 px window gives a scale of 2, so scene point (10, 20) is read
            // at (20, 40).
            const qreal scale = shot.width() / qreal(m_window->width());
            return shot.pixelColor((art->mapToScene(local) * scale).toPoint());
        };
        // The middle shows the picture once it is painted; the corner shows what lies behind.
        QTRY_VERIFY((shot = m_window->grabWindow(), at({art->width() / 2, art->height() / 2}) != at({-3, 1})));
        QCOMPARE(at({1, 1}), at({-3, 1}));
    }

    void seekThumbGlowsWhileHeld()
    {
        QVERIFY(load("src/view/play/message/PlayMessage.qml", QSizeF(480, 900)));
        runSync(m_fixture->hub->loadPlaylistAndSet(m_fixture->toneList(1, 20), 0));
        // Waits for the length of the tone, without which the bar has no range to seek in.
        QVERIFY(waitUntil([&] { return m_fixture->hub->progress().total > 0; }));
        QQuickItem *bar = find("seekBar");
        QQuickItem *glow = find("thumbGlow");
        QVERIFY(bar && glow);
        QVERIFY(!glow->isVisible());
        const QPoint p = bar->mapToScene(QPointF(bar->width() / 2, bar->height() / 2)).toPoint();
        // The button is pressed and released at the same point, so the glow has to follow the
        // holding itself and not a movement.
        QTest::mousePress(m_window.get(), Qt::LeftButton, {}, p);
        QTRY_VERIFY(glow->isVisible());
        QCOMPARE(glow->width(), 60.0);
        QTest::mouseRelease(m_window.get(), Qt::LeftButton, {}, p);
        QTRY_VERIFY(!glow->isVisible());
    }

    // The same strip fits in 480 px, where it must not scroll, and does not fit in 150 px, where
    // it must.
    void tabStripScrollsWhenNarrow_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("scrolls");
        QTest::newRow("wide") << 480 << false;
        QTest::newRow("narrow") << 150 << true;
    }
    void tabStripScrollsWhenNarrow()
    {
        QFETCH(int, width);
        QFETCH(bool, scrolls);
        QVERIFY(load("src/view/play/message/PlayMessage.qml", QSizeF(width, 700)));
        QQuickItem *scroller = find("tabScroller");
        QVERIFY(scroller);
        QTRY_COMPARE(scroller->property("interactive").toBool(), scrolls);
        // Content narrower than the strip would leave the last tabs out of reach when scrolling.
        QVERIFY(scroller->property("contentWidth").toReal() >= find("tabStrip")->width());
    }

    void sheetTextHasACopyMenu()
    {
        QVERIFY(load("src/view/play/hymn/PlayHymn.qml", QSizeF(480, 900)));
        QVariantMap item = m_fixture->toneItem(1, 20);
        item["hymnPic"] = "Sheet words here"; // the sheet text itself
        runSync(m_fixture->hub->loadPlaylistAndSet({item}, 0));
        QVERIFY(waitUntil([&] { return currentId(m_fixture->hub) == "1"; }));
        click("tab2");
        QVERIFY(waitUntil([&] {
            QQuickItem *t = find("sheetText");
            return t && t->isVisible() && t->property("text").toString().contains("Sheet words");
        }));
        QQuickItem *text = find("sheetText");
        // Selected before the menu opens, and the right click must leave the selection alone: the
        // whole sheet is expected on the clipboard at the end.
        QMetaObject::invokeMethod(text, "selectAll");
        QVERIFY(!text->property("selectedText").toString().isEmpty());
        const QPoint p = text->mapToScene(QPointF(20, 20)).toPoint();
        QTest::mouseClick(m_window.get(), Qt::RightButton, {}, p);
        QTRY_VERIFY(find("sheetCopy") && find("sheetCopy")->isVisible());
        // Emptied first, so that the text compared below can only have come from this copy.
        QGuiApplication::clipboard()->clear();
        click("sheetCopy");
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), QString("Sheet words here"));
    }

    // The sheet's paragraph lines are the style's line height × its size high in either script,
    // and its links are in the theme's colour, not the palette's blue.
    void sheetLinesAndLinksFollowTheStyleAndTheTheme_data()
    {
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<double>("fontSize");
        QTest::addColumn<QString>("theme");
        const QString zh = QStringLiteral("奇异恩典，何等甘甜，我罪已得赦免。").repeated(5);
        const QString en =
            QStringLiteral("Amazing grace, how sweet the sound that saved a wretch like me. ").repeated(3);
        QTest::newRow("Chinese 18 light") << zh << 18.0 << "light";
        QTest::newRow("English 18 dark") << en << 18.0 << "dark";
        QTest::newRow("Chinese 30 dark") << zh << 30.0 << "dark";
        QTest::newRow("English 30 light") << en << 30.0 << "light";
    }
    void sheetLinesAndLinksFollowTheStyleAndTheTheme()
    {
        QFETCH(QString, sheet);
        QFETCH(double, fontSize);
        QFETCH(QString, theme);
        AppConfigCubit::instance().toggleThemeMode(theme);
        // The theme's colours move to their new values by animation. The link colour is compared
        // exactly, so the animation must be over first.
        QTRY_VERIFY(!AppTheme::instance().animating());
        QVERIFY(load("src/view/play/hymn/PlayHymn.qml", QSizeF(480, 900)));
        QVariantMap item = m_fixture->toneItem(1, 20);
        // The blank line puts the link in a paragraph of its own, so it does not share lines with
        // the text being measured.
        item["hymnPic"] = sheet + "\n\n[score](https://example.org/score)";
        runSync(m_fixture->hub->loadPlaylistAndSet({item}, 0));
        QVERIFY(waitUntil([&] { return currentId(m_fixture->hub) == "1"; }));
        click("tab2");
        QQuickItem *browse = find("playHymnBrowse");
        QVERIFY(browse);
        browse->setProperty("activeFontSize", fontSize);
        browse->setProperty("activeLineHeight", 1.5);
        QQuickItem *text = nullptr;
        QVERIFY(waitUntil([&] {
            text = find("sheetText");
            return text && text->isVisible() && text->property("text").toString().contains("score");
        }));
        // The sheet is laid out again after the size changes, so the text must have wrapped to
        // three lines or more before the distance between them is measured.
        QTRY_VERIFY(lineCount(text) >= 3);
        // At size 18 the lines are 1.5 × 18 = 27 px apart, and at size 30 they are 45 px apart.
        QCOMPARE(linePitch(text), 1.5 * fontSize);

        QTextDocument *doc = text->property("textDocument").value<QQuickTextDocument *>()->textDocument();
        int links = 0;
        // Character formats belong to fragments, so each fragment of each block is looked at.
        // Counting the links keeps the colour check from passing on a document in which no link
        // was made.
        for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
            for (auto it = b.begin(); !it.atEnd(); ++it)
                if (it.fragment().charFormat().isAnchor()) {
                    ++links;
                    QCOMPARE(it.fragment().charFormat().foreground().color(), AppTheme::instance().primary());
                }
        QCOMPARE(links, 1);
        // The theme belongs to the whole application, so it is set back for the cases that follow.
        AppConfigCubit::instance().toggleThemeMode("light");
    }

private:
    // Creates the QML file on a fresh playback stack, in a shown window of its own. The mini
    // player's height follows its content; a height set here would end that binding.
    QQuickItem *load(const QString &file, QSizeF size)
    {
        // Built before the QML is loaded, so that the views find this fixture's playback as they
        // are created.
        m_fixture = std::make_unique<PlaybackFixture>();
        QQuickItem *root = show(file, {}, size.toSize(), [](QQuickItem *item, QSize s) {
            item->setWidth(s.width());
            if (item->height() == 0 && !item->objectName().startsWith("mini"))
                item->setHeight(s.height());
        });
        // Gives null when the file did not load or the window was not exposed in time. Mouse
        // events and window grabs need an exposed window, so callers check the result before they
        // go on.
        return root && QTest::qWaitForWindowExposed(m_window.get()) ? root : nullptr;
    }

    // Takes x and y in the item's own coordinates and maps them to the window. A negative y stands
    // for the middle of the height.
    void clickAt(QQuickItem *item, qreal x, qreal y = -1)
    {
        const QPointF local(x, y < 0 ? item->height() / 2 : y);
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, item->mapToScene(local).toPoint());
    }

    // Presses the slider at its value and drags it to x in a few steps.
    void dragAcross(QQuickItem *slider, qreal x)
    {
        const qreal y = slider->height() / 2;
        // visualPosition runs from 0 to 1, so 0.25 on a 400 px slider starts the press at 100.
        // Pressing there leaves the value nearly as it is; dragging to 398 then goes in steps of
        // 298 / 8 = 37.25 px.
        const qreal start = slider->property("visualPosition").toDouble() * slider->width();
        QTest::mousePress(m_window.get(), Qt::LeftButton, {}, slider->mapToScene(QPointF(start, y)).toPoint());
        for (int i = 1; i <= 8; ++i) {
            const QPointF p(start + (x - start) * i / 8, y);
            QTest::mouseMove(m_window.get(), slider->mapToScene(p).toPoint());
        }
        QTest::mouseRelease(m_window.get(), Qt::LeftButton, {}, slider->mapToScene(QPointF(x, y)).toPoint());
    }

    // Waits until the item is visible and enabled, since a click on a hidden or disabled one would
    // go to whatever lies there instead. Each negative coordinate is replaced by the middle on its
    // own: (-1, 5) clicks halfway across, 5 px from the top. A failed check returns from this
    // helper only; the calling case is marked as failed but runs on.
    void click(const QString &name, QPointF at = QPointF(-1, -1))
    {
        QQuickItem *item = find(name);
        QVERIFY2(item, qPrintable("no item " + name));
        QVERIFY2(waitUntil([&] { return item->isVisible() && item->isEnabled(); }),
                 qPrintable(name + " is not there to click"));
        clickAt(item, at.x() < 0 ? item->width() / 2 : at.x(), at.y() < 0 ? item->height() / 2 : at.y());
    }

    // Null until load() is called, and again after cleanup(). It owns the playback stack that the
    // views of the current case use.
    std::unique_ptr<PlaybackFixture> m_fixture;
};

QTEST_MAIN(TestPlayerViews)
#include "tst_player_views.moc"
