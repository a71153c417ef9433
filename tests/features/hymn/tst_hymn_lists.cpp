/*
 * Drives the hymn lists from catalog request to stored table to shown rows, and checks the state
 * behind the detail, projection and score pages. A refresh() fetches the catalog from a fake
 * service and replaces the stored hymns, and the models then read their rows from that table.
 * Tapping a row starts a queue under the model's list key, and the same key decides which list
 * shows its playing mark. The catalog fixture lasts for the whole class but is reset before each
 * test, while the service is made anew. Models load asynchronously, so a test waits for them
 * before reading rows.
 */
#include <QBuffer>
#include <QImage>
#include <QtTest>

#include "audio_helpers/page_manager.h"
#include "common/app_options.h"
#include "common/item_keys.h"
#include "common/service_locator.h"
#include "db_helpers/boot_load.h"
#include "db_helpers/sql_manager.h"
#include "features/hymn/hymn_album_detail_model.h"
#include "features/hymn/hymn_album_model.h"
#include "features/hymn/hymn_detail_state.h"
#include "features/hymn/hymn_list_all_model.h"
#include "features/hymn/hymn_projection_state.h"
#include "features/hymn/widgets/hymn_score_image.h"
#include "fixtures.h"
#include "platform/files/preferences.h"
#include "platform/images/image_bounds.h"
#include "platform/sql/sqlite_db.h"
#include "catalog_fixture.h"
#include "route/app_route.h"

using namespace orv;
using orv::test::FakeService;
using orv::test::runSync;
using orv::test::idsOf;
using orv::test::waitLoaded;
namespace K = orv::ItemKey;

// The hymn lists against the fake catalog service and a real catalog database, and the hymn
// detail, score and projection pages' state.
class TestHymnLists : public QObject
{
    Q_OBJECT
    std::unique_ptr<test::CatalogFixture> m_fx;
    // Made anew for each test, so its request log starts empty and the tests can compare exact
    // request counts.
    std::unique_ptr<FakeService> m_svc;

    // The album is a QVariant so that a test can store a missing album as well as an empty one.
    QVariantMap hymn(qint64 id, const QString &number, const QVariant &album)
    {
        return {{K::id, id},
                {K::category, QStringLiteral("hymn-a")},
                {K::number, number},
                {K::title, QStringLiteral("Hymn %1").arg(id)},
                {K::artist, QStringLiteral("Choir")},
                {K::album, album},
                {K::license, QStringLiteral("CC")},
                {K::url, m_fx->audio},
                {K::hymnPic, QStringLiteral("http://127.0.0.1:9/pic/%1.png").arg(id)}};
    }
    void store(const QList<QVariantMap> &rows) { m_fx->store(QStringLiteral("hymns"), rows); }
    SqlRows hymnsTable() { return m_fx->table(QStringLiteral("hymns")); }
    bool startedFrom(const QString &key) { return m_fx->startedFrom(key); }

private slots:
    void initTestCase() { m_fx = std::make_unique<test::CatalogFixture>(); }
    void cleanupTestCase() { m_fx.reset(); }

    void init()
    {
        // The stored state is reset before a test builds its first model, because a model starts
        // to load as soon as it exists.
        QVERIFY(m_fx->reset());
        m_svc = std::make_unique<FakeService>();
        // The service's address is known once it has been built, so the option is set here and not
        // once for the class. It has to be in place before a refresh().
        AppOptions::current().catalogUrl = m_svc->baseUrl().toString();
        m_svc->setOperation("Hymns.Hymns.List", test::hymnCatalog(m_svc->baseUrl()));
    }
    void cleanup()
    {
        // The option is cleared along with the service, so no later request goes to an address
        // that has stopped answering.
        m_svc.reset();
        AppOptions::current().catalogUrl.clear();
    }

    // All hymns and the pull

    void pullStoresTheCatalog()
    {
        HymnListAllModel list;
        QVERIFY(waitLoaded(list));
        // Opening the list reads the table and does not pull: it stays empty until refresh() is
        // called.
        QCOMPARE(list.count(), 0);
        list.refresh();
        QVERIFY(waitLoaded(list));
        QCOMPARE(idsOf(list.rows()), QList<qint64>({1, 2, 3}));
        const SqlRows rows = hymnsTable();
        QCOMPARE(rows.size(), 3);
        const QJsonObject first = test::hymnCatalog(m_svc->baseUrl()).at(0).toObject();
        QCOMPARE(rows.first().size(), 12);
        // Values are compared as text, because a column may come back from the database with
        // another type than the JSON value had.
        for (auto it = first.begin(); it != first.end(); ++it)
            QCOMPARE(rows.first().value(it.key()).toString(), it.value().toVariant().toString());
        QCOMPARE(list.data(list.index(0), CatalogListModel::SubtitleRole).toString(),
                 QString::fromUtf8("1 Choir Praise"));
        QCOMPARE(list.listKey(), QString("hymn-All"));
    }

    void overlappingPullsJoin()
    {
        // The delay keeps the first pull open long enough for the second refresh() to arrive while
        // it is running.
        m_svc->setDelay("Hymns.Hymns.List", 300);
        HymnListAllModel list;
        QVERIFY(waitLoaded(list));
        list.refresh();
        // Waiting until the service has logged the request makes sure that the first pull is
        // really under way and the overlap does not depend on timing.
        QVERIFY(test::waitUntil([&] { return m_svc->requests().size() == 1; }));
        list.refresh(); // while the first still waits for its answer
        QVERIFY(waitLoaded(list));
        QCOMPARE(hymnsTable().size(), 3);
        QCOMPARE(list.count(), 3);
        // Both refreshes were served by one request; the row counts alone would not show it, since
        // a second pull would store the same three hymns.
        QCOMPARE(m_svc->requests(), QStringList({"GET /?s=Hymns.Hymns.List"}));
        // A later pull is a pull of its own.
        list.refresh();
        QVERIFY(waitLoaded(list));
        QCOMPARE(m_svc->requests().size(), 2);
        QCOMPARE(hymnsTable().size(), 3);
    }

    void failedPullKeepsTheOldHymns_data()
    {
        QTest::addColumn<FakeService::Fault>("fault");
        QTest::newRow("status 500") << FakeService::Fault::Status500;
        QTest::newRow("invalid JSON") << FakeService::Fault::InvalidJson;
        QTest::newRow("cut reply") << FakeService::Fault::CutBody;
    }
    void failedPullKeepsTheOldHymns()
    {
        QFETCH(FakeService::Fault, fault);
        // Ids 7 and 8 are not in the catalog, whose ids are 1 to 3, so a replaced or half-written
        // table would show at once.
        store({hymn(7, "7", "Old"), hymn(8, "8", "Old")});
        m_svc->setFault("Hymns.Hymns.List", fault);
        HymnListAllModel list;
        QVERIFY(waitLoaded(list));
        list.refresh();
        QVERIFY(waitLoaded(list));
        // Proves that the pull did reach the service. Without it the test would also pass if
        // refresh() did nothing.
        QCOMPARE(m_svc->requests().size(), 1);
        QCOMPARE(idsOf(list.rows()), QList<qint64>({7, 8}));
        QCOMPARE(hymnsTable().size(), 2);
        QVERIFY(list.errorText().isEmpty()); // no message
    }

    // Albums

    void albumsInFirstSeenOrderAndReadOnce()
    {
        // "A" and "a" are separate albums, the second "B" adds nothing, and the missing and empty
        // albums of hymns 5 and 6 give no entry.
        store({hymn(1, "1", "B"), hymn(2, "2", "A"), hymn(3, "3", "B"), hymn(4, "4", "a"), hymn(5, "5", QVariant()),
               hymn(6, "6", "")});
        HymnAlbumModel albums;
        QVERIFY(waitLoaded(albums));
        QCOMPARE(albums.albums(), QStringList({"B", "A", "a"}));
        HymnListAllModel list;
        QVERIFY(waitLoaded(list));
        list.refresh(); // the catalog's albums are Praise and Grace
        QVERIFY(waitLoaded(list));
        QCOMPARE(list.count(), 3);
        // The pull has replaced the table, but this model keeps what it read at its creation. A
        // model made afterwards sees the new albums.
        QCOMPARE(albums.albums(), QStringList({"B", "A", "a"}));
        HymnAlbumModel again;
        QVERIFY(waitLoaded(again));
        QCOMPARE(again.albums(), QStringList({"Praise", "Grace"}));
    }

    void albumDetailRowsAndSubtitle()
    {
        store({hymn(1, "1", "B"), hymn(2, "2", "A"), hymn(3, "3", "B")});
        HymnAlbumDetailModel detail;
        // The album is chosen before waiting, since it determines which rows are loaded.
        detail.setAlbum("B");
        QVERIFY(waitLoaded(detail));
        QCOMPARE(idsOf(detail.rows()), QList<qint64>({1, 3}));
        QCOMPARE(detail.data(detail.index(0), CatalogListModel::SubtitleRole).toString(), QString("Choir  B"));
        QCOMPARE(detail.listKey(), QString("hymn-B"));
        QCOMPARE(detail.playRoute(), QString("/play-hymn"));
    }

    void marksFollowTheQueuesList()
    {
        store({hymn(1, "1", "B"), hymn(2, "2", "A"), hymn(3, "3", "B")});
        HymnListAllModel all;
        HymnAlbumModel albums;
        HymnAlbumDetailModel detail;
        detail.setAlbum("B");
        QVERIFY(waitLoaded(all) && waitLoaded(albums) && waitLoaded(detail));
        // Row 1 of album "B" is hymn 3, because the album holds hymns 1 and 3.
        detail.tap(1);
        QCOMPARE(AppRouter::instance().currentLocation(), QString("/play-hymn"));
        QVERIFY(startedFrom("hymn-B"));
        const QVariantMap current = m_fx->hub->currentSong();
        QCOMPARE(current.value(K::id).toString(), QString("3"));
        QCOMPARE(current.value(K::hymnPic).toString(), QString("http://127.0.0.1:9/pic/3.png"));
        // The mark follows the player's change of song and may come a little later, so this check
        // waits. The checks after it rely on that wait.
        QTRY_COMPARE(detail.markedRows(), QList<int>({1}));
        QVERIFY(albums.data(albums.index(0), HymnAlbumModel::MarkedRole).toBool()); // "B"
        QVERIFY(!albums.data(albums.index(1), HymnAlbumModel::MarkedRole).toBool());
        // Hymn 3 is in this list too, but the queue was started under "hymn-B" and not "hymn-All",
        // so the row stays unmarked.
        QVERIFY(all.markedRows().isEmpty());

        // Row 1 here is hymn 2, of album "A". The mark moves to the full list, and album "A" gets
        // none although its hymn is playing.
        all.tap(1);
        QVERIFY(startedFrom("hymn-All"));
        QTRY_COMPARE(all.markedRows(), QList<int>({1}));
        QVERIFY(detail.markedRows().isEmpty());
        QVERIFY(!albums.data(albums.index(1), HymnAlbumModel::MarkedRole).toBool());
    }

    // Detail, projection and score

    void detailOfTheFixedItem()
    {
        AppRouter &r = AppRouter::instance();
        // The route supplies a fixed item of its own. It is resolved without being pushed, so no
        // page is built.
        const Router::Resolved resolved = r.resolve("/hymnDetailPage");
        QCOMPARE(resolved.transition, PageTransition::Plain);
        HymnDetailState detail;
        detail.setItem(resolved.properties.value("item").toMap());
        // The bar title is number, blank, title. This item has no number, which leaves the leading
        // blank.
        QCOMPARE(detail.barTitle(), QString(" uio"));
        QCOMPARE(detail.scoreAddress(), QString());
        QCOMPARE(detail.title(), QString("uio"));
        QCOMPARE(detail.projectionLyric(), QString());
        HymnProjectionState projection;
        projection.setLyric(detail.projectionLyric());
        // An empty lyric is replaced with a placeholder when shown, so the projection is not left
        // blank.
        QCOMPARE(projection.shownText(), QString::fromUtf8("暂无歌词文本"));
    }

    void detailDerivedValues_data()
    {
        QTest::addColumn<QVariantMap>("item");
        QTest::addColumn<QString>("barTitle");
        QTest::addColumn<QString>("lyric");
        // lyric2 is preferred and lyric1 is the fallback. The rows below separate a key that is
        // absent or null from one that holds an empty string.
        QTest::newRow("lyric2 over lyric1")
            << QVariantMap{{"title", "T"}, {"number", "5"}, {"lyric1", "one"}, {"lyric2", "two"}} << "5 T"
            << "two";
        QTest::newRow("lyric1 only") << QVariantMap{{"title", "T"}, {"lyric1", "one"}} << " T"
                                     << "one";
        QTest::newRow("neither") << QVariantMap{{"title", "T"}} << " T"
                                 << "";
        // A missing title is replaced by a general word for a hymn, with the number still in
        // front.
        QTest::newRow("no title") << QVariantMap{{"number", "12"}} << QString::fromUtf8("12 赞美诗") << "";
        // A key that stands with no value counts as absent.
        QTest::newRow("null title") << QVariantMap{{"number", "12"}, {"title", QVariant::fromValue(nullptr)}}
                                    << QString::fromUtf8("12 赞美诗") << "";
        QTest::newRow("invalid title") << QVariantMap{{"title", QVariant()}} << QString::fromUtf8(" 赞美诗") << "";
        QTest::newRow("null lyric2") << QVariantMap{{"title", "T"},
                                                    {"lyric1", "one"},
                                                    {"lyric2", QVariant::fromValue(nullptr)}}
                                     << " T"
                                     << "one";
        // An empty string is a value, so lyric2 is used and the lyric stays empty; there is no
        // fall back to "one".
        QTest::newRow("empty lyric2 stands") << QVariantMap{{"title", "T"}, {"lyric1", "one"}, {"lyric2", ""}} << " T"
                                             << "";
    }
    void detailDerivedValues()
    {
        QFETCH(QVariantMap, item);
        QFETCH(QString, barTitle);
        QFETCH(QString, lyric);
        HymnDetailState detail;
        detail.setItem(item);
        QCOMPARE(detail.barTitle(), barTitle);
        QCOMPARE(detail.projectionLyric(), lyric);
    }

    void projectionSizeSteps()
    {
        HymnProjectionState p;
        QCOMPARE(p.textSize(), 36.0);
        QList<double> up;
        for (int i = 0; i < 10; ++i) {
            p.increase();
            up << p.textSize();
        }
        // From 36 the size grows by 4 up to 72. The ninth step reaches the limit and the tenth
        // leaves it there.
        QCOMPARE(up, QList<double>({40, 44, 48, 52, 56, 60, 64, 68, 72, 72}));
        HymnProjectionState q;
        QList<double> down;
        for (int i = 0; i < 6; ++i) {
            q.decrease();
            down << q.textSize();
        }
        // Going down, 20 - 4 would be 16, so the fifth step stops at the lower limit of 18.
        QCOMPARE(down, QList<double>({32, 28, 24, 20, 18, 18}));
        q.increase();
        // The next step up adds 4 to the limit itself, 18 + 4 = 22, so the sizes do not return to
        // the earlier 20, 24, 28.
        QCOMPARE(q.textSize(), 22.0);
    }

    void scoreThatCannotLoadIsAnError_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("bytes");
        // Empty bytes mean that no file is registered on the service, so the request for this path
        // finds nothing.
        QTest::newRow("not found") << "/pic/missing.png" << QByteArray();
        QTest::newRow("not an image") << "/pic/junk.png" << QByteArray("this is not a picture");
        QTest::newRow("not a web address") << "file:///nowhere/score.png" << QByteArray();
        // A score that decodes, followed by more than an image download takes.
        QTest::newRow("past the image bound")
            << "/pic/long.png" << test::makePng(40, 20) + QByteArray(imageCache::kMaxImageBytes, '\0');
        // 27 M pixels in a file of kilobytes.
        QTest::newRow("too large to decode") << "/pic/huge.png" << test::makeBlankPng(5200, 5200);
    }
    void scoreThatCannotLoadIsAnError()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, bytes);
        QString address = path;
        // A path with a colon is already a full address and is used unchanged. Others are put on
        // the service: with bytes they are registered as a file, without bytes only the address is
        // formed.
        if (!path.contains(QLatin1Char(':')))
            address = bytes.isEmpty() ? m_svc->baseUrl().toString() + path
                                      : m_svc->addFile(path, bytes, "image/png").toString();
        HymnScoreImage score;
        score.setSource(address);
        QTRY_COMPARE(score.status(), HymnScoreImage::Status::Error);
        // After an error no picture may remain, not even a partly decoded one.
        QVERIFY(score.image().isNull());
    }

    void scoreLoadsEachTimeFromTheNetwork()
    {
        QImage img(40, 20, QImage::Format_RGB32);
        img.fill(Qt::red);
        QByteArray png;
        QBuffer buf(&png);
        // The buffer has to be open for writing before save(), which then fills png in memory; no
        // file is involved.
        buf.open(QIODevice::WriteOnly);
        img.save(&buf, "PNG");
        const QString address = m_svc->addFile("/pic/score.png", png, "image/png").toString();
        for (int i = 1; i <= 2; ++i) {
            // A new object in each round rules out a picture kept by the object itself, so the
            // request count shows whether one was stored elsewhere.
            HymnScoreImage score;
            score.setSource(address);
            QTRY_COMPARE(score.status(), HymnScoreImage::Status::Ready);
            // The implicit width is the picture's width in pixels, which shows that it was decoded
            // and not merely fetched.
            QCOMPARE(score.implicitWidth(), 40.0);
            QCOMPARE(m_svc->requests().size(), i); // no stored copy is used
        }
        HymnScoreImage none;
        none.setSource(QString());
        // An empty source means that there is no score to load: the status is Null, distinct from
        // the Error of a failed load.
        QCOMPARE(none.status(), HymnScoreImage::Status::Null);
    }
};

QTEST_MAIN(TestHymnLists)
#include "tst_hymn_lists.moc"
