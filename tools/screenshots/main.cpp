// Renders the home shell and every screen of the route table in Chinese and English, light and
// dark, and saves them as PNGs for people to look at. The player screens are shown with an item
// playing from a local fake host. Fails when a screen renders as one flat colour, a page cannot
// be built, or QML reports a warning or error.
//
//   orvella_screenshots [--tolerate <warning text>]... <output folder>
// Runs on the xcb platform under an X server for the full look; with no display it starts
// itself inside xvfb-run.
#include <QBuffer>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QGuiApplication>
#include <QImage>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSet>
#include <QtQml/qqmlextensionplugin.h>
#include <algorithm>
#include <cstdio>

#include "accessibility_walk.h"
#include "app/bundled_fonts.h"
#include "audio_helpers/page_manager.h"
#include "bible_fixture.h"
#include "bible_reader_fixture.h"
#include "bloc/app_config/app_config_cubit.h"
#include "common/item_keys.h"
#include "common/pref_keys.h"
#include "common/service_locator.h"
#include "db_helpers/some_operate_sql.h"
#include "db_helpers/sql_manager.h"
#include "fake_agent_service.h"
#include "fake_service.h"
#include "features/ai_chat/bloc/chat_bloc.h"
#include "features/ai_chat/data/api_service.h"
#include "platform/files/preferences.h"
#include "features/bible/services/bible_db_service.h"
#include "features/read/data/annotation_dao.h"
#include "features/read/data/read_db_paths.h"
#include "features/read/data/sermon_db_service.h"
#include "platform/sql/sqlite_db.h"
#include "playback_fixture.h"
#include "qml_window.h"
#include "read_fixture.h"
#include "route/app_route.h"
#include "test_home.h"
#include "under_x.h"
#include "wav_tone.h"

Q_IMPORT_QML_PLUGIN(OrvellaPlugin)

using namespace orv;
namespace fx = orv::test::bible_fixture;

namespace {

QStringList g_qmlProblems;
QStringList g_tolerated; // --tolerate <text>: a known warning of a screen, reported but not failed
QtMessageHandler g_previous = nullptr;

// QML warnings and errors name their file; they reach us as warnings of the qml/js categories
// or carry the .qml location in their text.
void recordMessages(QtMsgType type, const QMessageLogContext &ctx, const QString &msg)
{
    const QString category = QString::fromLatin1(ctx.category ? ctx.category : "");
    const bool fromQml = category.startsWith(QLatin1String("qml")) || category.startsWith(QLatin1String("js"))
                         || msg.contains(QLatin1String(".qml")) || (ctx.file && QByteArray(ctx.file).endsWith(".qml"));
    if (type != QtDebugMsg && type != QtInfoMsg && fromQml) {
        const bool tolerated =
            std::any_of(g_tolerated.cbegin(), g_tolerated.cend(), [&](const QString &t) { return msg.contains(t); });
        if (!tolerated)
            g_qmlProblems << msg;
        else
            std::fprintf(stderr, "TOLERATED (known): %s\n", qPrintable(msg));
    }
    if (g_previous)
        g_previous(type, ctx, msg);
}


// Shoots the application's window, the one the QML tests click through.
class Shooter
{
public:
    Shooter(test::QmlWindow &ui, QString outDir) : m_ui(ui), m_window(ui.window()), m_out(std::move(outDir)) {}

    QQuickItem *item(const QString &name) const { return m_ui.item(name); }

    // Lets transitions, loads and a few frames pass.
    void settle()
    {
        m_ui.settle();
        for (int i = 0; i < 3; ++i)
            m_ui.waitForFrame();
        test::spin(150); // images and lists that fill on a later turn
    }

    bool shoot(const QString &name)
    {
        settle();
        const QImage image = m_window->grabWindow();
        const QString file = m_out + QLatin1Char('/') + name + QStringLiteral(".png");
        bool ok = !image.isNull() && image.save(file);
        if (!ok)
            std::fprintf(stderr, "FAIL %s: could not grab or save\n", qPrintable(name));
        if (ok && isFlat(image)) {
            std::fprintf(stderr, "FAIL %s: the screen is one flat colour\n", qPrintable(name));
            ok = false;
        }
        // What a screen reader hears of the same screen. On a busy machine a list can still be
        // making a row when the walk passes it: a finding counts when it is still there once the
        // screen has settled again.
        test::AccessibilityFindings heard = test::walkAccessibility(m_window);
        if (!heard.clean()) {
            settle();
            heard = test::walkAccessibility(m_window);
        }
        m_unnamed += heard.unnamed.size();
        m_missingTexts += heard.missingTexts.size();
        m_oddNames += heard.oddNames.size();
        if (!heard.clean()) {
            std::fprintf(stderr, "FAIL %s: accessibility: %s\n", qPrintable(name), qPrintable(heard.summary()));
            ok = false;
        }
        if (!g_qmlProblems.isEmpty()) {
            for (const QString &p : std::as_const(g_qmlProblems))
                std::fprintf(stderr, "FAIL %s: QML: %s\n", qPrintable(name), qPrintable(p));
            g_qmlProblems.clear();
            ok = false;
        }
        std::printf("%s %s\n", ok ? "saved" : "FAILED", qPrintable(file));
        m_failures += ok ? 0 : 1;
        ++m_count;
        return ok;
    }

    // Pushes a location and shoots it (and, when given, its tab of that objectName too), then goes
    // back home. Tells whether the page is a stand-in for a screen not built yet.
    bool route(const QString &location, const QString &name, const QString &tab = {})
    {
        AppRouter &r = AppRouter::instance();
        r.push(location);
        settle();
        if (r.depth() != 2) {
            std::fprintf(stderr, "FAIL %s: the page of %s was not built\n", qPrintable(name), qPrintable(location));
            ++m_failures;
        }
        const bool placeholder = isPlaceholder(current());
        shoot(name);
        if (!tab.isEmpty()) {
            click(tab);
            shoot(name + QStringLiteral("-") + tab);
        }
        r.goHome();
        settle();
        return placeholder;
    }

    QObject *current() const { return m_ui.currentPage(); }

    static bool isPlaceholder(const QObject *page)
    {
        for (const QMetaObject *m = page ? page->metaObject() : nullptr; m; m = m->superClass())
            if (QByteArray(m->className()).startsWith("PlaceholderPage"))
                return true;
        return false;
    }

    void click(const QString &objectName)
    {
        // A sheet or page opened by the click before may still be on its way on a loaded machine:
        // the window's click waits for the item to be shown.
        if (!m_ui.click(objectName)) {
            std::fprintf(stderr, "FAIL: no item %s shown\n", qPrintable(objectName));
            ++m_failures;
        }
        settle();
    }

    // Closes the open reading sheet and waits until it has gone: a click during its closing
    // lands on the sheet's own shade and opens nothing.
    void closeSheet()
    {
        click(QStringLiteral("readSheetClose"));
        test::waitUntil(
            [&] {
            QQuickItem *i = item(QStringLiteral("readSheetClose"));
            return !i || !i->isVisible();
            },
            5000);
        settle();
    }

    void clickItem(QQuickItem *i)
    {
        if (!i) {
            ++m_failures;
            return;
        }
        m_ui.click(i);
        settle();
    }

    static bool isFlat(const QImage &image)
    {
        const QImage img = image.convertToFormat(QImage::Format_RGB32);
        const QRgb first = img.pixel(0, 0);
        for (int y = 0; y < img.height(); ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(img.constScanLine(y));
            for (int x = 0; x < img.width(); ++x)
                if (line[x] != first)
                    return false;
        }
        return true;
    }

    int failures() const { return m_failures; }
    int count() const { return m_count; }
    QString heardSummary() const
    {
        return QStringLiteral("%1 unnamed controls, %2 missing texts, %3 names with non-text characters")
            .arg(m_unnamed)
            .arg(m_missingTexts)
            .arg(m_oddNames);
    }

private:
    test::QmlWindow &m_ui;
    QQuickWindow *m_window;
    QString m_out;
    int m_failures = 0;
    int m_count = 0;
    qsizetype m_unnamed = 0;
    qsizetype m_missingTexts = 0;
    qsizetype m_oddNames = 0;
};

QVariantMap item(test::FakeService &host, const QString &id, const QString &category, const QString &number,
                 const QString &title, const QString &artist, const QString &album, const QString &playlist,
                 const QByteArray &lrc, const QByteArray &translation = {})
{
    const QString base = category + QLatin1Char('-') + id;
    const QUrl audio =
        host.addFile(QStringLiteral("/audio/%1.wav").arg(base), test::makeWavTone(120, 440), "audio/wav");
    const QUrl lyric = host.addFile(QStringLiteral("/lrc/%1.lrc").arg(base), lrc, "text/plain; charset=utf-8");
    QVariantMap m{{"id", id},
                  {"category", category},
                  {"number", number},
                  {"title", title},
                  {"artist", artist},
                  {"album", album},
                  {"license", QString::fromUtf8("北岸会堂")},
                  {"url", audio.toString(QUrl::FullyEncoded)},
                  {"lyric1", lyric.toString(QUrl::FullyEncoded)},
                  {"playlist", playlist}};
    if (!translation.isEmpty())
        m.insert(QStringLiteral("lyric2"),
                 host.addFile(QStringLiteral("/lrc/%1-tran.lrc").arg(base), translation, "text/plain; charset=utf-8")
                     .toString(QUrl::FullyEncoded));
    return m;
}

QByteArray lrcLines(const QStringList &lines)
{
    QByteArray out;
    for (int i = 0; i < lines.size(); ++i)
        out += QStringLiteral("[00:%1.00]%2\n").arg(i * 3, 2, 10, QLatin1Char('0')).arg(lines.at(i)).toUtf8();
    return out;
}

bool playQueue(const QVariantList &items)
{
    PageManager &hub = getIt().get<PageManager>();
    test::runSync(hub.loadPlaylistAndSet(items, 0));
    hub.play();
    return test::waitUntil([&] { return hub.hasCurrentSong() && hub.isPlaying(); }, 15000);
}

// An invented message catalog for the catalog pages; ids 24 and 23, the newest, are the messages played
// below, so their marked rows lead the lists.
void storeCatalog()
{
    namespace K = ItemKey;
    const QStringList titles{QString::fromUtf8("晨光中的应许"),
                             QString::fromUtf8("旷野的道路"),
                             QString::fromUtf8("河边的灯台"),
                             QString::fromUtf8("山上的城"),
                             "The Quiet Harbour",
                             "A Lamp Beside the River",
                             QString::fromUtf8("田间的麦穗"),
                             QString::fromUtf8("葡萄园的工人")};
    QList<QVariantMap> rows;
    for (int i = 1; i <= 24; ++i) {
        const int year = i > 16 ? 2031 : (i > 8 ? 2030 : 2029);
        rows.append({{K::id, i},
                     {K::category, QStringLiteral("message-zh")},
                     {K::number, QStringLiteral("S-%1").arg(1000 + i)},
                     {K::title, titles.at(i % titles.size())},
                     {K::artist, QString::fromUtf8("讲员")},
                     {K::album, QString::number(year)},
                     {K::license, i % 2 ? QString::fromUtf8("北岸会堂") : QStringLiteral("Harbour Hall")},
                     {K::url, QStringLiteral("http://127.0.0.1:9/audio/%1.wav").arg(i)}});
    }
    test::runSync(getIt().get<SqlManager>().insertBatch(QStringLiteral("message"), rows));
}

// The message page's tabs and its search, shot under one name suffix.
void shootCatalog(Shooter &shots, const QString &prefix, const QString &suffix, const QString &query)
{
    shots.click(QStringLiteral("navPlay"));
    shots.click(QStringLiteral("messageTab1"));
    shots.shoot(prefix + QStringLiteral("home-all-") + suffix);
    shots.click(QStringLiteral("messageTab2"));
    shots.shoot(prefix + QStringLiteral("home-years-") + suffix);
    shots.click(QStringLiteral("messageTab0"));
    shots.click(QStringLiteral("messageSearchAction"));
    if (QQuickItem *field = shots.item(QStringLiteral("searchField"))) {
        field->forceActiveFocus();
        field->setProperty("text", query);
    }
    shots.shoot(prefix + QStringLiteral("search-") + suffix);
    AppRouter::instance().goHome();
    shots.settle();
}

// --- Library and hymn pages -------------------------------------------------------------------
// Invented favourites, history, playlists and hymns. The hymn with id 11 is the one the hymn
// queue below plays from the All tab.
void storeLibrary(test::FakeService &host)
{
    namespace K = ItemKey;
    SqlManager &sql = getIt().get<SqlManager>();
    const QStringList titles{QString::fromUtf8("晨星之歌"),   QString::fromUtf8("溪水旁"),
                             QString::fromUtf8("山谷百合"),   "Morning Bells",
                             QString::fromUtf8("田野的风"),   "Evening Lantern",
                             QString::fromUtf8("安静的港湾"), QString::fromUtf8("远方的灯")};
    const QStringList albums{QString::fromUtf8("晨星"), QString::fromUtf8("溪水"), "Harbour Songs"};
    QList<QVariantMap> hymns;
    for (int i = 1; i <= 14; ++i)
        hymns.append({{K::id, i},
                      {K::category, QStringLiteral("hymn-a")},
                      {K::number, QString::number(i)},
                      {K::title, titles.at(i % titles.size())},
                      {K::artist, i % 2 ? QString::fromUtf8("诗班") : QStringLiteral("Choir")},
                      {K::album, albums.at(i % albums.size())},
                      {K::url, QStringLiteral("http://127.0.0.1:9/hymn/%1.wav").arg(i)}});
    test::runSync(sql.insertBatch(QStringLiteral("hymns"), hymns));
    // Favourites and history: messages of the catalog above and one hymn.
    QList<QVariantMap> played, collect;
    for (int i = 0; i < 7; ++i) {
        const int id = 24 - i;
        played.append({{K::id, 100 - i},
                       {K::category, QStringLiteral("message-zh")},
                       {K::number, QStringLiteral("S-%1").arg(1000 + id)},
                       {K::title, titles.at(id % titles.size())},
                       {K::artist, QString::fromUtf8("讲员")},
                       {K::album, QStringLiteral("2031")},
                       {K::license, id % 2 ? QString::fromUtf8("北岸会堂") : QStringLiteral("Harbour Hall")},
                       {K::hymnPic, QString()}});
    }
    collect = played.mid(1, 4);
    collect.append(hymns.at(2));
    // Two favourites carry a cover (an invented gradient square), so the round crop shows.
    QImage cover(240, 240, QImage::Format_RGB32);
    for (int y = 0; y < cover.height(); ++y)
        for (int x = 0; x < cover.width(); ++x)
            cover.setPixel(x, y, qRgb(40 + x / 2, 90 + y / 3, 160));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    cover.save(&buffer, "PNG");
    const QString coverUrl = host.addFile(QStringLiteral("/art/cover.png"), png, "image/png").toString();
    collect[0].insert(K::artUri, coverUrl);
    collect[2].insert(K::artUri, coverUrl);
    test::runSync(sql.insertBatch(QStringLiteral("played"), played));
    test::runSync(sql.insertBatch(QStringLiteral("collect"), collect));
    for (const QString &name : {QStringLiteral("My List"), QString::fromUtf8("晨间"), QStringLiteral("Road / Trip")})
        test::runSync(addPlayList(name));
    QList<QVariantMap> items;
    for (int i = 0; i < 5; ++i) {
        QVariantMap m = played.at(i);
        m.remove(K::id);
        m.insert(K::playlist, QStringLiteral("My List"));
        items.append(m);
    }
    items.append(items.first());
    items.last().insert(K::playlist, QString::fromUtf8("晨间"));
    test::runSync(sql.insertBatch(QStringLiteral("plDetail"), items));
}

// The library pages while a playlist's second item plays (its row marked), the album tab, and
// the hymn detail page with its lyric tab and projection page.
void shootLibrary(Shooter &shots, const QString &suffix)
{
    shots.route(QStringLiteral("/PlaylistDetail/My%20List"), QStringLiteral("playing-playlist-") + suffix);
    shots.route(QStringLiteral("/PlayList"), QStringLiteral("playing-playlists-") + suffix);
    shots.route(QStringLiteral("/Hymn"), QStringLiteral("hymn-album-tab-") + suffix, QStringLiteral("hymnTab1"));
    AppRouter::instance().push(QStringLiteral("/hymnDetailPage"));
    shots.click(QStringLiteral("lyricTab"));
    shots.shoot(QStringLiteral("hymnDetailPage-lyric-") + suffix);
    shots.click(QStringLiteral("projectionButton"));
    shots.click(QStringLiteral("textIncrease"));
    shots.shoot(QStringLiteral("hymnProjection-") + suffix);
    AppRouter::instance().goHome();
    shots.settle();
}

// A playlist queue: the playlist's own rows, as its page hands them over.
QVariantList playlistQueue(test::FakeService &host)
{
    QVariantList items;
    for (int i = 0; i < 5; ++i) {
        const int id = 24 - i;
        QVariantMap m = item(host, QString::number(i + 1), "message-zh", QStringLiteral("S-%1").arg(1000 + id),
                             QStringLiteral("Item %1").arg(i), QString::fromUtf8("讲员"), "2031",
                             QStringLiteral("playlist-My List"), lrcLines({QString::fromUtf8("第一行")}));
        items.append(m);
    }
    return items;
}
// --- end of the library and hymn pages ----------------------------------------------------------


// ---- Bible reading (reader, picker, search, bookmark and recent sheets) ----

// The reader's Bibles in both versions, with highlights, bookmarks, link marks and a history.
void prepareBibleReading()
{
    namespace rb = orv::test::bible_reader_fixture;
    for (const QString version : {"ckjv", "kjv"}) {
        test::runSync(SqliteDatabase::closePath(BibleDbService::filePath(version)));
        const bool en = version == QLatin1String("kjv");
        QList<rb::Book> books = rb::readerBooks();
        if (en) {
            const QStringList names{"Genesis", "John", "Jude"};
            for (int i = 0; i < books.size(); ++i) {
                books[i].name = names.at(i);
                for (auto it = books[i].chapters.begin(); it != books[i].chapters.end(); ++it) {
                    QStringList texts;
                    for (int v = 1; v <= it.value().size(); ++v)
                        texts << QStringLiteral("A quiet lamp stood by the river in the morning light, and the road "
                                                "went on over the hill (%1:%2).")
                                     .arg(it.key())
                                     .arg(v);
                    it.value() = texts;
                }
            }
        }
        // John 3:1 and 3:6, which one sermon paragraph cites: 40 and 41 characters, the two
        // row layouts of the related-verses sheet.
        QStringList &john3 = books[1].chapters[3];
        john3[0] =
            en ? QStringLiteral("Morning light fell softly on the valley.")
               : QString::fromUtf8("早晨的光照在山谷里，河水静静地流过田野，风吹过旅人的脸，他们一同走向远方的小城。");
        john3[5] = en ? QStringLiteral("Evening lamps burned along the quiet road.")
                      : QString::fromUtf8(
                          "晚上的灯照在小路上，河水静静地流过田野，风吹过旅人的脸，他们一同走回那安静的家中。");
        rb::writeBible(BibleDbService::filePath(version), books);
        namespace rf = orv::test::read_fixture;
        rf::MessageDb sermons;
        sermons.sermons = {rf::SermonRow{
            1,
            QStringLiteral("20310105"),
            en ? QStringLiteral("The Lamp by the Road") : QString::fromUtf8("路旁的灯"),
            QString(),
            QStringLiteral("310105"),
            QString(),
            {en ? QStringLiteral("The morning light fell on the valley, and the evening lamps burned along the road: "
                                 "we walked on together.")
                : QString::fromUtf8("早晨的光照在山谷里，晚上的灯照在小路上，我们一同往前走。")}}};
        rf::writeMessageDatabase(ReadDbPaths::sermonFile(en ? QStringLiteral("en") : QStringLiteral("zh")), sermons,
                                 rf::Tokenizer::Trigram);
        const QString john = en ? QStringLiteral("John") : QStringLiteral("约翰福音");
        test::runSync(AnnotationDao::addBibleHighlight(version, john, 3, 2, 3, 1));
        test::runSync(AnnotationDao::addBibleHighlight(version, john, 3, 5, 5, 3));
        test::runSync(AnnotationDao::addBibleBookmark(version, john, 3, 4, QString()));
        test::runSync(AnnotationDao::addBibleBookmark(version, john, 3, 6,
                                                      en ? QStringLiteral("Morning lamp") : QString::fromUtf8("晨光")));
        test::runSync(AnnotationDao::upsertBibleHistory(version, books.at(0).name, 3));
        test::runSync(AnnotationDao::upsertBibleHistory(version, john, 3));
    }
    // Block 1 is also the first block of the sermons shown further on: it refers to four verses
    // there, John 3:1 and 3:6 among them (40 and 41 characters, the two row layouts).
    rb::installCrossrefs({{rb::verseId(43, 3, 1), 1},
                          {rb::verseId(43, 3, 6), 1},
                          {rb::verseId(43, 3, 16), 1},
                          {rb::verseId(43, 3, 17), 1}});
}

// The reader of a version at John 3, its selection bar, menu sheets, picker and search.
void shootBibleReading(Shooter &shots, const QString &suffix, const QString &version)
{
    AppRouter &r = AppRouter::instance();
    const bool en = version == QLatin1String("kjv");
    r.pushPage(QStringLiteral("src/features/read/bible/BibleReaderPage.qml"),
               {{"version", version}, {"bookName", en ? "John" : QString::fromUtf8("约翰福音")}, {"chapter", 3}});
    shots.shoot(QStringLiteral("bible-reader-") + suffix);
    shots.click(QStringLiteral("verseText2"));
    shots.click(QStringLiteral("verseText4"));
    shots.shoot(QStringLiteral("bible-reader-selection-") + suffix);
    shots.click(QStringLiteral("selectionCancel"));
    shots.click(QStringLiteral("bibleMenuButton"));
    shots.shoot(QStringLiteral("bible-reader-menu-") + suffix);
    shots.click(QStringLiteral("bibleMenuBookmarks"));
    shots.shoot(QStringLiteral("bible-bookmarks-") + suffix);
    shots.closeSheet();
    shots.click(QStringLiteral("bibleMenuButton"));
    shots.click(QStringLiteral("bibleMenuRecent"));
    shots.shoot(QStringLiteral("bible-recent-") + suffix);
    shots.closeSheet();
    shots.click(QStringLiteral("verseLink1"));
    shots.shoot(QStringLiteral("bible-related-sermons-") + suffix);
    shots.closeSheet();
    shots.click(QStringLiteral("biblePickerButton"));
    shots.shoot(QStringLiteral("bible-picker-chapters-") + suffix);
    shots.click(QStringLiteral("chapter_3"));
    shots.shoot(QStringLiteral("bible-picker-verses-") + suffix);
    shots.click(QStringLiteral("pickerTab0"));
    shots.shoot(QStringLiteral("bible-picker-books-") + suffix);
    r.pop();
    shots.settle();
    shots.click(QStringLiteral("bibleSearchButton"));
    if (QQuickItem *tab = shots.item(QStringLiteral("bibleSearchTab_all"))) {
        QObject *search = tab->property("searchState").value<QObject *>();
        const QString word = en ? QStringLiteral("lamp") : QString::fromUtf8("晨光");
        if (QQuickItem *field = shots.item(QStringLiteral("searchField_all")))
            field->setProperty("text", word);
        QMetaObject::invokeMethod(search, "textChanged", Q_ARG(QString, word));
        test::spin(600);
    }
    shots.shoot(QStringLiteral("bible-search-") + suffix);
    r.goHome();
    shots.settle();
}

// The related-verses sheet of the paragraph that cites John 3:1 (40 characters: the two-line
// row) and 3:6 (41: the three-line row), over the home shell.
void shootRelatedVerses(Shooter &shots, test::QmlWindow &ui, const QString &suffix, const QString &lang)
{
    QQuickWindow *window = ui.window();
    QQmlComponent c(&ui.engine(),
                    QUrl(QStringLiteral("qrc:/Orvella/src/features/read/sermon/RelatedVersesOpener.qml")));
    std::unique_ptr<QQuickItem> opener(qobject_cast<QQuickItem *>(
        c.createWithInitialProperties({{"host", QVariant::fromValue<QObject *>(window->contentItem())}})));
    if (!opener) {
        std::fprintf(stderr, "FAIL related-verses: %s\n", qPrintable(c.errorString()));
        return;
    }
    opener->setParentItem(window->contentItem());
    opener->setSize(window->size());
    QMetaObject::invokeMethod(opener.get(), "open", Q_ARG(QVariant, 1), Q_ARG(QVariant, lang));
    test::waitUntil([&] { return shots.item(QStringLiteral("relatedVerse:1")) != nullptr; }, 5000);
    shots.shoot(QStringLiteral("related-verses-") + suffix);
    shots.closeSheet();
}

// ---- Sermon reading (reading home cards, reader, selection, related verses, bookmarks,
// library, search, the player's Browse tab) ----

// Invented sermons in both languages under the numbers of the played messages (S-1024 is the
// one the Browse tab shows), with highlights, bookmarks and a reading history. Blocks 1 and 2
// of each language are tied to verses by the cross references of the Bible reading above.
void prepareSermonReading()
{
    namespace rf = orv::test::read_fixture;
    Preferences &prefs = Preferences::instance();
    prefs.setString(QStringLiteral("message_zh_url"), QStringLiteral("http://127.0.0.1:9/message-zh.db"));
    prefs.setString(QStringLiteral("message_en_url"), QStringLiteral("http://127.0.0.1:9/message-en.db"));
    // The Chinese library has a newer version on the server, the English one is current.
    prefs.setString(QStringLiteral("message_zh_ver"), QStringLiteral("2"));
    prefs.setString(QStringLiteral("message_zh_installed_ver"), QStringLiteral("1"));
    prefs.setString(QStringLiteral("message_en_ver"), QStringLiteral("1"));
    prefs.setString(QStringLiteral("message_en_installed_ver"), QStringLiteral("1"));
    const QChar part(31);
    const QStringList zhBlocks{
        QString::fromUtf8("早上好，各位。今天我们一起走一段路，从山脚走到山顶。"),
        QString::fromUtf8("路上有风，也有光。") + part
            + QString::fromUtf8("我们慢慢地走，不必着急，因为路是为走路的人预备的。"),
        QString::fromUtf8(
            "第一件事：早晨的光不是一下子照满山谷的。\n它先照在山顶，再一点一点往下走，照到田边，照到河边的小屋。"),
        QString::fromUtf8("有人问：走不动的时候怎么办？") + part
            + QString::fromUtf8("停下来，喝一口水，看一看身后已经走过的路。"),
        QString::fromUtf8("第二件事：同行的人。一个人走得快，一群人走得远。路边的灯台不大，却够照亮脚前的一步；"
                          "我们彼此扶持，彼此等候，谁也不被丢在后面。"),
        QString::fromUtf8("第三件事：山顶的风景。到了山顶，回头看，才知道每一个弯道都有它的意思。"),
        QString::fromUtf8("我们慢慢地走，也安静地听。") + part
            + QString::fromUtf8("风从田野那边吹过来，带着麦穗的味道。"),
        QString::fromUtf8("最后，愿我们每天早晨都重新起步，带着感谢的心上路。"),
        QString::fromUtf8("我们一起安静片刻。"),
    };
    const QStringList enBlocks{
        QStringLiteral(
            "Good morning, everyone. Today we walk a stretch of road together, from the foot of the hill to its top."),
        QStringLiteral("There is wind on the road, and there is light.") + part
            + QStringLiteral("We walk slowly, without hurry, for the road was made for those who walk it."),
        QStringLiteral(
            "First: the morning light does not fill the valley all at once.\nIt touches the hilltop first, then "
            "comes down little by little, to the fields and to the cottage by the river."),
        QStringLiteral("Someone asks: what if I cannot walk on?") + part
            + QStringLiteral("Stop, drink some water, and look back at the road you have already walked."),
        QStringLiteral("Second: those who walk with us. Alone we go fast; together we go far. The lamp by the road is "
                       "small, yet it lights the next step, and no one is left behind."),
        QStringLiteral("Third: the view from the top. Looking back from there, every bend of the road makes sense."),
        QStringLiteral("We walk slowly and listen quietly.") + part
            + QStringLiteral("The wind comes over the fields, carrying the smell of the wheat."),
        QStringLiteral("Last: may we set out anew every morning, with thankful hearts."),
        QStringLiteral("Let us be quiet together for a moment."),
    };
    const auto shortBlocks = [](bool en) {
        return en ? QStringList{QStringLiteral("A short talk by the river, about the lamp beside the water."),
                                QStringLiteral("The lamp is small, and the night is long, yet the lamp is enough.")}
                  : QStringList{QString::fromUtf8("河边的一段短讲，说的是水边的灯台。"),
                                QString::fromUtf8("灯台虽小，夜虽长，灯光却够用。")};
    };
    for (const QString lang : {"zh", "en"}) {
        const bool en = lang == QLatin1String("en");
        rf::MessageDb db;
        db.sermons = {
            rf::SermonRow{1, "S-1024",
                          en ? QStringLiteral("The Road in the Morning Light") : QString::fromUtf8("晨光里的路"),
                          en ? QStringLiteral("April 12, 1964, morning") : QString::fromUtf8("1964年4月12日上午"),
                          QStringLiteral("640412"), en ? QStringLiteral("Harbour Hall") : QString::fromUtf8("北岸会堂"),
                          en ? enBlocks : zhBlocks},
            rf::SermonRow{2, "S-1023", en ? QStringLiteral("Echoes in the Valley") : QString::fromUtf8("山谷里的回声"),
                          en ? QStringLiteral("September 5, 1963") : QString::fromUtf8("1963年9月5日"),
                          QStringLiteral("630905"), en ? QStringLiteral("Hill Town") : QString::fromUtf8("山城"),
                          shortBlocks(en)},
            rf::SermonRow{3, "S-1022", en ? QStringLiteral("A Lamp Beside the River") : QString::fromUtf8("河边的灯台"),
                          en ? QStringLiteral("March 18, 1963") : QString::fromUtf8("1963年3月18日"),
                          QStringLiteral("630318"), en ? QStringLiteral("Harbour Hall") : QString::fromUtf8("北岸会堂"),
                          shortBlocks(en)},
            rf::SermonRow{4, "S-1021", en ? QStringLiteral("Wheat in the Field") : QString::fromUtf8("田间的麦穗"),
                          en ? QStringLiteral("January 18, 1962") : QString::fromUtf8("1962年1月18日"),
                          QStringLiteral("620118"), QString(), shortBlocks(en)},
        };
        test::runSync(getIt().get<SermonDbService>().close());
        rf::writeMessageDatabase(ReadDbPaths::sermonFile(lang), db, rf::Tokenizer::Trigram);
        // Yellow over the first part of block 2, another colour over the second line of block 3
        // and the second part of block 4; bookmarks on block 2's second part and block 6.
        test::runSync(AnnotationDao::addHighlight(lang, "S-1024", 1, 2, 0, 2, 0));
        test::runSync(AnnotationDao::addHighlight(lang, "S-1024", 4, 3, 1000001, 3, 1000001));
        test::runSync(AnnotationDao::addHighlight(lang, "S-1024", 3, 4, 1, 4, 1));
        test::runSync(AnnotationDao::addBookmark(lang, "S-1024", 2, 1,
                                                 en ? QStringLiteral("We walk slowly, without hurry")
                                                    : QString::fromUtf8("我们慢慢地走，不必着急")));
        test::runSync(AnnotationDao::addBookmark(lang, "S-1024", 6, 0,
                                                 en ? QStringLiteral("Third: the view from the top.")
                                                    : QString::fromUtf8("第三件事：山顶的风景。")));
        test::runSync(AnnotationDao::addBookmark(lang, "S-1022", 2, 0, QString()));
        test::runSync(AnnotationDao::upsertSermonHistory(lang, "S-1022", 2));
        test::runSync(AnnotationDao::upsertSermonHistory(lang, "S-1024", 1));
    }
}

// The reading home's cards as they read the libraries now, the sermon reader page with its
// selection bar, the related verses of block 1, the bookmarks, the library and a search.
void shootSermonReading(Shooter &shots, const QString &suffix, const QString &lang)
{
    AppRouter &r = AppRouter::instance();
    const bool en = lang == QLatin1String("en");
    shots.click(QStringLiteral("navReading"));
    for (const QString card : {"sermonCard:zh", "bibleCard:ckjv", "sermonCard:en", "bibleCard:kjv"})
        if (QQuickItem *c = shots.item(card))
            QMetaObject::invokeMethod(c->property("cardState").value<QObject *>(), "refresh");
    shots.shoot(QStringLiteral("reading-home-cards-") + suffix);
    shots.click(QStringLiteral("navPlay"));

    // Named: the two history rows above share their second, so "read last" is not theirs to tell.
    r.pushPage(QStringLiteral("src/features/read/sermon/SermonReaderPage.qml"),
               {{"lang", lang}, {"dateCode", "S-1024"}});
    shots.settle();
    test::waitUntil([&] { return shots.item(QStringLiteral("sermonBlock:4")) != nullptr; }, 5000);
    shots.shoot(QStringLiteral("sermon-reader-") + suffix);
    QQuickItem *view = shots.item(QStringLiteral("sermonReaderView"));
    auto *reader = view ? view->property("readerState").value<QObject *>() : nullptr;
    if (reader) {
        // Block 5 and the first part of block 7 (ranks count segments in reading order).
        QMetaObject::invokeMethod(reader, "tapSegment", Q_ARG(int, 7));
        QMetaObject::invokeMethod(reader, "tapSegment", Q_ARG(int, 9));
    }
    shots.shoot(QStringLiteral("sermon-reader-selection-") + suffix);
    shots.click(QStringLiteral("selectionCancel"));
    if (QQuickItem *block = shots.item(QStringLiteral("sermonBlock:1")))
        shots.clickItem(test::QmlWindow::find(block, QStringLiteral("sermonLinkMark")));
    test::waitUntil(
        [&] {
        QQuickItem *list = shots.item(QStringLiteral("relatedVersesList"));
        return list && list->property("count").toInt() > 0;
        },
        5000);
    shots.shoot(QStringLiteral("sermon-related-verses-") + suffix);
    shots.closeSheet();
    shots.click(QStringLiteral("sermonMenuButton"));
    shots.click(QStringLiteral("menuBookmarks"));
    shots.shoot(QStringLiteral("sermon-bookmarks-") + suffix);
    shots.closeSheet();
    const int depth = r.depth();
    shots.click(QStringLiteral("sermonListButton"));
    // The pop below must take the library, not the reader under a push still on its way.
    test::waitUntil([&] { return r.depth() == depth + 1; }, 5000);
    shots.settle();
    shots.shoot(QStringLiteral("sermon-library-") + suffix);
    r.pop();
    shots.settle();
    shots.click(QStringLiteral("sermonSearchButton"));
    if (QQuickItem *tab = shots.item(QStringLiteral("searchTabAll"))) {
        const QString word = en ? QStringLiteral("slowly") : QString::fromUtf8("慢慢地走");
        QMetaObject::invokeMethod(tab->property("tab").value<QObject *>(), "searchNow", Q_ARG(QString, word));
        test::waitUntil(
            [&] {
            return shots.item(QStringLiteral("sermonSearchCount"))
                   && shots.item(QStringLiteral("sermonSearchCount"))->isVisible();
            },
            5000);
    }
    shots.shoot(QStringLiteral("sermon-search-") + suffix);
    r.goHome();
    shots.settle();
}

// The message player's Browse tab with the playing message's text, in the language of its
// category.
void shootBrowseTab(Shooter &shots, test::FakeService &host, const QString &suffix, const QString &lang)
{
    const QString category = QStringLiteral("message-") + lang;
    const QVariantList queue{item(host, "24", category, "S-1024",
                                  lang == QLatin1String("en") ? QStringLiteral("The Road in the Morning Light")
                                                              : QString::fromUtf8("晨光里的路"),
                                  QString::fromUtf8("讲员甲"), "2031", category + QStringLiteral("-2031"),
                                  lrcLines({QString::fromUtf8("早上好，各位。")}))};
    if (!playQueue(queue)) {
        std::fprintf(stderr, "FAIL: the %s message did not start\n", qPrintable(lang));
        return;
    }
    AppRouter &r = AppRouter::instance();
    r.push(QStringLiteral("/play-message"));
    shots.settle();
    shots.click(QStringLiteral("tab2"));
    test::waitUntil([&] { return shots.item(QStringLiteral("sermonBlock:3")) != nullptr; }, 5000);
    shots.shoot(QStringLiteral("play-message-browse-") + suffix);
    r.goHome();
    shots.settle();
}
// ---- end of sermon reading ----

// ---- AI screens: the login page and its editor, the chat with a streamed answer (thinking
// tile, reference link), the reference sheet and the history, from a fake agent service. ----
QByteArray aiEvent(const QJsonObject &o)
{
    return test::FakeAgentService::line(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

std::unique_ptr<test::FakeAgentService> startAiAgent()
{
    auto agent = std::make_unique<test::FakeAgentService>();
    agent->setAnswerer([](const QString &, const test::FakeService::Request &) {
        std::optional<test::FakeAgentService::Script> s;
        s.emplace();
        s->intervalMs = 5;
        const QString thinking = QString::fromUtf8("先想一想示例问题的几个方面，再用虚构的文字作答。");
        const QString answer = QString::fromUtf8(
            "## 示例回答\n\n这是一段**虚构**的回答，引用了一处示例来源【ID:1】。\n\n- 第一点：示例文字\n- 第二点：另一段示例 [ID:2]\n\n"
            "> 一句引用的示例话语。\n\n| 项目 | 说明 |\n|---|---|\n| 甲 | 示例 |\n");
        s->pieces << aiEvent({{"event", "session_created"}, {"sessionId", "shot-1"}})
                  << aiEvent({{"event", "message"}, {"data", QJsonObject{{"content", ""}, {"start_to_think", true}}}});
        for (qsizetype i = 0; i < thinking.size(); i += 6)
            s->pieces << aiEvent({{"event", "message"}, {"data", QJsonObject{{"content", thinking.mid(i, 6)}}}});
        s->pieces << aiEvent({{"event", "message"}, {"data", QJsonObject{{"content", ""}, {"end_to_think", true}}}});
        for (qsizetype i = 0; i < answer.size(); i += 8)
            s->pieces << aiEvent({{"event", "message"}, {"data", QJsonObject{{"content", answer.mid(i, 8)}}}});
        const QJsonObject chunks{
            {"1", QJsonObject{{"document_name", QString::fromUtf8("示例文档一")},
                              {"content", QString::fromUtf8("示例引用内容：一段虚构的文字，只用来展示引用面板。")}}},
            {"2", QJsonObject{{"document_name", QString::fromUtf8("示例文档二")},
                              {"content", QString::fromUtf8("另一段虚构的引用。")}}}};
        s->pieces << aiEvent(
            {{"event", "message_end"}, {"data", QJsonObject{{"reference", QJsonObject{{"chunks", chunks}}}}}})
                  << aiEvent({{"event", "workflow_finished"},
                              {"data", QJsonObject{{"outputs", QJsonObject{{"content", "<think>" + thinking + "</think>"
                                                                                           + answer}}}}}});
        return s;
    });
    agent->setSessions(
        "shot-user",
        QJsonDocument(
            QJsonObject{
                {"data",
                 QJsonArray{QJsonObject{{"id", "shot-1"},
                                        {"message",
                                         QJsonArray{QJsonObject{{"role", "user"},
                                                                {"content",
                                                                 QString::fromUtf8("示例问题：请简单介绍一下你自己")}},
                                                    QJsonObject{{"role", "assistant"}, {"content", "好"}}}}},
                            QJsonObject{{"id", "shot-2"}, {"name", "A sample conversation"}}}}})
            .toJson(QJsonDocument::Compact));
    Preferences &prefs = Preferences::instance();
    prefs.setString(PrefKey::aiBaseUrl, agent->baseUrl().toString());
    prefs.setString(PrefKey::agentId, QStringLiteral("shot-agent"));
    prefs.setString(PrefKey::aiChatUserId, QStringLiteral("shot-user"));
    prefs.setBool(PrefKey::aiChatUserIdMode, false);
    AiApiService::init();
    return agent;
}

void shootAi(Shooter &shots, const QString &suffix)
{
    AppRouter &r = AppRouter::instance();
    r.push(QStringLiteral("/ai-login"));
    shots.shoot(QStringLiteral("ai-login-") + suffix);
    shots.click(QStringLiteral("editUserIdTile"));
    if (QQuickItem *field = shots.item(QStringLiteral("userIdField")))
        field->setProperty("text", QStringLiteral("Sample-Id1"));
    shots.shoot(QStringLiteral("ai-edit-id-") + suffix);
    r.goHome();
    shots.settle();

    r.push(QStringLiteral("/ai-chat"));
    shots.shoot(QStringLiteral("ai-chat-welcome-") + suffix);
    QObject *page = shots.current();
    auto *bloc = page ? page->property("bloc").value<ChatBloc *>() : nullptr;
    if (!bloc) {
        std::fprintf(stderr, "FAIL: the chat page has no state machine\n");
        return;
    }
    bloc->sendMessage(QString::fromUtf8("示例问题：请简单介绍一下你自己"));
    if (!test::waitUntil([&] { return !bloc->isStreaming() && bloc->chatController()->count() == 2; }, 15000)) {
        std::fprintf(stderr, "FAIL: the sample answer did not arrive\n");
        r.goHome();
        shots.settle();
        return;
    }
    shots.click(QStringLiteral("thinkingHeader"));
    shots.shoot(QStringLiteral("ai-chat-answer-") + suffix);
    const QVariantMap refs = bloc->chatController()->at(1).customProperties.value(QStringLiteral("references")).toMap();
    QObject *pageState = page->property("pageState").value<QObject *>();
    QMetaObject::invokeMethod(pageState, "openLink", Q_ARG(QString, QStringLiteral("ref:1")), Q_ARG(QVariantMap, refs));
    shots.shoot(QStringLiteral("ai-reference-") + suffix);
    shots.click(QStringLiteral("referenceClose"));
    shots.click(QStringLiteral("chatHistory"));
    shots.shoot(QStringLiteral("ai-sessions-") + suffix);
    r.goHome();
    shots.settle();
}
// ---- end of the AI screens ----

} // namespace

int main(int argc, char **argv)
{
    test::ensureAccessibilityBus(argc, argv); // each screen is also walked as a screen reader walks it
    test::ensureXDisplay(argc, argv);         // the full look: the xcb platform on a (virtual) X server
    // The same OpenGL renderer on the GUI thread: a grab then never meets the render thread
    // mid-frame (with the threaded loop a run crashed within its first screens).
    qputenv("QSG_RENDER_LOOP", "basic");
    QGuiApplication app(argc, argv);
    if (!test::startAccessibility()) {
        std::fprintf(stderr, "FAIL: the accessibility bridge did not come up (packages dbus-bin, at-spi2-core)\n");
        return 1;
    }
    QGuiApplication::setApplicationName(QStringLiteral("orvella"));
    // The font setting's families, which the application has once its first frame is drawn.
    BundledFonts::load(QStringLiteral(ORVELLA_BUNDLED_FONTS_DIR));
    QStringList args = app.arguments().mid(1);
    QStringList only; // --look zh-dark ...: those looks alone (the suite runs them side by side)
    while (args.size() >= 2
           && (args.first() == QLatin1String("--tolerate") || args.first() == QLatin1String("--look"))) {
        (args.first() == QLatin1String("--look") ? only : g_tolerated) << args.at(1);
        args = args.mid(2);
    }
    const QString outDir = QDir(args.value(0, QStringLiteral("screenshots"))).absolutePath();
    QDir().mkpath(outDir);

    test::TestHome home; // a first start on an empty home folder
    QQuickStyle::setStyle(QStringLiteral("Material"));
    g_previous = qInstallMessageHandler(recordMessages);

    test::FakeService host;
    for (const QString &version : {QStringLiteral("ckjv"), QStringLiteral("kjv")}) {
        fx::writeDatabase(BibleDbService::filePath(version), version, host.baseUrl().toString());
        for (const fx::File &f : fx::audioFiles(version))
            host.addFile(f.path, f.bytes, "audio/wav");
    }

    test::setUpAppServices();
    AppRouter::instance().setAnimated(false);
    storeCatalog();
    storeLibrary(host);

    // Not made active: the shots show the window as it first appears, no control focused.
    test::QmlWindow ui(QStringLiteral("src/app/Main.qml"), QSize(1100, 760), test::QmlWindow::Activation::AsShown);
    if (!ui.ok()) {
        std::fprintf(stderr, "FAIL: the root view did not load\n%s", qPrintable(ui.errors()));
        return 1;
    }
    Shooter shots(ui, outDir);

    struct Look
    {
        QString lang, theme;
    };
    QList<Look> looks{{"zh", "light"}, {"zh", "dark"}, {"en", "light"}, {"en", "dark"}};
    if (!only.isEmpty())
        looks.removeIf([&](const Look &l) { return !only.contains(l.lang + QLatin1Char('-') + l.theme); });
    const auto apply = [&](const Look &l) {
        AppConfigCubit::instance().changeLanguage(l.lang);
        AppConfigCubit::instance().toggleThemeMode(l.theme);
        shots.settle();
        return l.lang + QLatin1Char('-') + l.theme;
    };

    // Routes with a page of their own, in every look; those not built yet once, in the first.
    const QStringList locations{"/year/2031",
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
                                "/hymnDetailPage"};
    const auto shotName = [](QString location) {
        location.remove(0, 1);
        return location.split(QLatin1Char('/')).first();
    };

    // Nothing playing: the home shell's three pages and the screens reached from it.
    QSet<QString> placeholders;
    for (const Look &look : looks) {
        const QString suffix = apply(look);
        shots.click(QStringLiteral("navPlay"));
        shots.shoot(QStringLiteral("home-") + suffix);
        shots.click(QStringLiteral("navReading"));
        shots.shoot(QStringLiteral("home-reading-") + suffix);
        shots.click(QStringLiteral("navMy"));
        shots.shoot(QStringLiteral("home-my-") + suffix);
        shootCatalog(shots, {}, suffix, QStringLiteral("65"));
        shots.click(QStringLiteral("navPlay"));
        for (const QString &location : locations) {
            if (placeholders.contains(location))
                continue;
            if (shots.route(location, shotName(location) + QLatin1Char('-') + suffix))
                placeholders.insert(location);
        }
        shots.route(QStringLiteral("/no/such/page"), QStringLiteral("not-found-") + suffix);
    }

    // The AI screens, in every look.
    {
        const auto agent = startAiAgent();
        for (const Look &look : looks)
            shootAi(shots, apply(look));
    }

    // A message playing.
    const QVariantList messages{
        item(host, "24", "message-zh", "S-1024", QString::fromUtf8("晨光里的路"), QString::fromUtf8("讲员甲"), "2031",
             "message-2031",
             lrcLines({QString::fromUtf8("早上好，各位。"), QString::fromUtf8("今天我们一起走一段路，"),
                       QString::fromUtf8("从山脚走到山顶。"), QString::fromUtf8("路上有风，也有光，"),
                       QString::fromUtf8("我们慢慢地走。")})),
        item(host, "23", "message-zh", "S-1023", QString::fromUtf8("山谷里的回声"), QString::fromUtf8("讲员甲"), "2031",
             "message-2031", lrcLines({QString::fromUtf8("第一行")})),
    };
    bool playing = playQueue(messages);
    if (!playing) {
        std::fprintf(stderr, "FAIL: the message queue did not start\n");
        return 1;
    }
    for (const Look &look : looks) {
        const QString suffix = apply(look);
        shots.shoot(QStringLiteral("home-playing-") + suffix);
        shootCatalog(shots, QStringLiteral("playing-"), suffix, QString::fromUtf8("会堂"));
        shots.route(QStringLiteral("/year/2031"), QStringLiteral("playing-year-") + suffix);
        shots.route(QStringLiteral("/play-message"), QStringLiteral("play-message-") + suffix, QStringLiteral("tab1"));
        shots.route(QStringLiteral("/fullscreenMessageLrc"), QStringLiteral("fullscreenMessageLrc-") + suffix);
    }

    // The same messages started from the All list: its row is marked there.
    QVariantList fromAll = messages;
    for (QVariant &v : fromAll) {
        QVariantMap m = v.toMap();
        m.insert(QStringLiteral("playlist"), QStringLiteral("message-All"));
        v = m;
    }
    if (!playQueue(fromAll)) {
        std::fprintf(stderr, "FAIL: the message queue of the All list did not start\n");
        return 1;
    }
    for (const Look &look : looks) {
        const QString suffix = apply(look);
        shots.click(QStringLiteral("navPlay"));
        shots.click(QStringLiteral("messageTab1"));
        shots.shoot(QStringLiteral("playing-all-marked-") + suffix);
        shots.click(QStringLiteral("messageTab0"));
    }

    // A playlist playing (library pages).
    {
        PageManager &hub = getIt().get<PageManager>();
        test::runSync(hub.loadPlaylistAndSet(playlistQueue(host), 1));
        hub.play();
        if (!test::waitUntil([&] { return hub.hasCurrentSong() && hub.isPlaying(); }, 15000)) {
            std::fprintf(stderr, "FAIL: the playlist queue did not start\n");
            return 1;
        }
    }
    for (const Look &look : looks)
        shootLibrary(shots, apply(look));

    // A hymn playing.
    const QVariantList hymns{
        item(host, "11", "hymn-a", "12", QString::fromUtf8("晨星之歌"), "Choir", QString::fromUtf8("诗歌"), "hymn-All",
             lrcLines({"Morning light upon the hill", "A quiet song for every day"}),
             lrcLines({QString::fromUtf8("晨光照在山冈上"), QString::fromUtf8("一首安静的歌")})),
    };
    playing = playQueue(hymns);
    if (!playing) {
        std::fprintf(stderr, "FAIL: the hymn queue did not start\n");
        return 1;
    }
    for (const Look &look : looks) {
        const QString suffix = apply(look);
        shots.route(QStringLiteral("/play-hymn"), QStringLiteral("play-hymn-") + suffix, QStringLiteral("tab1"));
        shots.route(QStringLiteral("/Hymn"), QStringLiteral("playing-hymn-") + suffix); // its All row marked
        shots.route(QStringLiteral("/fullscreenHymnLrc"), QStringLiteral("fullscreenHymnLrc-") + suffix);
    }

    // The audio Bible.
    for (const Look &look : looks) {
        const QString suffix = apply(look);
        shots.route(QStringLiteral("/biblePage"), QStringLiteral("biblePage-") + suffix);
        shots.route(QStringLiteral("/fullscreenBibleLrc"), QStringLiteral("fullscreenBibleLrc-") + suffix);
    }

    // The audio Bible playing: its player card (progress bar, shadow), the book and chapter
    // picker and the options sheet over the page.
    for (const Look &look : looks) {
        const QString suffix = apply(look);
        AppRouter &r = AppRouter::instance();
        r.push(QStringLiteral("/biblePage"));
        shots.settle();
        shots.click(QStringLiteral("bibleTitle"));
        shots.shoot(QStringLiteral("biblePicker-") + suffix);
        shots.click(QString::fromUtf8("bibleBook:约翰福音"));
        shots.click(QStringLiteral("bibleChapter:2")); // starts the book's recordings there
        test::waitUntil([] { return getIt().get<PageManager>().isPlaying(); }, 15000);
        shots.shoot(QStringLiteral("biblePlaying-") + suffix);
        shots.click(QStringLiteral("bibleOptions"));
        shots.shoot(QStringLiteral("bibleOptions-") + suffix);
        shots.click(QStringLiteral("bibleOptionsClose"));
        r.goHome();
        shots.settle();
    }

    // Bible reading, in every look: the Chinese version in Chinese, the English one in English.
    prepareBibleReading();
    for (const Look &look : looks) {
        const QString suffix = apply(look);
        shootBibleReading(shots, suffix,
                          look.lang == QLatin1String("en") ? QStringLiteral("kjv") : QStringLiteral("ckjv"));
        shootRelatedVerses(shots, ui, suffix, look.lang);
    }

    // Sermon reading, in every look: the sermons of the interface language.
    prepareSermonReading();
    for (const Look &look : looks) {
        const QString suffix = apply(look);
        shootSermonReading(shots, suffix, look.lang);
        shootBrowseTab(shots, host, suffix, look.lang);
    }

    std::printf("%d screens saved to %s, %d failed\n", shots.count(), qPrintable(outDir), shots.failures());
    std::printf("accessibility over all screens: %s\n", qPrintable(shots.heardSummary()));
    getIt().get<PageManager>().stopPlayback();
    test::spin(100);
    return shots.failures() == 0 ? 0 : 1;
}
