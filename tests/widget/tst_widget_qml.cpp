/*
 * Loads one QML window holding a snack bar, a top bar, catalog rows and a row menu, and checks how
 * they look, lay out and react. initTestCase builds the window once and keeps pointers into it;
 * the tests then set properties, call QML functions or click, and read the outcome back as
 * properties and scene positions. Qt Test runs the slots in the order they are declared, and all
 * share that window, so a test that opens a notice or menu also sees it gone before it ends.
 * cleanupTestCase tears everything down and fails on recorded warnings.
 */
#include <QtTest>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <memory>

#include "qml_warnings.h"
#include "qml_window.h"

// Links in the static QML plugin; without it the harness's "import Orvella" would not find the
// module's types.
Q_IMPORT_QML_PLUGIN(OrvellaPlugin)

using namespace orv;

// The shared pieces pages are built from, in a window of their own.
// The one snack bar every page shows its notices with: plain (the page's look, the text alone,
// its duration or the one asked for), green with a check mark or red with a warning mark for
// two seconds; each notice goes away by itself, and a newer one takes the bar's place.
// The top bar: a page's own title items sit in a row between the back button and the actions,
// with the bar's margins and gaps, in place of the title text.
class TestWidgetQml : public QObject
{
    Q_OBJECT

    QQuickItem *icon() const
    {
        // The icon is told from the text beside it by its "name" property: property() gives an
        // invalid QVariant for a property an item does not have.
        for (QQuickItem *child : m_row->childItems())
            if (child->property("name").isValid())
                return child;
        // initTestCase checks once that an icon is found, so the tests use the result without a
        // null check.
        return nullptr;
    }
    // Read as a QColor, so the tests compare colour values and not the way QML spells them.
    QColor colour() const { return m_snack->property("color").value<QColor>(); }
    // QML functions take their untyped parameters as QVariant, hence the wrapping. QVERIFY returns
    // from this helper alone: a failed call marks the test failed, but the calling test goes on to
    // its next check.
    void show(const char *function, const QString &text, int ms = -1)
    {
        // show(text, ms) as a page calls it, ms left out when below 0; the coloured ones take the text.
        if (qstrcmp(function, "show") == 0)
            QVERIFY(QMetaObject::invokeMethod(m_snack, function, Q_ARG(QVariant, text),
                                              Q_ARG(QVariant, ms >= 0 ? QVariant(ms) : QVariant())));
        else
            QVERIFY(QMetaObject::invokeMethod(m_snack, function, Q_ARG(QVariant, text)));
    }
    // The bar's Timer has no public C++ class, so it is looked up among the bar's children by
    // class name.
    int interval() const
    {
        for (QObject *child : m_snack->children())
            if (child->inherits("QQmlTimer"))
                return child->property("interval").toInt();
        // No row of variants_data() expects -1, so a missing timer shows up as a failed
        // comparison.
        return -1;
    }

private slots:
    void initTestCase()
    {
        // Comes before the engine, so the services are in place when the first QML object is
        // created.
        test::setUpAppServices();
        m_engine = std::make_unique<QQmlEngine>();
        m_engine->addImportPath("qrc:/");
        QQmlComponent component(m_engine.get());
        // The 300 ms duration keeps the tests that wait for a notice to vanish short, and the 40
        // of bottomMargin is the number variants() measures. The address given at the end only
        // serves as the base for relative names and in messages; the source is this string.
        component.setData(R"(
            import QtQuick
            import QtQuick.Controls
            import QtQuick.Layouts
            import QtQuick.Window
            import Orvella
            Window {
                width: 400; height: 300; visible: true
                SnackBar { objectName: "snack"; duration: 300; bottomMargin: 40 }
                AppBar {
                    objectName: "bar"
                    width: parent.width
                    title: "hidden behind the row"
                    backIcon: "close"
                    backName: "Close it"
                    backObjectName: "barClose"
                    titleContent: [
                        Label { objectName: "barTitle"; Layout.fillWidth: true; text: "own title" },
                        ToolButton { objectName: "barInTitle"; text: "x" }
                    ]
                    ToolButton { objectName: "barAction1"; text: "a" }
                    ToolButton { objectName: "barAction2"; text: "b" }
                }
                Column {
                    y: 80; width: parent.width
                    CatalogRowDelegate { objectName: "rowLatin"; width: parent.width; titleText: "Message 1"; subtitleText: "S-101 Harbour Hall" }
                    CatalogRowDelegate { objectName: "rowChinese"; width: parent.width; titleText: "神的恩典"; subtitleText: "S-101 港湾礼堂" }
                    CatalogRowDelegate { objectName: "rowMixed"; width: parent.width; titleText: "Grace 恩典"; subtitleText: "港湾 Hall" }
                }
                CatalogRowMenu { objectName: "edgeMenuButton"; x: parent.width - width; y: 250 }
            })",
                          QUrl("qrc:/snack_bar_harness.qml"));
        // The caller owns what create() returns; m_window takes it over two lines down. It is null
        // when the QML does not compile, and the check then prints the errors.
        QObject *obj = component.create();
        QVERIFY2(obj, qPrintable(component.errorString()));
        m_window.reset(qobject_cast<QQuickWindow *>(obj));
        QVERIFY(m_window);
        // Layout and mouse clicks need a window that is really on screen.
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        // Owned by the window: m_snack and m_row are plain pointers, valid until cleanupTestCase
        // resets m_window.
        m_snack = m_window->findChild<QQuickItem *>("snack");
        QVERIFY(m_snack);
        QVERIFY(!m_snack->isVisible());
        // value(0) gives null for an empty list where at(0) would assert.
        m_row = m_snack->childItems().value(0);
        QVERIFY(m_row);
        QVERIFY(icon());
    }
    void cleanupTestCase()
    {
        // The window goes before the engine its objects run in. Warnings are read last, so those
        // raised during the teardown count too.
        m_window.reset();
        m_engine.reset();
        QVERIFY2(m_warnings.warnings().isEmpty(), qPrintable(m_warnings.warnings().join('\n')));
    }

    void variants_data()
    {
        QTest::addColumn<QString>("function");
        QTest::addColumn<int>("ms");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<QString>("iconName");
        QTest::addColumn<int>("interval");
        // An ms of -1 makes show() leave the duration out, so the harness's own 300 applies. The
        // next row passes a real 0 and expects the same.
        QTest::newRow("plain, its own duration") << "show" << -1 << QColor("#323232") << "" << 300;
        QTest::newRow("plain, 0: its own duration") << "show" << 0 << QColor("#323232") << "" << 300;
        QTest::newRow("plain, one second") << "show" << 1000 << QColor("#323232") << "" << 1000;
        QTest::newRow("success") << "showSuccess" << -1 << QColor("#43a047") << "check_circle" << 2000;
        QTest::newRow("failure") << "showFailure" << -1 << QColor("#d32f2f") << "error_outline" << 2000;
    }
    void variants()
    {
        QFETCH(QString, function);
        QFETCH(int, ms);
        QFETCH(QColor, background);
        QFETCH(QString, iconName);
        QFETCH(int, interval);
        // The markup in the text must come back unchanged, letter for letter.
        show(qPrintable(function), QStringLiteral("a <b>notice</b>"), ms);
        QVERIFY(m_snack->isVisible());
        QCOMPARE(m_snack->property("text").toString(), QStringLiteral("a <b>notice</b>"));
        QCOMPARE(colour(), background);
        QCOMPARE(icon()->isVisible(), !iconName.isEmpty());
        if (!iconName.isEmpty()) {
            QCOMPARE(icon()->property("name").toString(), iconName);
            QCOMPARE(icon()->property("size").toInt(), 18);
            QCOMPARE(icon()->property("color").value<QColor>(), QColor("white"));
        }
        // The fetched local hides the method of the same name, hence "this->".
        QCOMPARE(this->interval(), interval);
        // Floating above the bottom, in the middle, inside the window.
        const QRectF r = m_snack->mapRectToScene(QRectF(0, 0, m_snack->width(), m_snack->height()));
        // In the window of 400 by 300 the bottom edge is at 300 - 40 = 260 and the centre at 200.
        QCOMPARE(r.bottom(), m_window->height() - 40.0);
        QCOMPARE(r.center().x(), m_window->width() / 2.0);
        QVERIFY(r.left() >= 16);
        // Hides the notice at once, so the next row starts with a closed bar and does not wait up
        // to two seconds.
        m_snack->setVisible(false);
    }

    void aNoticeGoesAwayByItself()
    {
        show("show", QStringLiteral("first"));
        QVERIFY(m_snack->isVisible());
        // Polls until the 300 ms timer has fired; the macro gives up after its own, much longer
        // timeout.
        QTRY_VERIFY(!m_snack->isVisible());
    }

    void aNewerNoticeTakesThePlainLookBack()
    {
        // The red notice sets colour, icon and a two second interval. The plain one follows while
        // it is still showing, so anything it failed to reset would be seen here.
        show("showFailure", QStringLiteral("refused"));
        show("show", QStringLiteral("later"));
        QCOMPARE(m_snack->property("text").toString(), QStringLiteral("later"));
        QCOMPARE(colour(), QColor("#323232"));
        QVERIFY(!icon()->isVisible());
        QTRY_VERIFY(!m_snack->isVisible());
    }

    void aLongNoticeWrapsInsideTheWindow()
    {
        // Turns 200 letters into 100 pairs of "w ", which gives the text places to break.
        show("show", QString(200, QLatin1Char('w')).replace(QStringLiteral("ww"), QStringLiteral("w ")));
        // The height settles only after the text has wrapped; more than 60 means several lines.
        QTRY_VERIFY(m_snack->height() > 60);
        // The widest the bar gets is the window less 16 on each side: 400 - 32 = 368.
        QCOMPARE(m_snack->width(), m_window->width() - 32.0);
        m_snack->setVisible(false);
    }

    void barLaysOutItsTitleRow_data()
    {
        QTest::addColumn<qreal>("startMargin");
        QTest::addColumn<qreal>("endMargin");
        QTest::addColumn<qreal>("spacing");
        QTest::addColumn<bool>("showBack");
        // With these numbers and a bar 400 wide, the back button starts at 4, neighbours are 4
        // apart and the last action ends at 400 - 8 = 392.
        QTest::newRow("the bar's own") << 4.0 << 8.0 << 4.0 << true;
        QTest::newRow("tight, as a reader's") << 0.0 << 4.0 << 0.0 << true;
        QTest::newRow("a layout's gap") << 0.0 << 0.0 << 5.0 << true;
        // A hidden back button must take its gap with it: the title then starts at 4, the start
        // margin alone.
        QTest::newRow("no back button") << 4.0 << 8.0 << 4.0 << false;
    }
    void barLaysOutItsTitleRow()
    {
        QFETCH(qreal, startMargin);
        QFETCH(qreal, endMargin);
        QFETCH(qreal, spacing);
        QFETCH(bool, showBack);
        QQuickItem *bar = item("bar");
        bar->setProperty("startMargin", startMargin);
        bar->setProperty("endMargin", endMargin);
        bar->setProperty("spacing", spacing);
        bar->setProperty("showBack", showBack);
        QQuickItem *back = item("barClose");
        QQuickItem *title = item("barTitle");
        QQuickItem *inTitle = item("barInTitle");
        QQuickItem *first = item("barAction1");
        QQuickItem *last = item("barAction2");
        QVERIFY(back && title && inTitle && first && last);
        // The title is the item that fills the row, so it has a width only once the row has been
        // laid out.
        QTRY_VERIFY(title->width() > 0);
        // The bar's own title text gives way when a page supplies titleContent.
        QVERIFY(!item("appBarTitle")->isVisible());
        QCOMPARE(back->isVisible(), showBack);
        // Both helpers measure in the bar's coordinates, since the items may sit in different
        // nested parents.
        const auto left = [bar](QQuickItem *i) { return i->mapToItem(bar, QPointF(0, 0)).x(); };
        const auto right = [&](QQuickItem *i) { return left(i) + i->width(); };
        // Laid out on the next polish: each waits for it.
        if (showBack)
            QTRY_COMPARE(left(back), startMargin);
        // The macro works out both sides again on each try, so the expected place follows a
        // neighbour that is still moving.
        QTRY_COMPARE(left(title), showBack ? right(back) + spacing : startMargin);
        QTRY_COMPARE(left(inTitle), right(title) + spacing);
        QTRY_COMPARE(left(first), right(inTitle) + spacing);
        QTRY_COMPARE(left(last), right(first) + spacing);
        // Holds only if the title takes up all the width the other items leave.
        QTRY_COMPARE(right(last), bar->width() - endMargin);
        // Every item stands in the middle of the bar's height (within the pixel it is put on).
        for (QQuickItem *i : {back, title, inTitle, first, last})
            QVERIFY(qAbs(i->mapToItem(bar, QPointF(0, i->height() / 2)).y() - bar->height() / 2) <= 0.5);
    }

    // A catalog row is as high with a Chinese title as with a Latin one, so the baselines of a
    // mixed list keep one pitch.
    void catalogRowsKeepOneHeightWhateverTheScript()
    {
        QQuickItem *latin = item("rowLatin");
        QQuickItem *chinese = item("rowChinese");
        QQuickItem *mixed = item("rowMixed");
        QVERIFY(latin && chinese && mixed);
        // Waits for a laid out row first; two rows still at height 0 would compare equal and prove
        // nothing.
        QTRY_VERIFY(latin->height() > 40);
        QCOMPARE(chinese->height(), latin->height());
        QCOMPARE(mixed->height(), latin->height());
    }

    // A row menu opened at the window's right edge stands 8 inside it.
    void aRowMenuStandsOffTheWindowsEdge()
    {
        QQuickItem *button = item("edgeMenuButton");
        QVERIFY(button);
        // The point lies 20 by 20 inside the button, turned into the window coordinates mouseClick
        // expects.
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, button->mapToScene(QPointF(20, 20)).toPoint());
        QObject *menu = nullptr;
        // The lookup is repeated on each try because the menu may not exist before the click.
        // "opened" turns true only when the opening transition is over, so the position read below
        // is final.
        QTRY_VERIFY((menu = button->findChild<QObject *>("rowMenu")) && menu->property("opened").toBool());
        // The edge that counts is that of the menu's visible background.
        auto *face = menu->property("background").value<QQuickItem *>();
        QVERIFY(face);
        const double right = face->mapToScene(QPointF(face->width(), 0)).x();
        QCOMPARE(m_window->width() - right, 8.0);
        QMetaObject::invokeMethod(menu, "close");
        // "visible" stays true during the closing transition. Waiting it out keeps the menu from
        // catching the next test's click.
        QTRY_VERIFY(!menu->property("visible").toBool());
    }

    void barsLeadingButtonIsThePages()
    {
        QQuickItem *back = item("barClose");
        QVERIFY(back);
        QCOMPARE(back->property("contentItem").value<QQuickItem *>()->property("name").toString(),
                 QStringLiteral("close"));
        // The signal is declared in QML, so there is no C++ member to point to and the string form
        // is needed.
        QSignalSpy clicked(item("bar"), SIGNAL(backClicked()));
        // The last row of barLaysOutItsTitleRow leaves the button hidden.
        item("bar")->setProperty("showBack", true);
        // The click point is taken from the button's size and place, so both must be settled.
        QTRY_VERIFY(back->isVisible() && back->width() > 0);
        const QPointF centre = back->mapToScene(QPointF(back->width() / 2, back->height() / 2));
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, centre.toPoint());
        QTRY_COMPARE(clicked.size(), 1);
    }

private:
    // Searches the whole window by objectName and gives null when nothing matches.
    QQuickItem *item(const char *name) const { return m_window->findChild<QQuickItem *>(name); }

    // Declared first, so it is built before the engine and outlives it. The window comes after the
    // engine and is destroyed before it, even when cleanupTestCase never ran to its end.
    test::WarningRecorder m_warnings;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    QQuickItem *m_snack = nullptr;
    QQuickItem *m_row = nullptr;
};

// The class is defined in this .cpp, so its generated moc code has to be included below.
QTEST_MAIN(TestWidgetQml)
#include "tst_widget_qml.moc"
