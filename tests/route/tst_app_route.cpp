/*
 * Checks the application's route table and the Router that works on it. A location, literal or
 * made by buildLocation, goes through RouteTable::match, which yields a route index and decoded
 * parameters; the route's own arguments function then turns those into page properties. The Router
 * tests cover the page stack, the completion of pushes and the fallback for unknown locations.
 * Several tests address routes by index, so the order of the table is part of what is fixed here:
 * an entry inserted early shifts the numbers used further down.
 */
#include <QtTest>

#include "orvella_version.h"
#include "platform/routing/router.h"
#include "route/app_pages.h"
#include "route/app_route.h"

using namespace orv;

class TestAppRoute : public QObject
{
    Q_OBJECT
private slots:
    void tableHasEveryRouteInOrder()
    {
        const RouteTable table = appRouteTable();
        const QList<RouteDef> &routes = table.routes();
        const QStringList patterns = {"/",
                                      "/play-message",
                                      "/year/:yearId",
                                      "/MessageCollect",
                                      "/PlayListAdd/:num/:cat",
                                      "/PlayList",
                                      "/PlaylistDetail/:name",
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
                                      "/play-hymn",
                                      "/hymnAlbumDetail/:albumId",
                                      "/playbackHistory",
                                      "/dataSync",
                                      "/ai-chat",
                                      "/ai-login",
                                      "/hymnDetailPage",
                                      "/biblePage",
                                      "/fullscreenMessageLrc",
                                      "/fullscreenHymnLrc",
                                      "/fullscreenBibleLrc"};
        // Has to come before the loop: a failed QCOMPARE leaves the test, so a longer table never
        // indexes past the end of patterns.
        QCOMPARE(routes.size(), 29);
        const QSet<QString> plain = {
            "/", "/biblePage", "/hymnDetailPage", "/fullscreenMessageLrc", "/fullscreenHymnLrc", "/fullscreenBibleLrc"};
        for (int i = 0; i < routes.size(); ++i) {
            QCOMPARE(routes[i].pattern, patterns[i]);
            QCOMPARE(routes[i].transition, plain.contains(patterns[i]) ? PageTransition::Plain : PageTransition::Fade);
        }
        // Index 22 is /ai-chat, whose name has an underscore where the path has a hyphen. Index 18
        // below is /play-hymn, which has no name, like the root.
        QCOMPARE(routes[22].name, QString("ai_chat"));
        QVERIFY(routes[0].name.isEmpty());
        QVERIFY(routes[18].name.isEmpty());
    }

    void matching_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("pattern"); // empty: no route
        // What the page receives, under the page's property names and not the pattern's: yearId
        // arrives as year, num as number, cat as category.
        QTest::addColumn<QVariantMap>("properties");

        QTest::newRow("root") << "/"
                              << "/" << QVariantMap{};
        QTest::newRow("empty path is root") << ""
                                            << "/" << QVariantMap{};
        QTest::newRow("query is not part of the path") << "/PlayList?x=1"
                                                       << "/PlayList" << QVariantMap{};
        QTest::newRow("year") << "/year/2031"
                              << "/year/:yearId" << QVariantMap{{"year", "2031"}};
        QTest::newRow("add to playlist") << "/PlayListAdd/S-2040/message-zh"
                                         << "/PlayListAdd/:num/:cat"
                                         << QVariantMap{{"number", "S-2040"}, {"category", "message-zh"}};
        QTest::newRow("decoded blank") << "/PlaylistDetail/My%20List"
                                       << "/PlaylistDetail/:name" << QVariantMap{{"name", "My List"}};
        QTest::newRow("decoded chinese") << "/hymnAlbumDetail/%E8%AF%97%E6%AD%8C"
                                         << "/hymnAlbumDetail/:albumId"
                                         << QVariantMap{{"album", QString::fromUtf8("诗歌")}};
        QTest::newRow("version text") << "/version"
                                      << "/version" << QVariantMap{{"version", QStringLiteral(ORVELLA_VERSION)}};
        // The path has no parameter; the route supplies the value itself, so the expected text is
        // taken from the same build constant.
        QTest::newRow("fixed hymn item") << "/hymnDetailPage"
                                         << "/hymnDetailPage" << QVariantMap{{"item", QVariantMap{{"title", "uio"}}}};
        QTest::newRow("case matters") << "/playlist"
                                      << "" << QVariantMap{};
        QTest::newRow("case matters in a parameter route") << "/Year/2031"
                                                           << "" << QVariantMap{};
        // A parameter needs at least one character, so the trailing slash alone does not reach
        // /year/:yearId.
        QTest::newRow("empty parameter") << "/year/"
                                         << "" << QVariantMap{};
        // A parameter ends at the next slash. A value that contains one has to be encoded first,
        // as 19%2F65.
        QTest::newRow("parameter is one segment") << "/year/19/65"
                                                  << "" << QVariantMap{};
        QTest::newRow("missing second parameter") << "/PlayListAdd/1"
                                                  << "" << QVariantMap{};
        QTest::newRow("whole path must match") << "/PlayList/extra"
                                               << "" << QVariantMap{};
        QTest::newRow("unknown") << "/nowhere"
                                 << "" << QVariantMap{};
    }

    void matching()
    {
        QFETCH(QString, location);
        QFETCH(QString, pattern);
        QFETCH(QVariantMap, properties);
        const RouteTable table = appRouteTable();
        const RouteMatch m = table.match(location);
        // An unmatched location has no route to look up, so the test ends before m.index is used
        // on the table.
        if (pattern.isEmpty()) {
            QVERIFY(!m.found());
            return;
        }
        QVERIFY(m.found());
        const RouteDef &def = table.routes().at(m.index);
        QCOMPARE(def.pattern, pattern);
        // A route may have no arguments function; its page then gets no properties, which equals
        // the empty map of rows such as /PlayList.
        const QVariantMap args = def.arguments ? def.arguments(m.params) : QVariantMap{};
        QCOMPARE(args, properties);
    }

    void everyRouteMatchesItsOwnPathAndItsPageExists()
    {
        const RouteTable table = appRouteTable();
        for (int i = 0; i < table.routes().size(); ++i) {
            QVERIFY2(Router::pageExists(table.routes()[i].page), qPrintable(table.routes()[i].page));
            // One set of values serves all patterns, and buildLocation has to ignore the names a
            // pattern lacks: /PlayListAdd/:num/:cat becomes /PlayListAdd/2/c, and /year/:yearId
            // becomes /year/1.
            const QString loc =
                buildLocation(table.routes()[i].pattern,
                              {{"yearId", "1"}, {"num", "2"}, {"cat", "c"}, {"name", "n"}, {"albumId", "a"}});
            // Comparing the index, not just that something matched, catches a route whose path is
            // taken by another entry.
            QCOMPARE(table.match(loc).index, i);
        }
    }

    void encodedValuesComeBackIntact_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("slash") << "Sunday/Evening";
        QTest::newRow("question mark") << "Why?";
        QTest::newRow("hash") << "#1 hymns";
        // The text already looks like an escape. Its percent signs must be encoded themselves, or
        // the %20 would come back as a blank.
        QTest::newRow("percent") << "100% 50%20";
        QTest::newRow("all at once") << "a/b?c#d%e f";
        QTest::newRow("chinese") << QString::fromUtf8("我的 列表/二");
        // Must stay an ordinary value and not be resolved as a step to the parent path.
        QTest::newRow("dots") << "..";
        // The plus must come back as a plus; form-style decoding would turn it into a blank.
        QTest::newRow("plus and ampersand") << "a+b&c=d";
    }

    void encodedValuesComeBackIntact()
    {
        QFETCH(QString, value);
        const QString loc = buildLocation("/PlaylistDetail/:name", {{"name", value}});
        // The encoded value has to remain one segment, since a raw slash would split it and the
        // pattern would no longer match.
        QVERIFY(!loc.mid(QString("/PlaylistDetail/").size()).contains('/'));
        const RouteMatch m = appRouteTable().match(loc);
        QCOMPARE(m.index, 6);
        QCOMPARE(m.params.value("name"), value);
        QCOMPARE(decodePathSegment(encodePathSegment(value)), value);

        // The same value twice in one location shows that neither parameter runs into the other.
        const QString two = buildLocation("/PlayListAdd/:num/:cat", {{"num", value}, {"cat", value}});
        const RouteMatch m2 = appRouteTable().match(two);
        QCOMPARE(m2.index, 4);
        QCOMPARE(m2.params.value("num"), value);
        QCOMPARE(m2.params.value("cat"), value);
    }

    void stackPushesPopsAndCompletesOnPop()
    {
        Router router(appRouteTable(), AppPages::notFound());
        router.attachHost();
        QCOMPARE(router.locations(), QStringList{"/"});
        QVERIFY(!router.canPop());
        QVERIFY(!router.pop()); // "/" stays at the bottom

        QStringList order;
        // Pushing the same location twice makes two entries, each with its own callback, which
        // runs when that entry is popped.
        router.pushLocation("/play-message", [&] { order << "first"; });
        router.pushLocation("/play-message", [&] { order << "second"; });
        QCOMPARE(router.depth(), 3); // two independent player pages
        QVERIFY(router.pop());
        QCOMPARE(order, QStringList{"second"});

        bool done = false;
        // The router and the flag are parameters, not captures: the lambda object is a temporary
        // that is gone after this statement, while parameters are copied into the coroutine's
        // frame and stay valid after it suspends.
        auto waiting = [](Router *r, bool *done) -> QCoro::Task<> {
            auto pushed = r->pushAndWait(QStringLiteral("/listenedTransfer"));
            co_await pushed;
            *done = true;
        }(&router, &done);
        // The push has already taken effect here although the coroutine is still suspended; only
        // its completion waits for the page to go.
        QCOMPARE(router.currentLocation(), QString("/listenedTransfer"));
        QVERIFY(!done);
        // Removes both pages still above the root. The awaited push completes, and the remaining
        // player page appends "first" to order.
        router.goHome();
        QTRY_VERIFY(done); // the awaiting side resumes on a later turn of the event loop
        QCOMPARE(order, (QStringList{"second", "first"}));
        QCOMPARE(router.locations(), QStringList{"/"});
    }

    void unknownLocationsResolveToTheNotFoundPage()
    {
        Router router(appRouteTable(), AppPages::notFound());
        // Differs from /PlayList only in case, which is enough to make it unknown.
        const Router::Resolved r = router.resolve("/playlist");
        QCOMPARE(r.routeIndex, -1);
        QCOMPARE(r.page, AppPages::notFound());
        // The fallback page is handed the location that was asked for, unchanged.
        QCOMPARE(r.properties.value("location").toString(), QStringLiteral("/playlist"));
        QVERIFY(Router::pageExists(r.page));
        QCOMPARE(router.resolve("/year/2031").properties, (QVariantMap{{"year", "2031"}}));
        QCOMPARE(router.resolve("/year/2031").transition, PageTransition::Fade);
    }
};

QTEST_GUILESS_MAIN(TestAppRoute)
#include "tst_app_route.moc"
