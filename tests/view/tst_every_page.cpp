#include <QtQml/qqmlextensionplugin.h>
#include <QRegularExpression>
#include <QtTest>

#include "audio_helpers/page_manager.h"
#include "bloc/app_config/app_config_cubit.h"
#include "bible_reader_fixture.h"
#include "common/item_keys.h"
#include "common/service_locator.h"
#include "db_helpers/sql_manager.h"
#include "fake_service.h"
#include "generated/l10n.h"
#include "features/read/data/read_db_paths.h"
#include "platform/files/preferences.h"
#include "playback_fixture.h"
#include "qml_test.h"
#include "qml_window.h"
#include "read_fixture.h"
#include "route/app_route.h"
#include "test_home.h"
#include "wav_tone.h"

Q_IMPORT_QML_PLUGIN(OrvellaPlugin)

using namespace orv;
namespace rf = orv::test::read_fixture;

namespace {

bool isFlickable(const QQuickItem *i)
{
    return i->inherits("QQuickFlickable");
}

// A flickable that scrolls up and down (not a sideways strip).
bool scrollsVertically(const QQuickItem *f)
{
    const QVariant orientation = f->property("orientation");
    if (orientation.isValid() && f->inherits("QQuickListView"))
        return orientation.toInt() == Qt::Vertical;
    const int direction = f->property("flickableDirection").toInt();
    return direction != 1; // HorizontalFlick
}

QString describe(const QQuickItem *i)
{
    QString path;
    for (const QQuickItem *p = i; p; p = p->parentItem()) {
        if (!p->objectName().isEmpty()) {
            path = p->objectName() + (path.isEmpty() ? QString() : QStringLiteral("/") + path);
            if (path.count(QLatin1Char('/')) >= 2)
                break;
        }
    }
    return QStringLiteral("%1 (%2)").arg(QString::fromLatin1(i->metaObject()->className()), path);
}

} // namespace

// Every page of the screenshot set, in the running root view with an item playing: nothing of a
// page reaches past the window's foot, every list, grid and reader that a mini player floats
// over can scroll its end out from under the card, and after a language switch a page shows
// the same texts as the same page built afresh in that language.
class TestEveryPage : public test::QmlTest
{
    Q_OBJECT
    std::unique_ptr<test::FakeService> m_host;

    QQuickItem *page() const { return m_ui->currentPage(); }

    // The shown items of `root` that end below the window: a clipping item or a flickable is
    // judged as a whole (what lies inside it is cut to it on purpose).
    void pastTheFoot(QQuickItem *root, qreal foot, QStringList &out) const
    {
        if (!root->isVisible() || root->opacity() <= 0)
            return;
        const qreal bottom = root->mapToScene(QPointF(0, root->height())).y();
        if (root->height() > 0 && bottom > foot + 0.5)
            out << QStringLiteral("%1 ends at %2, the window at %3").arg(describe(root)).arg(bottom).arg(foot);
        if (root->clip() || isFlickable(root))
            return;
        for (QQuickItem *c : root->childItems()) {
            if (!isShadow(c))
                pastTheFoot(c, foot, out);
        }
    }

    // A control's elevation casts a shadow past its edge (an effect drawn from the control's
    // background): a shadow at the window's foot is no content cut off.
    static bool isShadow(const QQuickItem *i)
    {
        const QByteArray type = i->metaObject()->className();
        return type.contains("ShaderEffect") || type.contains("BoxShadow")
               || i->property("source").value<QQuickItem *>() != nullptr;
    }

    QList<QQuickItem *> flickables(QQuickItem *root) const
    {
        QList<QQuickItem *> out;
        std::function<void(QQuickItem *)> walk = [&](QQuickItem *i) {
            if (!i->isVisible())
                return;
            if (isFlickable(i) && scrollsVertically(i) && i->height() > 0)
                out << i;
            for (QQuickItem *c : i->childItems())
                walk(c);
        };
        walk(root);
        return out;
    }

    // Scrolls the flickable to its very end and tells where its content then ends in the scene.
    qreal scrolledEnd(QQuickItem *f) const
    {
        for (int round = 0; round < 6; ++round) {
            if (f->inherits("QQuickListView") || f->inherits("QQuickGridView"))
                QMetaObject::invokeMethod(f, "positionViewAtEnd");
            const qreal originY = f->property("originY").toReal();
            const qreal contentHeight = f->property("contentHeight").toReal();
            const qreal top = originY - f->property("topMargin").toReal();
            const qreal end = originY + contentHeight + f->property("bottomMargin").toReal() - f->height();
            f->setProperty("contentY", std::max(top, end));
            m_ui->waitForFrame();
        }
        auto *content = f->property("contentItem").value<QQuickItem *>();
        const qreal originY = f->property("originY").toReal();
        return content->mapToScene(QPointF(0, originY + f->property("contentHeight").toReal())).y();
    }

    // The visible mini player over the shown page: the home shell's or the page's own.
    QQuickItem *miniPlayer(QQuickItem *within) const
    {
        QQuickItem *found = nullptr;
        std::function<void(QQuickItem *)> walk = [&](QQuickItem *i) {
            if (found || !i->isVisible())
                return;
            if (i->objectName() == QLatin1String("miniPlayer") && i->height() > 0) {
                found = i;
                return;
            }
            for (QQuickItem *c : i->childItems())
                walk(c);
        };
        walk(within);
        return found;
    }

    // Both checks on what the window shows now; `name` labels the failures.
    void checkShown(const QString &name, QQuickItem *root)
    {
        QVERIFY2(root, qPrintable(name));
        QStringList problems;
        pastTheFoot(root, m_ui->window()->height(), problems);
        if (QQuickItem *mini = miniPlayer(root)) {
            const qreal cardTop = mini->mapToScene(QPointF(0, 0)).y();
            for (QQuickItem *f : flickables(root)) {
                if (test::QmlWindow::isWithin(f, mini))
                    continue;
                const qreal bottom = f->mapToScene(QPointF(0, f->height())).y();
                if (bottom <= cardTop + 0.5)
                    continue; // ends above the card: nothing of it is covered
                const qreal end = scrolledEnd(f);
                if (end > cardTop + 0.5)
                    problems << QStringLiteral("%1: its end at %2 stays under the mini player from %3")
                                    .arg(describe(f))
                                    .arg(end)
                                    .arg(cardTop);
            }
        }
        QVERIFY2(problems.isEmpty(), qPrintable(name + QStringLiteral(": ") + problems.join(QStringLiteral("; "))));
    }

    // The texts a person sees on the page: every shown item's text, sorted. Times and counts
    // that move by themselves (the playing position) are left out.
    static QStringList shownTexts(QQuickItem *root)
    {
        static const QRegularExpression moving(QStringLiteral("^[\\d\\s:./%-]*$"));
        QStringList out;
        std::function<void(QQuickItem *)> walk = [&](QQuickItem *i) {
            if (!i->isVisible() || i->opacity() <= 0)
                return;
            for (const char *name : {"text", "placeholderText"}) {
                const QVariant v = i->property(name);
                if (v.typeId() == QMetaType::QString && !moving.match(v.toString()).hasMatch())
                    out << QString::fromLatin1(name) + QLatin1Char('=') + v.toString();
            }
            for (QQuickItem *c : i->childItems())
                walk(c);
        };
        walk(root);
        out.sort();
        return out;
    }

    // What the switched page shows and the fresh one does not, and the other way round.
    static QString textDifference(const QStringList &switched, const QStringList &fresh)
    {
        QStringList stale, missing;
        QStringList rest = fresh;
        for (const QString &t : switched) {
            if (!rest.removeOne(t))
                stale << t;
        }
        missing = rest;
        if (stale.isEmpty() && missing.isEmpty())
            return {};
        return QStringLiteral("shown after the switch but not when built afresh: [%1]; shown when built afresh "
                              "but not after the switch: [%2]")
            .arg(stale.join(QStringLiteral(" | ")), missing.join(QStringLiteral(" | ")));
    }

    // What the page shows once it has stopped changing: lists and readers fill over several turns,
    // and on a loaded machine over more than any fixed wait.
    QStringList settledTexts(const std::function<QQuickItem *()> &root)
    {
        QStringList last = shownTexts(root());
        QDeadlineTimer until(10000);
        while (!until.hasExpired()) {
            QTest::qWait(200);
            m_ui->waitForFrame();
            const QStringList now = shownTexts(root());
            if (now == last)
                break;
            last = now;
        }
        return last;
    }

    // The difference between the switched page and the page built afresh, once the fresh one has
    // filled: a text the switch left stale never appears afresh, so this waits only on loading.
    QString differenceOnceFilled(const QStringList &switched, const std::function<QQuickItem *()> &root)
    {
        QString diff;
        QDeadlineTimer until(10000);
        do {
            diff = textDifference(switched, shownTexts(root()));
            if (diff.isEmpty())
                break;
            QTest::qWait(200);
        } while (!until.hasExpired());
        return diff;
    }

    void switchLanguage(const QString &lang)
    {
        AppConfigCubit::instance().changeLanguage(lang);
        QTRY_COMPARE(AppConfigCubit::instance().localeName(), lang);
        QVERIFY(m_ui->settle());
        QTest::qWait(100);
        QVERIFY(m_ui->waitForFrame());
    }

    void playQueue()
    {
        PageManager &hub = getIt().get<PageManager>();
        if (hub.hasCurrentSong() && hub.isPlaying())
            return;
        QVariantList items;
        for (int i = 1; i <= 2; ++i) {
            const QUrl audio =
                m_host->addFile(QStringLiteral("/audio/%1.wav").arg(i), test::makeWavTone(300, 440), "audio/wav");
            items.append(QVariantMap{{"id", QString::number(i)},
                                     {"category", "message-zh"},
                                     {"number", QStringLiteral("S-%1").arg(i)},
                                     {"title", QStringLiteral("晨光 %1").arg(i)},
                                     {"artist", "讲员"},
                                     {"album", "2001"},
                                     {"url", audio.toString(QUrl::FullyEncoded)},
                                     {"playlist", "message-All"}});
        }
        test::runSync(hub.loadPlaylistAndSet(items, 0));
        hub.play();
        QVERIFY(test::waitUntil([&] { return hub.hasCurrentSong() && hub.isPlaying(); }, 15000));
        QVERIFY(m_ui->settle());
    }

private slots:
    void initTestCase()
    {
        startApp();
        m_host = std::make_unique<test::FakeService>();
        // A catalog of many years and rows, so the lists of the home shell are longer than the window.
        namespace K = ItemKey;
        QList<QVariantMap> rows;
        for (int i = 1; i <= 80; ++i)
            rows.append({{K::id, i},
                         {K::category, QStringLiteral("message-zh")},
                         {K::number, QStringLiteral("S-%1").arg(1000 + i)},
                         {K::title, QStringLiteral("晨光中的应许 %1").arg(i)},
                         {K::artist, QStringLiteral("讲员")},
                         {K::album, QString::number(1960 + i / 2)},
                         {K::url, QStringLiteral("http://127.0.0.1:9/audio/%1.wav").arg(i)}});
        test::runSync(getIt().get<SqlManager>().insertBatch(QStringLiteral("message"), rows));
        // The reading content: a Bible and a sermon long enough to scroll.
        test::bible_reader_fixture::installReaderBible(QStringLiteral("ckjv"));
        Preferences::instance().setString("message_zh_url", "http://127.0.0.1:9/message-zh.db");
        rf::MessageDb sermons;
        QStringList blocks;
        for (int b = 1; b <= 40; ++b)
            blocks << QStringLiteral("第%1段：早晨的光照在山谷里，晚上的灯照在小路上，我们一同往前走。").arg(b);
        sermons.sermons = {rf::SermonRow{1, QStringLiteral("20010105"), QStringLiteral("路旁的灯"), QString(),
                                         QStringLiteral("010105"), QString(), blocks}};
        rf::writeMessageDatabase(ReadDbPaths::sermonFile(QStringLiteral("zh")), sermons, rf::Tokenizer::Trigram);

        openRootView({420, 760});
        playQueue();
    }
    void cleanupTestCase()
    {
        getIt().get<PageManager>().stopPlayback();
        m_ui.reset();
    }
    void cleanup() { checkBackHome(); }

    // The home shell's pages and tabs, with the mini player floating over their foot.
    void homePages_data()
    {
        QTest::addColumn<QStringList>("clicks");
        QTest::newRow("play tab") << QStringList{"navPlay", "messageTab0"};
        QTest::newRow("all tab") << QStringList{"navPlay", "messageTab1"};
        QTest::newRow("years tab") << QStringList{"navPlay", "messageTab2"};
        QTest::newRow("reading") << QStringList{"navReading"};
        QTest::newRow("my") << QStringList{"navMy"};
    }
    void homePages()
    {
        QFETCH(QStringList, clicks);
        for (const QString &c : clicks)
            QVERIFY2(m_ui->click(c), qPrintable(c));
        QVERIFY(m_ui->settle());
        // The card is built over the frames after the shell's first one.
        QTRY_VERIFY2(miniPlayer(m_ui->item("homePage")), "no mini player over the home shell");
        QVERIFY(m_ui->waitForFrame());
        checkShown(clicks.join(QLatin1Char('>')), m_ui->item("homePage"));
        QVERIFY(m_ui->click("navPlay"));
        QVERIFY(m_ui->click("messageTab0"));
    }

    // The pages of the route table and the reading pages, each against the window's height.
    void routedPages_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QVariantMap>("props");
        const QStringList locations{"/year/1980",
                                    "/MessageCollect",
                                    "/PlayListAdd/S-1001/message-zh",
                                    "/PlayList",
                                    "/PlaylistDetail/My%20List",
                                    "/listenedTransfer",
                                    "/listened",
                                    "/appSetting",
                                    "/themeModeSetting",
                                    "/languageSetting",
                                    "/version",
                                    "/sourceSelection",
                                    "/aboutApp",
                                    "/audiobook",
                                    "/cache",
                                    "/Hymn",
                                    "/hymnAlbumDetail/%E6%99%A8%E6%98%9F",
                                    "/playbackHistory",
                                    "/dataSync",
                                    "/ai-chat",
                                    "/ai-login",
                                    "/hymnDetailPage",
                                    "/play-message",
                                    "/fullscreenMessageLrc",
                                    "/biblePage",
                                    "/fullscreenBibleLrc",
                                    "/no/such/page"};
        for (const QString &l : locations)
            QTest::newRow(qPrintable(l)) << l << QString() << QVariantMap();
        QTest::newRow("bible reader") << QString() << "src/features/read/bible/BibleReaderPage.qml"
                                      << QVariantMap{{"version", "ckjv"}, {"bookName", "约翰福音"}, {"chapter", 3}};
        QTest::newRow("bible search") << QString() << "src/features/read/bible/BibleSearchPage.qml"
                                      << QVariantMap{{"version", "ckjv"}};
        QTest::newRow("sermon reader") << QString() << "src/features/read/sermon/SermonReaderPage.qml"
                                       << QVariantMap{{"lang", "zh"}};
        QTest::newRow("sermon library") << QString() << "src/features/read/sermon/SermonLibraryPage.qml"
                                        << QVariantMap{{"lang", "zh"}};
        QTest::newRow("sermon search") << QString() << "src/features/read/sermon/SermonSearchPage.qml"
                                       << QVariantMap{{"lang", "zh"}};
    }
    void routedPages()
    {
        QFETCH(QString, location);
        QFETCH(QString, file);
        QFETCH(QVariantMap, props);
        if (!location.isEmpty())
            AppRouter::instance().push(location);
        else
            AppRouter::instance().pushPage(file, props);
        QVERIFY(m_ui->settle());
        QTest::qWait(300); // lists and readers that fill on a later turn
        QVERIFY(m_ui->waitForFrame());
        QCOMPARE(AppRouter::instance().depth(), 2);
        checkShown(QTest::currentDataTag(), page());
    }

    // The home shell's pages: switched in place, then built afresh by their loaders.
    void homePagesFollowTheLanguage_data() { homePages_data(); }
    void homePagesFollowTheLanguage()
    {
        QFETCH(QStringList, clicks);
        QQuickItem *pages = m_ui->item("homePages");
        const auto show = [&] {
            for (const QString &c : clicks)
                QVERIFY2(m_ui->click(c), qPrintable(c));
            QVERIFY(m_ui->settle());
            QTest::qWait(300);
            QVERIFY(m_ui->waitForFrame());
        };
        const auto rebuild = [&] {
            pages->setProperty("visited", 0);
            QVERIFY(m_ui->waitForFrame());
            pages->setProperty("visited", 7);
            QVERIFY(m_ui->settle());
        };
        rebuild();
        show();
        for (const QString &lang : {QStringLiteral("en"), QStringLiteral("zh")}) {
            switchLanguage(lang);
            const auto home = [&] { return m_ui->item("homePage"); };
            const QStringList switched = settledTexts(home);
            rebuild();
            show();
            QVERIFY(!shownTexts(home()).isEmpty());
            const QString diff = differenceOnceFilled(switched, home);
            QVERIFY2(diff.isEmpty(), qPrintable(lang + QStringLiteral(": ") + diff));
        }
    }

    // The pages of the route table and the reading pages: switched while shown, then opened afresh.
    void routedPagesFollowTheLanguage_data() { routedPages_data(); }
    void routedPagesFollowTheLanguage()
    {
        QFETCH(QString, location);
        QFETCH(QString, file);
        QFETCH(QVariantMap, props);
        const auto open = [&] {
            if (!location.isEmpty())
                AppRouter::instance().push(location);
            else
                AppRouter::instance().pushPage(file, props);
            QVERIFY(m_ui->settle());
            QTest::qWait(300);
            QVERIFY(m_ui->waitForFrame());
            QCOMPARE(AppRouter::instance().depth(), 2);
        };
        open();
        for (const QString &lang : {QStringLiteral("en"), QStringLiteral("zh")}) {
            switchLanguage(lang);
            const auto shown = [&] { return page(); };
            const QStringList switched = settledTexts(shown);
            QVERIFY(m_ui->goHome());
            open();
            const QString diff = differenceOnceFilled(switched, shown);
            QVERIFY2(diff.isEmpty(), qPrintable(lang + QStringLiteral(": ") + diff));
        }
    }

    // The All tab keeps its filter through a language switch and shows it, and the tab bar keeps
    // the tab that is shown highlighted.
    void theAllTabsFilterAndTheHighlightedTabOutliveASwitch()
    {
        QVERIFY(m_ui->click("navPlay"));
        QVERIFY(m_ui->click("messageTab1"));
        QQuickItem *selector = m_ui->item("allSelector");
        QVERIFY(selector);
        QObject *model = m_ui->item("messageListAll")->property("listModel").value<QObject *>();
        QVERIFY(QMetaObject::invokeMethod(model, "select", Q_ARG(QString, QStringLiteral("b"))));
        QTRY_COMPARE(model->property("selected").toString(), QStringLiteral("b"));
        QTRY_COMPARE(selector->property("displayText").toString(), S::of().Ascend());
        for (const QString &lang : {QStringLiteral("en"), QStringLiteral("zh")}) {
            switchLanguage(lang);
            QCOMPARE(model->property("selected").toString(), QStringLiteral("b"));
            QCOMPARE(selector->property("displayText").toString(), S::of().Ascend());
            QCOMPARE(selector->property("currentIndex").toInt(), 1);
            QCOMPARE(m_ui->item("messageTabs")->property("currentIndex").toInt(), 1);
            QVERIFY(m_ui->item("messageListAll")->isVisible());
        }
        QVERIFY(QMetaObject::invokeMethod(model, "select", Q_ARG(QString, QStringLiteral("a"))));
        QVERIFY(m_ui->click("messageTab0"));
    }
};

QTEST_MAIN(TestEveryPage)
#include "tst_every_page.moc"
