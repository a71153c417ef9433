// What a user sees, read from the pixels and texts of the hardware renderer: an X server (a
// virtual one when there is no display) on the xcb platform, OpenGL through Mesa, as a user's
// window draws. The offscreen platform's software renderer draws lines the hardware one drops,
// so these checks only mean something here. In both themes:
// - a divider shows between two list rows and none under a list's last row;
// - a centred title's drawn text is centred on the bar, within a pixel;
// - no label draws a text other than its own (no style upper-casing), a button's drawn text
//   being the name it gives the accessibility tree, and every control without a text having a name;
// - the mini player's card shows the page under it blurred as a Gaussian of sigma 8 does, not sharp.
#include <QAccessible>
#include <QGuiApplication>
#include <QImage>
#include <QQuickItem>
#include <QQmlComponent>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

#include "bloc/app_config/app_config_cubit.h"
#include "common/item_keys.h"
#include "audio_helpers/page_manager.h"
#include "common/service_locator.h"
#include "db_helpers/some_operate_sql.h"
#include "db_helpers/sql_manager.h"
#include "fake_service.h"
#include "qml_test.h"
#include "qml_window.h"
#include "route/app_route.h"
#include "test_home.h"
#include "under_x.h"
#include "wav_tone.h"

Q_IMPORT_QML_PLUGIN(OrvellaPlugin)

using namespace orv;
namespace K = orv::ItemKey;

namespace {

// The text as the font draws it.
QString drawnText(const QString &text, const QFont &font)
{
    switch (font.capitalization()) {
    case QFont::AllUppercase:
    case QFont::SmallCaps: return text.toUpper();
    case QFont::AllLowercase: return text.toLower();
    case QFont::Capitalize: {
        QString out = text;
        for (qsizetype i = 0; i < out.size(); ++i)
            if (i == 0 || out.at(i - 1).isSpace())
                out[i] = out.at(i).toUpper();
        return out;
    }
    case QFont::MixedCase: break;
    }
    return text;
}

bool shown(const QQuickItem *item)
{
    for (const QQuickItem *i = item; i; i = i->parentItem())
        if (!i->isVisible() || i->opacity() <= 0)
            return false;
    return true;
}

void collect(QQuickItem *item, QList<QQuickItem *> &out)
{
    out.append(item);
    const auto children = item->childItems();
    for (QQuickItem *c : children)
        collect(c, out);
}

QRect sceneRect(const QQuickItem *item)
{
    const QPointF tl = item->mapToScene(QPointF(0, 0));
    return QRectF(tl, QSizeF(item->width(), item->height())).toAlignedRect();
}

// The mean grey of the area's pixels.
double meanGray(const QImage &img, const QRect &area)
{
    double sum = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            sum += qGray(img.pixel(x, y));
    return area.isEmpty() ? 0 : sum / (double(area.width()) * area.height());
}

// The largest difference of one colour channel between two pixels side by side in the area.
int largestStep(const QImage &img, const QRect &area)
{
    int largest = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x < area.right(); ++x) {
            const QRgb a = img.pixel(x, y), b = img.pixel(x + 1, y);
            largest = std::max(
                {largest, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
        }
    return largest;
}

} // namespace

class TestLookXcb : public test::QmlTest
{
    Q_OBJECT
    int m_buttonsSeen = 0;
    int m_controlsSeen = 0;

    QImage grab()
    {
        m_ui->settle();
        for (int i = 0; i < 3; ++i)
            m_ui->waitForFrame();
        QTest::qWait(100);
        return m_ui->window()->grabWindow().convertToFormat(QImage::Format_RGB32);
    }

    QQuickItem *itemShown(const QString &name)
    {
        QQuickItem *i = nullptr;
        (void)QTest::qWaitFor(
            [&] {
            i = m_ui->item(name);
            return i && shown(i) && i->width() > 0;
            },
            5000);
        return i;
    }

    void applyLook(const QString &theme, const QString &lang)
    {
        AppConfigCubit::instance().toggleThemeMode(theme);
        AppConfigCubit::instance().changeLanguage(lang);
        QVERIFY(m_ui->settle());
    }

    // The share of the pixels of one device row, between x0 and x1, that differ from those of
    // the row `ref`.
    static double differing(const QImage &img, int y, int ref, int x0, int x1)
    {
        int diff = 0;
        for (int x = x0; x < x1; ++x)
            diff += img.pixel(x, y) != img.pixel(x, ref) ? 1 : 0;
        return x1 > x0 ? double(diff) / (x1 - x0) : 0;
    }

    // Every label, button text and tab text of the scene drawn as written.
    void checkTexts(const QString &screen)
    {
        QQuickItem *root = m_ui->window()->contentItem();
        while (root->parentItem())
            root = root->parentItem();
        QList<QQuickItem *> items;
        collect(root, items);
        QStringList wrong;
        int texts = 0;
        for (QQuickItem *i : std::as_const(items)) {
            if (!shown(i))
                continue;
            if (i->inherits("QQuickText")) {
                const QString text = i->property("text").toString();
                const QFont font = i->property("font").value<QFont>();
                if (text.isEmpty() || font.family().startsWith(QLatin1String("Material Icons")))
                    continue;
                ++texts;
                const QString drawn = drawnText(text, font);
                if (drawn != text)
                    wrong << QStringLiteral("\"%1\" drawn as \"%2\"").arg(text, drawn);
            }
            // A button draws its text; the name it gives the accessibility tree, when it has one,
            // is what it must draw. (Qt 6.4 names a button after its text only when a screen
            // reader is on as it is made; here the button's text stands in.)
            if (i->inherits("QQuickAbstractButton")) {
                const QString text = i->property("text").toString();
                if (text.isEmpty())
                    continue;
                ++m_buttonsSeen;
                QAccessibleInterface *a = QAccessible::queryAccessibleInterface(i);
                const QString accessibleName = a ? a->text(QAccessible::Name) : QString();
                const QString name = accessibleName.isEmpty() ? text : accessibleName;
                const QString drawn = drawnText(text, i->property("font").value<QFont>());
                if (drawn != name)
                    wrong << QStringLiteral("button \"%1\" drawn as \"%2\"").arg(name, drawn);
            }
        }
        QVERIFY2(texts > 0, qPrintable(screen));
        QVERIFY2(wrong.isEmpty(), qPrintable(screen + QStringLiteral(": ") + wrong.join(QStringLiteral(", "))));
        checkNames(items, screen);
    }

    // Every shown button, switch and slider that draws no text of its own is known to assistive
    // tools by a name.
    void checkNames(const QList<QQuickItem *> &items, const QString &screen)
    {
        QStringList unnamed;
        for (QQuickItem *i : items) {
            if (!shown(i) || i->width() <= 0 || i->height() <= 0)
                continue;
            const bool control = i->inherits("QQuickAbstractButton") || i->inherits("QQuickSlider")
                                 || i->inherits("QQuickRangeSlider");
            if (!control || !i->property("text").toString().isEmpty())
                continue;
            ++m_controlsSeen;
            QAccessibleInterface *a = QAccessible::queryAccessibleInterface(i);
            if (!a || a->text(QAccessible::Name).isEmpty())
                unnamed << (i->objectName().isEmpty() ? QString::fromLatin1(i->metaObject()->className())
                                                      : i->objectName());
        }
        QVERIFY2(unnamed.isEmpty(),
                 qPrintable(screen + QStringLiteral(": no accessible name on ") + unnamed.join(QStringLiteral(", "))));
    }

private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        startApp();
        QList<QVariantMap> rows;
        for (int i = 1; i <= 6; ++i)
            rows.append({{K::id, i},
                         {K::category, "message-zh"},
                         {K::number, QStringLiteral("S-10%1").arg(i)},
                         {K::title, QStringLiteral("Message %1").arg(i)},
                         {K::artist, "Speaker"},
                         {K::license, "Harbour Hall"},
                         {K::album, i <= 2 ? "2031" : (i <= 4 ? "2030" : "2029")}});
        test::runSync(getIt().get<SqlManager>().insertBatch("message", rows));
        test::runSync(addPlayList(QStringLiteral("My List")));
        test::runSync(getIt().get<SqlManager>().insertBatch("collect", rows.mid(0, 2)));
        test::runSync(getIt().get<SqlManager>().insertBatch("played", rows.mid(2, 2)));
        AppRouter::instance().setAnimated(false);
        openRootView({1100, 760});
    }
    void cleanupTestCase()
    {
        getIt().get<PageManager>().stopPlayback();
        m_ui.reset();
    }
    void cleanup() { checkBackHome(); }

    void themes_data()
    {
        QTest::addColumn<QString>("theme");
        QTest::newRow("light") << "light";
        QTest::newRow("dark") << "dark";
    }

    void dividersShowBetweenRows_data() { themes_data(); }
    void dividersShowBetweenRows()
    {
        QFETCH(QString, theme);
        applyLook(theme, "en");
        // The catalog's All list, the Years list and the My page's tiles.
        QVERIFY(m_ui->click("navPlay"));
        QVERIFY(m_ui->click("messageTab1"));
        QQuickItem *first = itemShown("catalogRow0");
        QVERIFY(first && itemShown("catalogRow1"));
        QImage img = grab();
        QRect r = sceneRect(first);
        const double underFirst = differing(img, r.bottom(), r.bottom() - 3, r.left() + 20, r.right() - 20);
        qDebug() << "divider row differs on" << underFirst << "of the row" << r;
        QVERIFY2(underFirst > 0.9, qPrintable(QStringLiteral("no divider under the first catalog row")));

        QVERIFY(m_ui->click("messageTab2"));
        QQuickItem *year0 = itemShown("yearRow0");
        QQuickItem *last = itemShown("yearRow2");
        QVERIFY(year0 && last);
        img = grab();
        r = sceneRect(year0);
        QVERIFY2(differing(img, r.bottom(), r.bottom() - 3, r.left() + 20, r.right() - 20) > 0.9,
                 qPrintable(QStringLiteral("no divider between the years")));
        r = sceneRect(last);
        QVERIFY2(differing(img, r.bottom(), r.bottom() - 3, r.left() + 20, r.right() - 20) < 0.1,
                 qPrintable(QStringLiteral("a divider under the last year, where dividers go between rows")));
        QVERIFY(m_ui->click("messageTab0"));

        QVERIFY(m_ui->click("navMy"));
        QQuickItem *tile = itemShown("setting:/listened");
        QVERIFY(tile);
        img = grab();
        r = sceneRect(tile);
        QVERIFY2(differing(img, r.bottom(), r.bottom() - 3, r.left() + 60, r.right() - 20) > 0.9,
                 qPrintable(QStringLiteral("no divider under the records tile")));
        QVERIFY(m_ui->click("navPlay"));
    }

    void centredTitlesSitOnTheBarsCentre_data()
    {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("location");
        for (const char *theme : {"light", "dark"})
            for (const char *lang : {"en", "zh"})
                for (const char *location : {"/appSetting", "/aboutApp", "/languageSetting", "/PlayList"})
                    QTest::addRow("%s %s %s", theme, lang, location) << theme << lang << location;
    }
    void centredTitlesSitOnTheBarsCentre()
    {
        QFETCH(QString, theme);
        QFETCH(QString, lang);
        QFETCH(QString, location);
        applyLook(theme, lang);
        QVERIFY(m_ui->open(location));
        QQuickItem *title = itemShown("appBarTitle");
        QVERIFY(title);
        QQuickItem *bar = title;
        while (bar && !bar->inherits("QQuickToolBar"))
            bar = bar->parentItem();
        QVERIFY(bar);
        const QImage img = grab();
        const QRect t = sceneRect(title);
        const QRect b = sceneRect(bar);
        const QRgb background = img.pixel(b.center().x(), b.top() + 2);
        int minX = img.width(), maxX = -1;
        for (int y = std::max(t.top(), 0); y <= std::min(t.bottom(), img.height() - 1); ++y)
            for (int x = std::max(t.left(), 0); x <= std::min(t.right(), img.width() - 1); ++x)
                if (img.pixel(x, y) != background) {
                    minX = std::min(minX, x);
                    maxX = std::max(maxX, x);
                }
        QVERIFY2(maxX >= 0, qPrintable(QStringLiteral("the title draws nothing")));
        const double inkCentre = (minX + maxX + 1) / 2.0;
        const double barCentre = b.left() + b.width() / 2.0;
        QVERIFY2(std::abs(inkCentre - barCentre) <= 1.0,
                 qPrintable(QStringLiteral("title centre %1, bar centre %2").arg(inkCentre).arg(barCentre)));
    }

    void labelsDrawTheirOwnText_data() { themes_data(); }
    void labelsDrawTheirOwnText()
    {
        QFETCH(QString, theme);
        applyLook(theme, "en");
        // The home page's tabs and the Play tab's button, the All tab's filter, the My page.
        QVERIFY(m_ui->click("navPlay"));
        QVERIFY(m_ui->click("messageTab0"));
        QVERIFY(itemShown("randomPlayButton"));
        checkTexts(QStringLiteral("play tab"));
        QVERIFY(m_ui->click("messageTab1"));
        QVERIFY(itemShown("catalogRow0"));
        checkTexts(QStringLiteral("all tab"));
        QVERIFY(m_ui->click("messageTab0"));
        QVERIFY(m_ui->click("navMy"));
        checkTexts(QStringLiteral("my page"));
        QVERIFY(m_ui->click("navPlay"));
        // A dialog's buttons: the new-list dialog of the playlists page.
        QVERIFY(m_ui->open("/PlayList"));
        QVERIFY(m_ui->click("playlistCreateTile"));
        QVERIFY(itemShown("playlistCreateConfirm"));
        QTest::qWait(700); // the dialog opens, and its guard lets it close
        checkTexts(QStringLiteral("new list dialog"));
        QVERIFY(m_ui->click("playlistCreateCancel"));
        QTRY_VERIFY(!m_ui->item("playlistCreateCancel") || !shown(m_ui->item("playlistCreateCancel")));
        QVERIFY(m_ui->goHome());
        // The hymn page's tabs and the data sync page's buttons.
        QVERIFY(m_ui->open("/Hymn"));
        checkTexts(QStringLiteral("hymn page"));
        QVERIFY(m_ui->goHome());
        QVERIFY(m_ui->open("/dataSync"));
        checkTexts(QStringLiteral("data sync page"));
        QVERIFY(m_buttonsSeen > 0);
    }

    // Screens with icon-only buttons, switches and sliders, each checked for names and texts.
    void controlsHaveNames_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("ready");
        QTest::newRow("favourites") << "/MessageCollect"
                                    << "rowButton0";
        QTest::newRow("history") << "/playbackHistory"
                                 << "rowButton0";
        QTest::newRow("playlists") << "/PlayList"
                                   << "playlistCreateTile";
        QTest::newRow("source") << "/sourceSelection"
                                << "source32kMark";
        QTest::newRow("theme") << "/themeModeSetting"
                               << "themeSystem";
        QTest::newRow("cache") << "/cache"
                               << "cacheSwitch";
        QTest::newRow("records") << "/listenedTransfer"
                                 << "autoMarkSwitch";
        QTest::newRow("hymns") << "/Hymn"
                               << "hymnTab0";
        QTest::newRow("ai login") << "/ai-login"
                                  << "startAiChat";
    }
    void controlsHaveNames()
    {
        QFETCH(QString, location);
        QFETCH(QString, ready);
        applyLook("light", "en");
        QVERIFY(m_ui->open(location));
        QVERIFY2(itemShown(ready), qPrintable(ready));
        checkTexts(location);
        QVERIFY(m_controlsSeen > 0);
    }
    void homeControlsHaveNames()
    {
        applyLook("light", "zh");
        QVERIFY(m_ui->click("navPlay"));
        QVERIFY(m_ui->click("messageTab1"));
        QVERIFY(itemShown("rowMenuButton"));
        checkTexts(QStringLiteral("all tab"));
        QVERIFY(m_ui->click("messageTab0"));
        QVERIFY(m_ui->click("navReading"));
        QVERIFY(itemShown("aiChatTile"));
        checkTexts(QStringLiteral("reading page"));
        QVERIFY(m_ui->click("navPlay"));
    }

    void miniPlayerBlursThePageBehind_data() { themes_data(); }
    void miniPlayerBlursThePageBehind()
    {
        QFETCH(QString, theme);
        applyLook(theme, "en");
        QVERIFY(m_ui->click("navPlay"));
        // Something loaded, so the home shell shows its mini player.
        test::FakeService host;
        const QUrl tone = host.addFile(QStringLiteral("/tone.wav"), test::makeWavTone(30), "audio/wav");
        PageManager &hub = getIt().get<PageManager>();
        test::runSync(hub.loadPlaylistAndSet({QVariantMap{{"id", "1"},
                                                          {"category", "message-zh"},
                                                          {"number", "S-101"},
                                                          {"title", "Tone"},
                                                          {"artist", "Speaker"},
                                                          {"url", tone.toString()},
                                                          {"playlist", "message-All"}}},
                                             0));
        QQuickItem *card = itemShown("miniPlayerCard");
        QVERIFY(card);
        QQuickItem *play = itemShown("playPauseBox");
        QVERIFY(play);

        // What the card shows over the bare page, to tell below that the stripes reach it.
        const QRect c0 = sceneRect(card);
        const QRect p0 = sceneRect(play);
        const QRect under0(c0.left() + c0.width() / 2, c0.top() + 14, p0.left() - 12 - (c0.left() + c0.width() / 2),
                           c0.height() - 20);
        const double overBare = meanGray(grab(), under0);

        // Sharp black and white stripes, 3 wide, over the foot of the page under the card.
        QQuickItem *page = m_ui->item("messagePage");
        QVERIFY(page);
        QQmlComponent stripes(&m_ui->engine());
        stripes.setData(R"(
            import QtQuick
            Row {
                z: 1000
                Repeater {
                    model: 500
                    Rectangle { required property int index; width: 3; height: 240; color: index % 2 ? "black" : "white" }
                }
            })",
                        QUrl());
        std::unique_ptr<QObject> made(stripes.create(qmlContext(page)));
        auto *stripesItem = qobject_cast<QQuickItem *>(made.get());
        QVERIFY2(stripesItem, qPrintable(stripes.errorString()));
        stripesItem->setParentItem(page);
        stripesItem->setY(page->height() - 240);

        const QImage img = grab();
        const QRect c = sceneRect(card);
        // Beside the card the stripes are sharp...
        const QRect beside(c.left() + 20, c.top() - 12, c.width() - 40, 6);
        QVERIFY2(largestStep(img, beside) > 120, qPrintable(QStringLiteral("no stripes beside the card")));
        // ...under it, between the title and the buttons (below the slider), they are one soft grey.
        const QRect p = sceneRect(play);
        const QRect under(c.left() + c.width() / 2, c.top() + 14, p.left() - 12 - (c.left() + c.width() / 2),
                          c.height() - 20);
        QVERIFY(under.width() > 100);
        const int step = largestStep(img, under);
        qDebug() << "largest step under the card" << step;
        // (Seen sharp through the card a step is 0.3 of black to white, about 76.)
        QVERIFY2(step <= 16,
                 qPrintable(QStringLiteral("the page shows sharp through the card: a step of %1").arg(step)));
        // ...which is the stripes' grey showing through the card, not the card alone.
        const double overStripes = meanGray(img, under);
        qDebug() << "mean grey under the card, bare page and stripes" << overBare << overStripes;
        QVERIFY2(std::abs(overStripes - overBare) > 15,
                 qPrintable(QStringLiteral("the card does not show the page under it")));

        // How soft: a sharp edge from black to white under the card spreads as a Gaussian of
        // sigma 8 does, rising from 16 % to 84 % of its height over two sigmas (16 px).
        made.reset();
        const int edgeX = under.left() + under.width() / 2;
        QQmlComponent halves(&m_ui->engine());
        halves.setData(R"(
            import QtQuick
            Item {
                z: 1000
                property real edge
                width: 2000; height: 240
                Rectangle { width: parent.edge; height: parent.height; color: "black" }
                Rectangle { x: parent.edge; width: parent.width - x; height: parent.height; color: "white" }
            })",
                       QUrl());
        made.reset(halves.create(qmlContext(page)));
        auto *halvesItem = qobject_cast<QQuickItem *>(made.get());
        QVERIFY2(halvesItem, qPrintable(halves.errorString()));
        halvesItem->setParentItem(page);
        halvesItem->setY(page->height() - 240);
        halvesItem->setProperty("edge", halvesItem->mapFromScene(QPointF(edgeX, 0)).x());
        const QImage edgeImg = grab();
        const int row = under.top() + under.height() / 2;
        const auto grey = [&](int x) { return double(qGray(edgeImg.pixel(x, row))); };
        const double dark = (grey(edgeX - 40) + grey(edgeX - 39) + grey(edgeX - 38)) / 3;
        const double light = (grey(edgeX + 38) + grey(edgeX + 39) + grey(edgeX + 40)) / 3;
        QVERIFY2(light - dark > 40,
                 qPrintable(QStringLiteral("no edge under the card: %1 to %2").arg(dark).arg(light)));
        // Where the rise crosses a share of its height, between two pixels.
        const auto crossing = [&](double share) {
            const double level = dark + share * (light - dark);
            for (int x = edgeX - 40; x < edgeX + 40; ++x)
                if (grey(x + 1) >= level && grey(x) < level)
                    return x + (level - grey(x)) / (grey(x + 1) - grey(x));
            return qQNaN();
        };
        const double spread = crossing(0.8413) - crossing(0.1587);
        qDebug() << "edge under the card rises from 16 % to 84 % over" << spread << "px";
        QVERIFY2(spread >= 14 && spread <= 18,
                 qPrintable(QStringLiteral("the edge spreads over %1 px, a Gaussian of sigma 8 over 16").arg(spread)));
        // The blur follows the page in the frame the page moves in, not frames later: the edge
        // moved 10 px, one frame drawn.
        const double middle = crossing(0.5);
        halvesItem->setProperty("edge", halvesItem->property("edge").toDouble() + 10);
        const QImage movedImg = m_ui->window()->grabWindow().convertToFormat(QImage::Format_RGB32);
        double moved = qQNaN();
        for (int x = edgeX - 40; x < edgeX + 60 && qIsNaN(moved); ++x) {
            const double level = (dark + light) / 2, a = qGray(movedImg.pixel(x, row)),
                         b = qGray(movedImg.pixel(x + 1, row));
            if (b >= level && a < level)
                moved = x + (level - a) / (b - a) - middle;
        }
        QVERIFY2(qAbs(moved - 10) <= 1.5,
                 qPrintable(QStringLiteral("the page moved 10 px, its blur %1 px in that frame").arg(moved)));

        made.reset();
        hub.stopPlayback();
        QTRY_VERIFY(!m_ui->item("miniPlayerCard") || !shown(m_ui->item("miniPlayerCard")));
    }
};

int main(int argc, char **argv)
{
    test::ensureXDisplay(argc, argv);
    // The same OpenGL renderer, on the GUI thread: a grab then never meets the render thread
    // mid-frame (under load the threaded loop's grabs crashed now and then).
    qputenv("QSG_RENDER_LOOP", "basic");
    QGuiApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    TestLookXcb test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_look_xcb.moc"
