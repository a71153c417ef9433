/*
 * Plays a chosen lyric line through the real playback hub and a lyric tab loaded from QML. A
 * generated tone and a six-line lyric are set up first, then the tab is loaded, then a drag on its
 * LyricController selects a line and the play icon is pressed by mouse or through the
 * accessibility tree. The press has to end the selection at once, and the hub must then be playing
 * from the line's start. Hub, tab and controller are linked through the current song, so the song
 * has to be loaded before the tab is created.
 */
#include <QtTest>
#include <QAccessible>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>

#include "audio_helpers/page_manager.h"
#include "common/item_keys.h"
#include "platform/files/folders.h"
#include "playback_fixture.h"
#include "qml_test.h"
#include "view/play/widgets/lyric_page_state.h"

Q_IMPORT_QML_PLUGIN(OrvellaPlugin)

using namespace orv;
using namespace orv::test;

namespace {

// Must match the spacing written by lyricText(), because the test computes the expected start of
// line n as n times this value.
constexpr int kLineEveryMs = 5000;

// Six lines, 5 s apart, over a 30 s tone.
QByteArray lyricText()
{
    QByteArray s;
    for (int i = 0; i < 6; ++i)
        s += QStringLiteral("[00:%1.00]line %2\n").arg(i * 5, 2, 10, QChar('0')).arg(i).toUtf8();
    return s;
}

double positionMs(PageManager *hub)
{
    return hub->progress().currentMs();
}

} // namespace

// A picked line played from the lyric tab on screen: the play icon of the selection band ends the
// selection, seeks the real playback hub to the line's start and plays (libmpv, null output).
class TestLyricPlayFromLine : public orv::test::QmlTest
{
    Q_OBJECT
private slots:
    void playIconSeeksToTheLineAndPlays_data()
    {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("category");
        QTest::addColumn<double>("startAtMs"); // < 0: paused at the beginning
        QTest::addColumn<int>("line");
        QTest::addColumn<bool>("fromTree"); // the icon pressed through the accessibility tree
        // Forward from a pause: 15 s cannot be reached by playing within the wait below.
        QTest::newRow("message, paused, forward") << "message/PlayMessageLyric.qml"
                                                  << "message-zh" << -1.0 << 3 << false;
        QTest::newRow("message, playing, back") << "message/PlayMessageLyric.qml"
                                                << "message-zh" << 22000.0 << 1 << false;
        QTest::newRow("hymn, paused, forward") << "hymn/PlayHymnLyric.qml"
                                               << "hymn-a" << -1.0 << 4 << false;
        QTest::newRow("hymn, playing, back") << "hymn/PlayHymnLyric.qml"
                                             << "hymn-a" << 22000.0 << 0 << false;
        // The same case as the row above, but pressed through the accessible action, so an icon
        // that reacts to the mouse alone fails here.
        QTest::newRow("hymn, playing, back, by a screen reader") << "hymn/PlayHymnLyric.qml"
                                                                 << "hymn-a" << 22000.0 << 0 << true;
    }
    void playIconSeeksToTheLineAndPlays()
    {
        QFETCH(QString, tab);
        QFETCH(QString, category);
        QFETCH(double, startAtMs);
        QFETCH(int, line);
        QFETCH(bool, fromTree);

        // Declared first and therefore destroyed last, so the hub and the host outlive the window,
        // the tab and the engine created below.
        PlaybackFixture f;
        QVariantMap item = f.toneItem(1, 30, category);
        item.insert(ItemKey::lyric1, f.host.addFile("/lrc/1.lrc", lyricText()).toString());
        // The cached copy, so the first read finds the file.
        {
            // The name follows the cache's pattern of category, number and ".lrc". The inner scope
            // closes the file, which flushes the text to disk before the tab reads it.
            QFile cached(folders::temporaryDir() + "/" + category + "-N1.lrc");
            QVERIFY(cached.open(QIODevice::WriteOnly));
            cached.write(lyricText());
        }
        runSync(f.hub->loadPlaylistAndSet({item}, 0));
        QVERIFY(waitUntil([&] { return f.hub->hasCurrentSong(); }));

        const auto engine = newEngine();
        QQmlComponent component(engine.get());
        component.setData(QStringLiteral(R"(
            import QtQuick
            import QtQuick.Window
            import Orvella
            Window {
                width: 400; height: 700; visible: true
                Loader { objectName: "tabLoader"; anchors.fill: parent; source: "qrc:/Orvella/src/view/play/%1" }
            })")
                              .arg(tab)
                              .toUtf8(),
                          QUrl("qrc:/play_from_line_harness.qml"));
        std::unique_ptr<QObject> obj(component.create());
        QVERIFY2(obj, qPrintable(component.errorString()));
        auto *window = qobject_cast<QQuickWindow *>(obj.get());
        QVERIFY(QTest::qWaitForWindowExposed(window));
        auto *loader = window->findChild<QQuickItem *>("tabLoader");
        QVERIFY(loader);
        // The Loader's item stays null until the tab has been created, so it is awaited before its
        // state is read.
        QTRY_VERIFY(loader->property("item").value<QObject *>());
        QObject *tabItem = loader->property("item").value<QObject *>();
        auto *state = tabItem->property("pageState").value<LyricPageState *>();
        QVERIFY(state);
        LyricController *controller = state->controller();
        // Six lines mean that the lyric text has arrived. A drag before that would have no line to
        // select.
        QVERIFY(waitUntil([&] { return controller->lineCount() == 6; }));
        QVERIFY(tabItem->findChild<QQuickItem *>("miniPlayer"));
        if (startAtMs >= 0) {
            f.hub->seek(startAtMs);
            f.hub->play();
            // Waits for the position to reach 22 s as well as for playback. Without that, a
            // position still near zero could satisfy the check for the jump back before any jump
            // was made.
            QVERIFY(waitUntil([&] { return f.hub->isPlaying() && positionMs(f.hub) >= startAtMs; }));
        }

        // The user drags the text until the line sits on the anchor and lets go.
        controller->dragStarted(line);
        controller->dragMoved(line);
        controller->movementEnded();
        QVERIFY(controller->selecting());
        const qint64 lineStart = controller->selectedStartMs();
        QCOMPARE(lineStart, qint64(line) * kLineEveryMs);

        auto *icon = tabItem->findChild<QQuickItem *>("selectionPlay");
        QVERIFY(icon && icon->isVisible());
        if (fromTree) {
            QAccessibleInterface *play = QAccessible::queryAccessibleInterface(icon);
            QVERIFY2(play && play->actionInterface(), "the play icon is not in the accessibility tree");
            QCOMPARE(play->role(), QAccessible::Button);
            // A button without a name would be announced without saying what it does, so the name
            // is checked along with the role.
            QVERIFY(!play->text(QAccessible::Name).isEmpty());
            play->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        } else {
            // The icon's centre is turned into scene coordinates, which for a QQuickWindow are the
            // window coordinates that mouseClick expects.
            const QPoint at = icon->mapToScene(QPointF(icon->width() / 2, icon->height() / 2)).toPoint();
            QTest::mouseClick(window, Qt::LeftButton, {}, at);
        }
        QVERIFY(!controller->selecting()); // ended at once, before the seek

        if (startAtMs < 0) {
            // Playing from the beginning would take 15 s to get there; the wait is shorter.
            QVERIFY(waitUntil([&] { return f.hub->isPlaying() && positionMs(f.hub) >= lineStart; }, 10000));
        } else {
            QVERIFY(waitUntil([&] {
                const double p = positionMs(f.hub);
                return f.hub->isPlaying() && p >= lineStart && p < startAtMs;
            }));
        }
        QVERIFY(!controller->selecting());
        // Playback goes on while the checks run and may have entered a later line, so the index is
        // compared with >= and not for equality.
        QVERIFY(controller->activeIndex() >= line);
        f.hub->pause();
    }
};

QTEST_MAIN(TestLyricPlayFromLine)
#include "tst_lyric_play_from_line.moc"
