// Start-up to the first frame of the home shell and the memory in use at that moment, against a
// bare Qt Quick Material window with one ListView of 1,000 rows. Each side runs as its own
// process, several times and interleaved; the driver times from the process start to the
// child's report of its first swapped frame and prints medians and ratios.
//
//   bench_startup [runs]      (the driver; run it under a display, e.g. xvfb-run with xcb)
//   bench_startup --child app|bare
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "app/app_start.h"
#include "app/bundled_fonts.h"
#include "bench_common.h"
#include "test_home.h"

Q_IMPORT_QML_PLUGIN(OrvellaPlugin)

using orv::bench::median;

namespace {

long rssKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

// Reports the first swapped frame of the first Qt Quick window that appears, then ends the
// process at once (its teardown is not part of the start-up).
class FirstFrame : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!m_hooked && event->type() == QEvent::Expose) {
            if (auto *w = qobject_cast<QQuickWindow *>(watched)) {
                m_hooked = true;
                connect(
                    w, &QQuickWindow::frameSwapped, w,
                    [] {
                    std::printf("frame rss-kb %ld\n", rssKb());
                    std::fflush(stdout);
                    std::_Exit(0);
                    },
                    Qt::DirectConnection);
            }
        }
        return false;
    }

private:
    bool m_hooked = false;
};

const char *kBare = R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
ApplicationWindow {
    width: 1100; height: 760; visible: true
    ListView {
        anchors.fill: parent
        model: 1000
        delegate: ItemDelegate { width: ListView.view.width; text: "Row " + index }
    }
}
)";

// A second floor: a bare window that draws the kinds of things the home shell's first frame
// draws (Chinese text in regular and bold, icons from the icon font, a button, rounded panels,
// a tab bar and a bar of three icons), so the ratio to it is the application's own work.
const char *kLike = R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
ApplicationWindow {
    width: 1100; height: 760; visible: true
    component Icon: Text { font.family: "Material Icons"; font.pixelSize: 24 }
    header: Column {
        width: parent.width
        ToolBar {
            width: parent.width
            Material.elevation: 0
            Label { anchors.centerIn: parent; text: "播放"; font.bold: true; font.pixelSize: 20 }
            Icon { anchors.right: parent.right; anchors.rightMargin: 16; anchors.verticalCenter: parent.verticalCenter; text: "search" }
        }
        TabBar {
            TabButton { text: "播放"; width: implicitWidth }
            TabButton { text: "全部"; width: implicitWidth }
            TabButton { text: "年份"; width: implicitWidth }
        }
    }
    Column {
        anchors.fill: parent
        ListView {
            width: parent.width; height: 240
            model: 1000
            delegate: ItemDelegate {
                width: ListView.view.width; height: 48
                Icon { x: 16; anchors.verticalCenter: parent.verticalCenter; text: "flag" }
                Label { x: 54; anchors.verticalCenter: parent.verticalCenter; text: "我的播放列表 " + index }
                Icon { anchors.right: parent.right; anchors.rightMargin: 8; anchors.verticalCenter: parent.verticalCenter; text: "chevron_right" }
            }
        }
        Rectangle {
            width: parent.width - 20; x: 10; height: 76; radius: 10; color: "#f3f3f3"
            // Its shadow, like the home's, comes after the first frame.
            Button { anchors.centerIn: parent; text: "点击随机播放"; background.layer.enabled: false }
        }
    }
    footer: Row {
        Repeater {
            model: ["播放", "阅读", "我的"]
            Column {
                width: 1100 / 3
                Icon { anchors.horizontalCenter: parent.horizontalCenter; text: "menu_book" }
                Label { anchors.horizontalCenter: parent.horizontalCenter; text: modelData; font.bold: index === 0 }
            }
        }
    }
}
)";

int child(char **argv, const QByteArray &kind)
{
    // The application parses its own command line: it is given the program's name alone, so the
    // bench's --child is not an unknown option to it.
    int argc = 1;
    QGuiApplication app(argc, argv);
    FirstFrame hook;
    app.installEventFilter(&hook);
    if (kind == "app") {
        // As main does; the font files are the build folder's.
        orv::BundledFonts::loadAfterFirstFrame(QStringLiteral(ORVELLA_BUNDLED_FONTS_DIR));
        return orv::runApplication(app);
    }
    QQuickStyle::setStyle(QStringLiteral("Material"));
    if (kind == "like") {
        // The icon font the application carries, taken in as the application takes it.
        QFontDatabase::families();
        QFontDatabase::addApplicationFont(QStringLiteral(":/Orvella/src/assets/fonts/MaterialIcons-Regular.ttf"));
    }
    QQmlApplicationEngine engine;
    engine.loadData(kind == "like" ? kLike : kBare);
    return app.exec();
}

struct Sample
{
    double ms = 0;
    long rss = 0;
};

bool runChild(const QString &self, const QString &kind, Sample &out)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer t;
    t.start();
    p.start(self, {QStringLiteral("--child"), kind});
    QByteArray got;
    while (!got.contains('\n')) {
        if (!p.waitForReadyRead(30000))
            return false;
        got += p.readAllStandardOutput();
    }
    out.ms = t.nsecsElapsed() / 1e6;
    const QList<QByteArray> words = got.trimmed().split(' ');
    out.rss = words.value(2).toLong();
    p.waitForFinished(10000);
    return words.value(0) == "frame";
}

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 3 && QByteArray(argv[1]) == "--child")
        return child(argv, argv[2]);

    QCoreApplication app(argc, argv);
    const int runs = std::max(3, app.arguments().value(1, QStringLiteral("7")).toInt());
    orv::test::TestHome home; // the children inherit the fresh home folder
    const QString self = QCoreApplication::applicationFilePath();

    // One start of each first: the first start writes the defaults and creates the databases.
    const QStringList kinds{QStringLiteral("app"), QStringLiteral("bare"), QStringLiteral("like")};
    Sample warm;
    for (const QString &kind : kinds) {
        if (!runChild(self, kind, warm)) {
            std::fprintf(stderr, "a child did not report its first frame\n");
            return 1;
        }
    }
    QList<double> ms[3], rss[3];
    for (int i = 0; i < runs; ++i) {
        Sample s[3];
        for (int k = 0; k < 3; ++k) {
            if (!runChild(self, kinds[k], s[k])) {
                std::fprintf(stderr, "a child did not report its first frame\n");
                return 1;
            }
            ms[k] << s[k].ms;
            rss[k] << double(s[k].rss);
        }
        std::printf("run %d: app %.1f ms %ld kB, bare %.1f ms %ld kB, like %.1f ms %ld kB\n", i + 1, s[0].ms,
                    s[0].rss, s[1].ms, s[1].rss, s[2].ms, s[2].rss);
    }
    const double am = median(ms[0]), bm = median(ms[1]), lm = median(ms[2]);
    const double ar = median(rss[0]), br = median(rss[1]), lr = median(rss[2]);
    std::printf("start to first frame: app %.1f ms, bare window %.1f ms (medians of %d), ratio %.2f\n", am, bm, runs,
                am / bm);
    std::printf("memory at first frame: app %.1f MB, bare window %.1f MB, ratio %.2f\n", ar / 1024, br / 1024, ar / br);
    std::printf("against a bare window drawing the home's kinds of things: %.1f ms, ratio %.2f; %.1f MB, ratio %.2f\n",
                lm, am / lm, lr / 1024, ar / lr);
    return 0;
}
