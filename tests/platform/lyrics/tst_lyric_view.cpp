/*
 * Shows a LyricView in a real window and checks where its rows sit, how mouse input reaches the
 * controller and how a style is applied. initTestCase builds one engine, window and controller,
 * and the test functions share them. Qt Test runs the functions in the order they are declared,
 * and the drag test relies on that: it uses the text and the position 0 left by the anchor test.
 * Row positions follow an animated scroll, so they are polled and not read once.
 */
#include <QtTest>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>

#include "platform/lyrics/lyric_controller.h"
#include "platform/lyrics/lyric_style.h"
#include "qml_test.h"

// Pulls in the statically linked QML module; without it the harness's import of Orvella would not
// resolve.
Q_IMPORT_QML_PLUGIN(OrvellaPlugin)

using namespace orv;

// The view on screen (offscreen): the active line sits on the anchor, a drag starts a
// selection through the controller, a tap reports the line, the active line's translation
// follows its line in the active colour.
class TestLyricView : public orv::test::QmlTest
{
    Q_OBJECT

    QQuickItem *lineItem(QQuickItem *list, int index)
    {
        // Stays null while the list has no delegate for the row, as with rows far outside the
        // view.
        QQuickItem *item = nullptr;
        QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, item), Q_ARG(int, index));
        return item;
    }

    // Where the line's centre sits in the view's coordinates.
    double lineCentre(QQuickItem *view, QQuickItem *list, int index)
    {
        // A row without a delegate gives -1, so a polling check goes on until the row has been
        // created and scrolled into place.
        QQuickItem *item = lineItem(list, index);
        if (!item)
            return -1;
        return item->mapToItem(view, QPointF(0, item->height() / 2)).y();
    }

private slots:
    void initTestCase()
    {
        m_engine = newEngine();
        QQmlComponent component(m_engine.get());
        component.setData(R"(
            import QtQuick
            import QtQuick.Window
            import Orvella
            Window {
                width: 400; height: 600; visible: true
                property LyricController controller: lyrics
                LyricController { id: lyrics }
                LyricView {
                    objectName: "lyricView"
                    anchors.fill: parent
                    controller: lyrics
                    scrollDuration: 50
                }
            })",
                          QUrl("qrc:/lyric_view_harness.qml"));
        QObject *obj = component.create();
        QVERIFY2(obj, qPrintable(component.errorString()));
        m_harness.reset(qobject_cast<QQuickWindow *>(obj));
        QVERIFY(m_harness);
        QVERIFY(QTest::qWaitForWindowExposed(m_harness.get()));
        m_view = m_harness->findChild<QQuickItem *>("lyricView");
        m_list = m_harness->findChild<QQuickItem *>("lyricList");
        m_controller = qobject_cast<LyricController *>(m_harness->property("controller").value<QObject *>());
        // When initTestCase fails, Qt Test skips the test functions, which is why they use these
        // pointers without checking them.
        QVERIFY(m_view && m_list && m_controller);
    }

    void activeLineSitsOnTheAnchor()
    {
        QString text;
        for (int i = 0; i < 60; ++i)
            text += QStringLiteral("[%1:%2.00]line %3\n")
                        .arg(i / 60, 2, 10, QChar('0'))
                        .arg(i % 60, 2, 10, QChar('0'))
                        .arg(i);
        m_controller->loadLyric(text);
        m_controller->setPosition(30500);
        QCOMPARE(m_controller->activeIndex(), 30);
        const double anchor = m_controller->anchorY();
        QVERIFY(anchor > 0);
        QTRY_VERIFY(qAbs(lineCentre(m_view, m_list, 30) - anchor) < 2);
        // The first line has no rows above it, so it reaches the anchor only if the list can
        // scroll past the start of its content.
        m_controller->setPosition(0);
        QTRY_VERIFY(qAbs(lineCentre(m_view, m_list, 0) - anchor) < 2);
    }

    void dragStartsASelectionAndTapReportsTheLine()
    {
        QSignalSpy tapped(m_controller, &LyricController::lineTapped);
        QTRY_VERIFY(lineItem(m_list, 0));
        // Row 0 sits on the anchor since the position went back to 0, so a click there must report
        // 0 ms. The mouse functions take window coordinates, hence the mapping.
        const QPoint at = m_view->mapToScene(QPointF(200, m_controller->anchorY())).toPoint();
        QTest::mouseClick(m_harness.get(), Qt::LeftButton, {}, at);
        QTRY_COMPARE(tapped.count(), 1);
        QCOMPARE(tapped.at(0).at(0).toLongLong(), qint64(0));

        QPoint p = at;
        QTest::mousePress(m_harness.get(), Qt::LeftButton, {}, p);
        // Twelve steps of 15 pixels move the pointer up by 180, in small moves as a hand would
        // make them, so the list takes it for a drag and later rows come to the anchor.
        for (int i = 0; i < 12; ++i) {
            p.ry() -= 15;
            QTest::mouseMove(m_harness.get(), p, 16);
        }
        QTRY_VERIFY(m_controller->selecting());
        QTest::mouseRelease(m_harness.get(), Qt::LeftButton, {}, p, 16);
        QVERIFY(m_controller->selectedIndex() > 0);
        // The controller is shared, so the selection is ended here and not left to the next test.
        m_controller->stopSelection();
        QVERIFY(!m_controller->selecting());
    }

    void activeTranslationStaysWithItsLine()
    {
        LyricStyle style;
        style.activeFontSize = 18;
        style.activeLineHeight = 1.5;
        // The two translation colours differ in alpha alone, 102 against 255, so the comparisons
        // below tell the active row from the other.
        style.translationColor = QColor(0x21, 0x00, 0x5D, 102);
        style.activeTranslationColor = QColor(0x21, 0x00, 0x5D);
        m_view->setProperty("lyricStyle", QVariant::fromValue(style));
        m_controller->loadLyric(QStringLiteral("[00:00.00]Morning light\n[00:03.00]A quiet song\n"),
                                QString::fromUtf8("[00:00.00]晨光\n[00:03.00]安静的歌\n"));
        m_controller->setPosition(3500);
        QCOMPARE(m_controller->activeIndex(), 1);
        QTRY_VERIFY(lineItem(m_list, 0) && lineItem(m_list, 1));
        QQuickItem *active = lineItem(m_list, 1);
        auto *main = active->findChild<QQuickItem *>("lyricLineText");
        auto *translation = active->findChild<QQuickItem *>("lyricTranslationText");
        QVERIFY(main && translation);
        // One line of text in a box 1.5 × its size high; the translation right under the box.
        QTRY_COMPARE(translation->y(), 1.5 * 18);
        // The box is 27 high for text of size 18, which leaves 9 to spare. A y between 0 and 9
        // means that some of it, but not all, lies above the text.
        QVERIFY(main->y() > 0 && main->y() < 0.5 * 18);
        QCOMPARE(translation->property("color").value<QColor>(), style.activeTranslationColor);
        auto *other = lineItem(m_list, 0)->findChild<QQuickItem *>("lyricTranslationText");
        QCOMPARE(other->property("color").value<QColor>(), style.translationColor);
        // Puts the default style back, since the view outlives this test.
        m_view->setProperty("lyricStyle", QVariant::fromValue(LyricStyle{}));
    }

private:
    std::unique_ptr<QQmlEngine> m_engine;
    // Declared after the engine and so destroyed before it: the window's QML objects must go while
    // their engine still exists.
    std::unique_ptr<QQuickWindow> m_harness;
    // This pointer and the two below are not owned; the objects belong to the harness window and
    // live as long as it does.
    QQuickItem *m_view = nullptr;
    QQuickItem *m_list = nullptr;
    LyricController *m_controller = nullptr;
};

QTEST_MAIN(TestLyricView)
#include "tst_lyric_view.moc"
