/*
 * Seeds the catalog, library, Bible, sermon and agent data with strings that carry markup, then
 * drives one root window through the screens that show them. hostile() builds a string around a
 * tag, walk() finds the text elements holding such a string and judges them through drawn(), and
 * check() repeats the walk until the expected tags are on the screen, then looks at what the fake
 * host was asked for. The host has to exist before the data is stored, because its address is part
 * of the strings. The slots share the window, the databases and the preferences, so a slot that
 * changes a preference puts it back, and cleanup() brings the window home between slots.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QRegularExpression>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

#include "audio_helpers/page_manager.h"
#include "bible_reader_fixture.h"
#include "common/item_keys.h"
#include "common/pref_keys.h"
#include "common/service_locator.h"
#include "db_helpers/some_operate_sql.h"
#include "db_helpers/sql_manager.h"
#include "fake_agent_service.h"
#include "fake_service.h"
#include "features/ai_chat/bloc/chat_bloc.h"
#include "features/ai_chat/data/api_service.h"
#include "features/bible/services/bible_db_service.h"
#include "features/read/data/annotation_dao.h"
#include "features/read/data/read_db_paths.h"
#include "features/read/data/sermon_db_service.h"
#include "platform/files/preferences.h"
#include "platform/sql/sqlite_db.h"
#include "playback_fixture.h"
#include "qml_test.h"
#include "qml_window.h"
#include "read_fixture.h"
#include "route/app_route.h"
#include "test_home.h"
#include "wav_tone.h"

// A statically linked QML plugin has to be named in the program, or the linker can drop it and the
// QML module is not found at run time.
Q_IMPORT_QML_PLUGIN(OrvellaPlugin)

using namespace orv;
using orv::test::runSync;
namespace K = orv::ItemKey;
namespace rb = orv::test::bible_reader_fixture;
namespace rf = orv::test::read_fixture;

// Text from outside (the catalog, the content databases, the agent service, the user's own
// playlist names) carrying markup, through the screens that show it, in the running root view:
// every element that shows such a text draws it as written (the image it names is never
// fetched, its tags and entity never become formatting or links).
class TestOutsideTextQml : public test::QmlTest
{
    Q_OBJECT
    std::unique_ptr<test::FakeService> m_host;
    // Its address goes into the preferences in initTestCase(); aiAnswer() and aiSessions() then
    // set what it replies.
    std::unique_ptr<test::FakeAgentService> m_agent;

    // The hostile text of one field: an image and a link on the fake host, bold text and an
    // entity. Drawn as written, its characters are all on the screen.
    QString hostile(const QString &tag) const
    {
        // The image and link addresses lie on the fake host, so an element that loads the image
        // leaves a /probe/ request there for check() to find. The result depends only on the tag
        // and the host, so calling it twice with "list" or "book" gives the same string, which the
        // slots rely on when they look a stored name up again.
        const QString base = m_host->baseUrl().toString();
        return tag
               + QStringLiteral(" <img src=\"%1/probe/%2.png\"><b>B</b><a href=\"%1/probe/%2-link\">L</a>&amp;")
                     .arg(base, tag);
    }

    // What an element draws of its text, by the format it reads the text in.
    static QString drawn(const QString &text, int format)
    {
        // The number is the element's textFormat. The styled text of a Text element has no value
        // in Qt::TextFormat, so it ends in the default branch.
        switch (format) {
        case Qt::PlainText: return text;
        case Qt::AutoText:
            // Qt guesses the format from the text itself. For hostile("title") the image tag makes
            // it rich, and the plain text of the parsed fragment no longer holds the tag's
            // characters, so walk() reports the element.
            return Qt::mightBeRichText(text) ? QTextDocumentFragment::fromHtml(text).toPlainText() : text;
        case Qt::MarkdownText: {
            // Markdown lets HTML through, so a raw image tag is parsed and vanishes from the
            // result. A text whose less-than signs were escaped first comes out with the tag as
            // characters again, and passes.
            QTextDocument doc;
            doc.setMarkdown(text);
            return doc.toPlainText();
        }
        default: // rich text, and the styled text, which reads the same tags
            return QTextDocumentFragment::fromHtml(text).toPlainText();
        }
    }

    // Every text element of the window, popups included, that shows one of the hostile texts:
    // those it draws as written are counted by tag, the others are problems.
    void walk(QQuickItem *item, QHash<QString, int> &seen, QStringList &problems) const
    {
        if (!item)
            return;
        // isVisible() is false under a hidden parent as well, so pages hidden below the current
        // one are not judged, although the walk still goes down through them. The classes are
        // private to Qt Quick, hence the test by name, which also takes in derived types such as
        // Label and TextArea.
        if (item->isVisible() && (item->inherits("QQuickText") || item->inherits("QQuickTextEdit"))) {
            const QString text = item->property("text").toString();
            // The tag stands before the image, which a cut title still shows the start of.
            static const QRegularExpression image(QStringLiteral("(\\w+) (<|&lt;)img src="));
            // Finds the word right before the image tag, with the tag's first sign raw or escaped.
            // "Lamp verse" followed by the tag gives "verse", because "Lamp" is not followed by
            // the tag. Only the first match counts, so an element that joins two hostile texts is
            // filed under the first one.
            const QRegularExpressionMatch m = image.match(text);
            if (m.hasMatch()) {
                const QString tag = m.captured(1);
                const int format = item->property("textFormat").toInt();
                // Judged by what the format makes of the text, not by the text property, which
                // holds the markup in either case.
                const QString shown = drawn(text, format);
                // A text may be cut (a title to its first characters); what is drawn of it must
                // still hold the image tag as characters.
                if (format == Qt::PlainText || shown.contains(QLatin1String("<img")))
                    ++seen[tag];
                else
                    problems << QStringLiteral("%1 (%2, format %3) draws \"%4\" of \"%5\"")
                                    .arg(QString::fromLatin1(item->metaObject()->className()), item->objectName())
                                    .arg(format)
                                    .arg(shown.left(120), text.left(200));
            }
        }
        const auto children = item->childItems();
        for (QQuickItem *c : children)
            walk(c, seen, problems);
    }

    // Checks the screen as it is now: no element draws a hostile text as formatting, each of
    // the expected tags is shown as written, and nothing asked the fake host for a probe.
    void check(const QString &screen, const QStringList &expected)
    {
        // Lets the page change finish, so that the walk meets the screen just opened and not the
        // one being left.
        QVERIFY(m_ui->settle());
        QQuickItem *root = m_ui->window()->contentItem();
        // Climbs to the item without a parent, so that the walk starts above both the pages and
        // the popups.
        while (root->parentItem())
            root = root->parentItem();
        QHash<QString, int> seen;
        QStringList problems;
        // Lists fill on later turns: wait for the expected texts, then judge what is there.
        const auto allSeen = [&] {
            // Both results start afresh with each pass. Otherwise a tag that has since left the
            // screen would still count as shown, and a problem would be listed once for each pass.
            seen.clear();
            problems.clear();
            walk(root, seen, problems);
            // One element per tag is enough; the counts are not compared. An element whose tag is
            // not expected is still judged by walk() and can still fail the screen.
            return std::all_of(expected.cbegin(), expected.cend(), [&](const QString &t) { return seen.contains(t); });
        };
        // Walks again every 50 ms for up to 5 seconds, and stops early once the expected tags are
        // there.
        QDeadlineTimer limit(5000);
        while (!allSeen() && !limit.hasExpired())
            QTest::qWait(50);
        // One more pass after the loop, so that a text that came during the last wait counts and
        // the verdict is on the screen as it is now.
        const bool shown = allSeen();
        // Comes before the test for missing tags: a text drawn as formatting is put in problems
        // and not in seen, so it would otherwise be reported only as not shown.
        QVERIFY2(problems.isEmpty(), qPrintable(screen + ": " + problems.join("\n")));
        QVERIFY2(shown, qPrintable(QStringLiteral("%1: shown %2 of %3")
                                       .arg(screen, QStringList(seen.keys()).join(", "), expected.join(", "))));
        test::spin(100); // an image request would be on its way by now
        // The host also serves the audio and lyric files of playableItem(), so only the /probe/
        // paths tell of an image or link that was followed.
        const QStringList asked = m_host->requests().filter(QStringLiteral("/probe/"));
        QVERIFY2(asked.isEmpty(), qPrintable(screen + ": " + asked.join(", ")));
        QVERIFY2(m_ui->errors().isEmpty(), qPrintable(m_ui->errors()));
    }

    // An item whose audio and lyric really exist on the fake host, for the slots that load the
    // player. The argument leads the field tags: "playing" gives "playingtitle" and "playinglrc",
    // which cannot be mistaken for the "title" of the stored catalog rows.
    QVariantMap playableItem(const QString &tag)
    {
        const QUrl audio = m_host->addFile("/audio/" + tag + ".wav", test::makeWavTone(60, 440), "audio/wav");
        // The lyric is one line stamped at time zero. The closing bracket is not a word character,
        // so walk() reads the tag as "playinglrc" even if the stamp is still in the text.
        const QUrl lyric = m_host->addFile("/lrc/" + tag + ".lrc", "[00:00.00]" + hostile(tag + "lrc").toUtf8() + "\n",
                                           "text/plain; charset=utf-8");
        return {{K::id, 1},
                {K::category, "message-zh"},
                {K::number, "S-2001"},
                {K::title, hostile(tag + "title")},
                {K::artist, hostile(tag + "artist")},
                {K::album, "2031"},
                {K::license, hostile(tag + "license")},
                {K::url, audio.toString()},
                {K::lyric1, lyric.toString()},
                {K::playlist, "message-2031"}};
    }

    // Each table gets tags of its own ("title" for the catalog, "kept" for the library,
    // "hymntitle" for hymns), so a check also tells which table the text on the screen came from.
    void storeCatalogAndLibrary()
    {
        SqlManager &sql = getIt().get<SqlManager>();
        QList<QVariantMap> messages;
        // The numbers run from S-1001 to S-1003, which the search for "S-100" in catalogLists()
        // matches, and the album 2031 is the year that slot opens.
        for (int i = 1; i <= 3; ++i)
            messages.append({{K::id, i},
                             {K::category, "message-zh"},
                             {K::number, QStringLiteral("S-%1").arg(1000 + i)},
                             {K::title, hostile("title")},
                             {K::artist, hostile("artist")},
                             {K::album, "2031"},
                             {K::license, hostile("license")},
                             {K::url, "http://127.0.0.1:9/none.wav"}});
        runSync(sql.insertBatch("message", messages));
        QList<QVariantMap> hymns;
        for (int i = 1; i <= 3; ++i)
            hymns.append({{K::id, i},
                          {K::category, "hymn-a"},
                          {K::number, QString::number(i)},
                          {K::title, hostile("hymntitle")},
                          {K::artist, hostile("hymnartist")},
                          {K::album, hostile("hymnalbum")},
                          {K::url, "http://127.0.0.1:9/hymn.wav"}});
        runSync(sql.insertBatch("hymns", hymns));
        QList<QVariantMap> rows;
        // Two rows, S-1001 and S-1002, the numbers of the first two catalog messages. The same
        // list fills the history, the favourites and, changed a little, the playlist.
        for (int i = 0; i < 2; ++i)
            rows.append({{K::id, 50 + i},
                         {K::category, "message-zh"},
                         {K::number, QStringLiteral("S-%1").arg(1001 + i)},
                         {K::title, hostile("kept")},
                         {K::artist, hostile("keptartist")},
                         {K::album, "2031"},
                         {K::license, hostile("keptlicense")},
                         {K::hymnPic, QString()}});
        runSync(sql.insertBatch("played", rows));
        runSync(sql.insertBatch("collect", rows));
        runSync(addPlayList(hostile("list")));
        // A copy, so the rows stored above keep their ids. The playlist name has to be the very
        // string given to addPlayList(), since libraryPages() opens the list by that name.
        QList<QVariantMap> items = rows;
        for (QVariantMap &m : items) {
            m.remove(K::id);
            m.insert(K::playlist, hostile("list"));
        }
        runSync(sql.insertBatch("plDetail", items));
    }

    // A Bible whose book names and verse texts carry markup, with a bookmark, a history row
    // and a sermon that cites its verse.
    void storeReading()
    {
        // The plain word in front gives bibleSearch() something to look for that is not markup.
        const QString verse = QStringLiteral("Lamp ") + hostile("verse");
        // Book 43 gets a chapter 3 of three equal verses. The bookmark, the history row, the cross
        // reference and the reader slots all point at this chapter, so a change here has to be
        // made there too.
        QList<rb::Book> books{{43, hostile("book"), 21, {{3, {verse, verse, verse}}}}};
        // Closed before the file is written, since a connection still open on this path could go
        // on with the old content. The sermon database below is closed for the same reason.
        runSync(SqliteDatabase::closePath(BibleDbService::filePath("ckjv")));
        rb::writeBible(BibleDbService::filePath("ckjv"), books);
        runSync(AnnotationDao::addBibleBookmark("ckjv", hostile("book"), 3, 1, hostile("note")));
        runSync(AnnotationDao::upsertBibleHistory("ckjv", hostile("book"), 3));
        rf::MessageDb sermons;
        sermons.sermons = {rf::SermonRow{1,
                                         "S-1024",
                                         hostile("sermon"),
                                         hostile("date"),
                                         QStringLiteral("640412"),
                                         hostile("place"),
                                         {hostile("block"), hostile("block")}}};
        runSync(getIt().get<SermonDbService>().close());
        rf::writeMessageDatabase(ReadDbPaths::sermonFile("zh"), sermons, rf::Tokenizer::Trigram);
        // Ties verse 1 of that chapter to the sermon. bibleReader() follows the link from the
        // verse, and sermonReader() follows it from the sermon.
        rb::installCrossrefs({{rb::verseId(43, 3, 1), 1}});
        runSync(AnnotationDao::addBookmark("zh", "S-1024", 1, 0, hostile("sermonnote")));
        runSync(AnnotationDao::upsertSermonHistory("zh", "S-1024", 1));
        // The offered and the installed version are equal here. readingHome() swaps the offered
        // one for a hostile string and sets it back to "1".
        Preferences &prefs = Preferences::instance();
        prefs.setString("message_zh_url", "http://127.0.0.1:9/message-zh.db");
        prefs.setString("message_zh_ver", "1");
        prefs.setString("message_zh_installed_ver", "1");
    }

private slots:
    // The order matters: the services must be up before anything is stored, the host before
    // hostile() is first called, and the agent's address in the preferences before
    // AiApiService::init(). The window opens last, on data that is already there.
    void initTestCase()
    {
        startApp();
        m_host = std::make_unique<test::FakeService>();
        storeCatalogAndLibrary();
        storeReading();
        m_agent = std::make_unique<test::FakeAgentService>();
        Preferences &prefs = Preferences::instance();
        prefs.setString(PrefKey::aiBaseUrl, m_agent->baseUrl().toString());
        prefs.setString(PrefKey::agentId, "agent");
        prefs.setString(PrefKey::aiChatUserId, "user-1");
        prefs.setBool(PrefKey::aiChatUserIdMode, false);
        AiApiService::init();
        openRootView();
    }
    void cleanupTestCase()
    {
        // hymnSheet() and playerScreens() leave an item loaded, so the player is stopped before
        // the window goes.
        getIt().get<PageManager>().stopPlayback();
        m_ui.reset();
    }
    // Runs after a failed slot too, so the next one still starts from the home page.
    void cleanup() { QVERIFY(m_ui->goHome()); }

    void catalogLists()
    {
        QVERIFY(m_ui->click("navPlay"));
        QVERIFY(m_ui->click("messageTab1"));
        check("All list", {"title", "license"});
        QVERIFY(m_ui->open("/year/2031"));
        check("year detail", {"title", "license"});
        QVERIFY(m_ui->goHome());
        QVERIFY(m_ui->click("messageTab0"));
        QVERIFY(m_ui->click("messageSearchAction"));
        QVERIFY(m_ui->settle());
        QQuickItem *field = m_ui->item("searchField");
        QVERIFY(field);
        field->forceActiveFocus();
        // A piece of the stored numbers, not of the titles, so the search text itself carries no
        // markup.
        field->setProperty("text", "S-100");
        check("catalog search", {"title"});
    }

    void libraryPages()
    {
        QVERIFY(m_ui->open("/MessageCollect"));
        check("favourites", {"kept"});
        QVERIFY(m_ui->open("/playbackHistory"));
        check("history", {"kept"});
        QVERIFY(m_ui->open("/PlayList"));
        check("playlists", {"list"});
        // The name holds the slashes of the image address, which would read as further parts of
        // the route unless encoded. The encoded form is plain ASCII, so Latin-1 loses nothing.
        QVERIFY(m_ui->open("/PlaylistDetail/" + QString::fromLatin1(QUrl::toPercentEncoding(hostile("list")))));
        check("playlist detail", {"kept"});
    }

    void hymnPages()
    {
        QVERIFY(m_ui->open("/Hymn"));
        check("hymn list", {"hymntitle", "hymnartist"});
        QVERIFY(m_ui->click("hymnTab1"));
        check("hymn albums", {"hymnalbum"});
    }

    // A hymn opened on its own page: the bar title and the lyric, then the projection view.
    void hymnDetail()
    {
        // The page gets its item directly and not from the hymns table. Here lyric1 holds the
        // lyric itself, where playableItem() gives the address of a file.
        AppRouter::instance().pushPage(
            "src/features/hymn/HymnDetailPage.qml",
            {{"item",
              QVariantMap{{K::number, "7"}, {K::title, hostile("detailtitle")}, {K::lyric1, hostile("detaillyric")}}}});
        check("hymn detail", {"detailtitle"});
        QVERIFY(m_ui->click("lyricTab"));
        check("hymn detail lyric", {"detaillyric"});
        QVERIFY(m_ui->click("projectionButton"));
        check("hymn projection", {"detailtitle", "detaillyric"});
    }

    // A hymn's sheet is Markdown from the catalog: HTML inside it stays characters, its image
    // is never fetched.
    void hymnSheet()
    {
        PageManager &hub = getIt().get<PageManager>();
        QVariantMap item = playableItem("hymnplay");
        item.insert(K::category, "hymn-a");
        // The blank line puts the hostile text in a paragraph of its own, and as the tag word
        // comes first, Markdown reads the image as HTML inside the line.
        item.insert(K::hymnPic, "Verse\n\n" + hostile("sheet") + "\n");
        runSync(hub.loadPlaylistAndSet({item}, 0));
        QVERIFY(m_ui->open("/play-hymn"));
        QVERIFY(m_ui->click("tab2"));
        check("hymn sheet", {"sheet"});
    }

    void playerScreens()
    {
        PageManager &hub = getIt().get<PageManager>();
        runSync(hub.loadPlaylistAndSet({playableItem("playing")}, 0));
        hub.play();
        // Loading and starting go on in the background, so the wait allows up to 15 seconds for a
        // current song that is really playing.
        QTRY_VERIFY_WITH_TIMEOUT(hub.hasCurrentSong() && hub.isPlaying(), 15000);
        check("mini player", {"playingtitle"});
        QVERIFY(m_ui->open("/play-message"));
        check("player", {"playingtitle"});
        QVERIFY(m_ui->click("tab1"));
        check("transcript", {"playinglrc"});
        // Keeps the tone from playing on through the slots that follow.
        hub.pause();
    }

    void bibleReader()
    {
        AppRouter &r = AppRouter::instance();
        r.pushPage("src/features/read/bible/BibleReaderPage.qml",
                   {{"version", "ckjv"}, {"bookName", hostile("book")}, {"chapter", 3}});
        check("Bible reader", {"verse"});
        QVERIFY(m_ui->click("bibleMenuButton"));
        QVERIFY(m_ui->click("bibleMenuBookmarks"));
        check("Bible bookmarks", {"verse", "note"});
        QVERIFY(m_ui->goHome());
        // The reader is opened anew for each sheet, so no sheet covers the button the next step
        // clicks. check() settles the window itself; where a click follows the push at once, the
        // slot has to do it.
        r.pushPage("src/features/read/bible/BibleReaderPage.qml",
                   {{"version", "ckjv"}, {"bookName", hostile("book")}, {"chapter", 3}});
        QVERIFY(m_ui->settle());
        QVERIFY(m_ui->click("bibleMenuButton"));
        QVERIFY(m_ui->click("bibleMenuRecent"));
        check("Bible recent", {"book"});
        QVERIFY(m_ui->goHome());
        r.pushPage("src/features/read/bible/BibleReaderPage.qml",
                   {{"version", "ckjv"}, {"bookName", hostile("book")}, {"chapter", 3}});
        QVERIFY(m_ui->settle());
        QVERIFY(m_ui->click("verseLink1"));
        check("related sermons", {"sermon", "block"});
        QVERIFY(m_ui->goHome());
        r.pushPage("src/features/read/bible/BibleReaderPage.qml",
                   {{"version", "ckjv"}, {"bookName", hostile("book")}, {"chapter", 3}});
        QVERIFY(m_ui->settle());
        QVERIFY(m_ui->click("biblePickerButton"));
        QVERIFY(m_ui->click("pickerTab0"));
        check("Bible picker", {"book"});
    }

    void bibleSearch()
    {
        AppRouter &r = AppRouter::instance();
        r.pushPage("src/features/read/bible/BibleReaderPage.qml",
                   {{"version", "ckjv"}, {"bookName", hostile("book")}, {"chapter", 3}});
        QVERIFY(m_ui->settle());
        QVERIFY(m_ui->click("bibleSearchButton"));
        QVERIFY(m_ui->settle());
        QQuickItem *tab = m_ui->item("bibleSearchTab_all");
        QVERIFY(tab);
        QObject *search = tab->property("searchState").value<QObject *>();
        QVERIFY(search);
        // Filling the field is optional; the search is started by the call on the tab's state
        // below, which is made by name and so needs no header for that type.
        if (QQuickItem *field = m_ui->item("searchField_all"))
            field->setProperty("text", "Lamp");
        QMetaObject::invokeMethod(search, "textChanged", Q_ARG(QString, QStringLiteral("Lamp")));
        check("Bible search", {"verse"});
    }

    void audioBible()
    {
        QVERIFY(m_ui->open("/biblePage"));
        QVERIFY(m_ui->click("bibleTitle"));
        check("audio Bible picker", {"book"});
    }

    void sermonReader()
    {
        AppRouter &r = AppRouter::instance();
        r.pushPage("src/features/read/sermon/SermonReaderPage.qml", {{"lang", "zh"}, {"dateCode", "S-1024"}});
        check("sermon reader", {"sermon", "place", "block"});
        QVERIFY(m_ui->click("sermonMenuButton"));
        QVERIFY(m_ui->click("menuBookmarks"));
        check("sermon bookmarks", {"sermonnote"});
        // The bookmarks sheet has to be closed before the button on the page behind it is clicked.
        QVERIFY(m_ui->click("readSheetClose"));
        QVERIFY(m_ui->click("sermonListButton"));
        check("sermon library", {"sermon"});
        QVERIFY(m_ui->goHome());
        r.pushPage("src/features/read/sermon/SermonReaderPage.qml", {{"lang", "zh"}, {"dateCode", "S-1024"}});
        QVERIFY(m_ui->settle());
        QVERIFY(m_ui->click("sermonSearchButton"));
        QVERIFY(m_ui->settle());
        QQuickItem *tab = m_ui->item("searchTabAll");
        QVERIFY(tab);
        // Starts the search without typing. "block" is the tag word at the head of both stored
        // blocks, while the result is recognised by the sermon's title.
        QMetaObject::invokeMethod(tab->property("tab").value<QObject *>(), "searchNow",
                                  Q_ARG(QString, QStringLiteral("block")));
        check("sermon search", {"sermon"});
        QVERIFY(m_ui->goHome());
        // The verses a block cites: their references and texts from the Bible file.
        r.pushPage("src/features/read/sermon/SermonReaderPage.qml", {{"lang", "zh"}, {"dateCode", "S-1024"}});
        QVERIFY(m_ui->settle());
        // The link marks can come after the page has settled, so the slot waits until one exists
        // and is visible before it clicks.
        QTRY_VERIFY(m_ui->item("sermonLinkMark") && m_ui->item("sermonLinkMark")->isVisible());
        QVERIFY(m_ui->click("sermonLinkMark"));
        check("sermon related verses", {"book", "verse"});
    }

    // The reading home's cards: a status line names the versions the catalog and the
    // downloaded file give.
    void readingHome()
    {
        Preferences &prefs = Preferences::instance();
        prefs.setString("message_zh_ver", hostile("status"));
        QVERIFY(m_ui->click("navReading"));
        QVERIFY(m_ui->settle());
        QQuickItem *card = m_ui->item("sermonCard:zh");
        QVERIFY(card);
        // The card may have read the version before the preference changed, so it is told to read
        // it again.
        QMetaObject::invokeMethod(card->property("cardState").value<QObject *>(), "refresh");
        check("reading home", {"status"});
        prefs.setString("message_zh_ver", "1");
    }

    // An answer whose text, source names and quotes carry markup.
    void aiAnswer()
    {
        const QString answer = hostile("answer");
        const QString source = hostile("source");
        const QString quote = hostile("quote");
        // Captured by value: the agent keeps this function after the slot has returned, when
        // references to the local strings would dangle.
        m_agent->setAnswerer([=](const QString &, const test::FakeService::Request &) {
            std::optional<test::FakeAgentService::Script> script;
            script.emplace();
            const auto event = [](const QJsonObject &o) {
                // Compact JSON has no line breaks, so an event stays on a single line of the
                // stream.
                return test::FakeAgentService::line(QJsonDocument(o).toJson(QJsonDocument::Compact));
            };
            // The number 1 ties three places together: the mark [ID:1] in the answer, the key of
            // the chunk in the reference event, and the link "ref:1" opened below. The answer's
            // text is the same in the message and in the closing event.
            script->pieces
                << event({{"event", "session_created"}, {"sessionId", "s-2"}})
                << event({{"event", "message"}, {"data", QJsonObject{{"content", answer + " [ID:1]"}}}})
                << event(
                       {{"event", "message_end"},
                        {"data",
                         QJsonObject{{"reference",
                                      QJsonObject{{"chunks", QJsonObject{{"1", QJsonObject{{"document_name", source},
                                                                                           {"content", quote}}}}}}}}}})
                << event({{"event", "workflow_finished"},
                          {"data", QJsonObject{{"outputs", QJsonObject{{"content", answer + " [ID:1]"}}}}}});
            return script;
        });
        m_agent->setBuiltInQuestions(false);
        QVERIFY(m_ui->open("/ai-chat"));
        QObject *page = m_ui->currentPage();
        QVERIFY(page);
        auto *bloc = page->property("bloc").value<ChatBloc *>();
        QVERIFY(bloc);
        bloc->sendMessage(hostile("question"));
        // Two messages, the question at index 0 and the answer at index 1. The references are read
        // from the answer only after the stream has ended, as they arrive behind its text.
        QTRY_VERIFY_WITH_TIMEOUT(!bloc->isStreaming() && bloc->chatController()->count() == 2, 10000);
        check("AI answer", {"question", "answer"});
        const QVariantMap refs =
            bloc->chatController()->at(1).customProperties.value(QStringLiteral("references")).toMap();
        QObject *pageState = page->property("pageState").value<QObject *>();
        QVERIFY(pageState);
        QMetaObject::invokeMethod(pageState, "openLink", Q_ARG(QString, QStringLiteral("ref:1")),
                                  Q_ARG(QVariantMap, refs));
        check("AI reference", {"source", "quote"});
        QVERIFY(m_ui->click("referenceClose"));
    }

    void aiSessions()
    {
        // The user must be the one stored under aiChatUserId in initTestCase(). The session's name
        // is hostile too: it is not expected on the screen, but if it is shown as formatting the
        // check fails.
        m_agent->setSessions(
            "user-1",
            QJsonDocument(
                QJsonObject{{"data", QJsonArray{QJsonObject{
                                         {"id", "s-1"},
                                         {"name", hostile("session")},
                                         {"message",
                                          QJsonArray{QJsonObject{{"role", "user"}, {"content", hostile("asked")}}}}}}}})
                .toJson(QJsonDocument::Compact));
        QVERIFY(m_ui->open("/ai-chat"));
        QVERIFY(m_ui->click("chatHistory"));
        // A session is listed under its first question.
        check("AI sessions", {"asked"});
    }
};

// Runs the private slots in the order they are declared. The include below brings in the generated
// code for Q_OBJECT, which a class declared in a source file needs.
QTEST_MAIN(TestOutsideTextQml)
#include "tst_outside_text_qml.moc"
