/*
 * Checks through the on-disk image cache and a fake service's request log when publishing a
 * current media item downloads its cover. The tests publish with mediaItem.add and then poll the
 * cache, since the fetch ends later than the call. Where no fetch is expected there is nothing to
 * wait for, so a further item with a web cover is published and its arrival marks the moment to
 * look. Host and PNG are made once and shared, and the request log runs on across tests, so the
 * tests use cover paths of their own.
 */
#include <QtTest>

#include <QNetworkDiskCache>

#include "fake_service.h"
#include "platform/images/image_cache.h"
#include "platform/media_session/media_session.h"
#include "test_home.h"

using namespace orv;
using namespace orv::test;

namespace {

MediaItem item(const QString &id, const std::optional<QUrl> &art)
{
    MediaItem m;
    m.id = id;
    m.title = QStringLiteral("Item ") + id;
    m.artUri = art;
    return m;
}

// A new cache object on the same directory at each call reads what is on disk at that moment.
// Invalid metadata means there is no entry for the URL.
bool cached(const QUrl &url)
{
    QNetworkDiskCache cache;
    cache.setCacheDirectory(imageCache::directory());
    return cache.metaData(url).isValid();
}

} // namespace

class TestMediaSession : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<FakeService> m_host;
    QByteArray m_png;

    int requestsFor(const QString &path) const
    {
        int n = 0;
        for (const QString &r : m_host->requests())
            n += r == QStringLiteral("GET ") + path;
        return n;
    }

    // Publishes a web cover after everything else and waits until it is stored: whatever the
    // session did with the earlier items is done by then.
    void settle(BaseAudioHandler *h, const QString &path)
    {
        // The path must not have been used before: a sentinel already in the cache would end the
        // wait at once.
        const QUrl sentinel = m_host->addFile(path, m_png, "image/png");
        h->mediaItem.add(item(QStringLiteral("sentinel") + path, sentinel));
        QTRY_VERIFY_WITH_TIMEOUT(cached(sentinel), 30000);
    }

private slots:
    void initTestCase()
    {
        m_home = std::make_unique<TestHome>();
        m_host = std::make_unique<FakeService>();
        QImage img(4, 4, QImage::Format_RGB32);
        img.fill(Qt::red);
        QBuffer b(&m_png);
        b.open(QIODevice::WriteOnly);
        img.save(&b, "PNG");
    }

    void coverOfANewCurrentItemIsFetchedIntoTheImageCache_data()
    {
        QTest::addColumn<QString>("art");
        QTest::addColumn<bool>("fetched");
        // HOST stands for the service's address, known only at run time; art.mid(4) leaves
        // "/img/a.png" for addFile.
        QTest::newRow("web address") << "HOST/img/a.png" << true;
        QTest::newRow("local file") << "file://" + QDir::tempPath() + "/cover.png" << false;
        QTest::newRow("other scheme") << "ftp://127.0.0.1/img/b.png" << false;
        QTest::newRow("no cover") << "" << false;
    }
    void coverOfANewCurrentItemIsFetchedIntoTheImageCache()
    {
        QFETCH(QString, art);
        QFETCH(bool, fetched);
        auto *h = AudioService::init<BaseAudioHandler>([] { return new BaseAudioHandler(); }, {});
        std::optional<QUrl> url;
        if (art.startsWith("HOST"))
            url = m_host->addFile(art.mid(4), m_png, "image/png");
        else if (!art.isEmpty())
            url = QUrl(art);
        // The local file really exists, so its absence from the cache cannot come from a failed
        // read.
        if (url && url->isLocalFile()) {
            QFile f(url->toLocalFile());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(m_png);
        }
        h->mediaItem.add(item(QStringLiteral("1"), url));
        if (fetched) {
            QTRY_VERIFY_WITH_TIMEOUT(cached(*url), 30000);
            QCOMPARE(requestsFor(url->path()), 1);
        } else {
            // The row's tag keeps the sentinel paths apart: "local file" gives
            // /img/sentinel-local-file.png.
            settle(h, "/img/sentinel-" + QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-') + ".png");
            QVERIFY(!url || !cached(*url));
        }
        delete h;
    }

    void aCoverIsFetchedOnceAcrossRepublishAndOtherItems()
    {
        auto *h = AudioService::init<BaseAudioHandler>([] { return new BaseAudioHandler(); }, {});
        const QUrl cover = m_host->addFile("/img/shared.png", m_png, "image/png");
        MediaItem first = item("7", cover);
        h->mediaItem.add(first);
        // The same item again once its duration is known is no new current item.
        first.durationUs = 3000000;
        // Same id and same cover, with only the duration changed to 3,000,000.
        h->mediaItem.add(first);
        QTRY_VERIFY_WITH_TIMEOUT(cached(cover), 30000);
        settle(h, "/img/sentinel-republished.png");
        // Another item with that cover finds it in the cache.
        h->mediaItem.add(std::nullopt);
        h->mediaItem.add(item("8", cover));
        settle(h, "/img/sentinel-other-item.png");
        // One request covers all three publications of this cover: the first, the republished one
        // and item 8.
        QCOMPARE(requestsFor(cover.path()), 1);
        delete h;
    }
};

QTEST_GUILESS_MAIN(TestMediaSession)
#include "tst_media_session.moc"
