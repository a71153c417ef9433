/*
 * Runs the sermon database service and its path rules against real SQLite files in a test home. A
 * test stores download addresses if it needs them, lets install() write a fixture database where
 * ReadDbPaths will look, and then drives the service's coroutines to their end with runSync, or
 * collects their error text with failureOf. The service is one shared object that keeps its
 * language and its open file between calls, so tests on English switch first and cleanup() puts
 * the language back.
 */
#include <QtTest>

#include <QCryptographicHash>

#include "common/pref_keys.h"
#include "common/service_locator.h"
#include "features/read/data/read_data_error.h"
#include "features/read/data/read_db_paths.h"
#include "features/read/data/sermon_db_service.h"
#include "platform/files/preferences.h"
#include "platform/sql/sqlite_db.h"
#include "read_fixture.h"
#include "task_failure.h"
#include "test_home.h"

using namespace orv;
using orv::test::runSync;
using orv::test::failureOf;
namespace rf = orv::test::read_fixture;
using Tok = rf::Tokenizer;

namespace {

QString docFile(const QString &name)
{
    return ReadDbPaths::_docFile(name);
}

QByteArray digest(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Keeps the order of the hits, so a comparison with the result can check the ranking as well as
// which blocks were found.
QList<qint64> blocksOf(const QList<SermonSearchHit> &hits)
{
    QList<qint64> out;
    for (const SermonSearchHit &h : hits)
        out << h.blockNumber;
    return out;
}

} // namespace

// Qt Test calls a slot ending in _data first and then runs the slot without that ending once per
// row. init() and cleanup() surround each row, not just each slot, so a row starts without the
// addresses and files of the row before.
class TestSermonDbService : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<test::TestHome> m_home;
    SermonDbService &svc() { return getIt().get<SermonDbService>(); }

    // The path is worked out from the stored address at the moment of the call. A test that wants
    // another file name must therefore set the preference before it installs.
    void install(const QString &lang, const rf::MessageDb &db, Tok tok)
    {
        rf::writeMessageDatabase(ReadDbPaths::sermonFile(lang), db, tok);
    }
    QList<SermonSearchHit> search(const QString &q) { return runSync(svc().search(q)); }

private slots:
    void init()
    {
        SermonDbService::registerIn(getIt());
        m_home = std::make_unique<test::TestHome>();
        Preferences::resetInstance();
    }
    void cleanup()
    {
        // failureOf takes up the error that this switch gives when the test left no Chinese file.
        // The language changes all the same, as switchingLanguage() shows for English.
        failureOf(svc().switchLanguage("zh")); // the next test starts in Chinese, with nothing open
        runSync(svc().close());
        runSync(SqliteDatabase::closeAll());
    }

    void fileNameRule_data()
    {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QVariant>("address");
        QTest::addColumn<QString>("expected");
        QTest::newRow("absent") << "zh" << QVariant() << "message-zh.db";
        QTest::newRow("absent en") << "en" << QVariant() << "message-en.db";
        QTest::newRow("other language is zh") << "fr" << QVariant() << "message-zh.db";
        QTest::newRow("last segment") << "zh" << QVariant("http://h/db/sermons-2024.db") << "sermons-2024.db";
        QTest::newRow("upper-case ending kept") << "en" << QVariant("http://h/x/ABC.DB") << "ABC.DB";
        // A query or fragment is not cut off to save the name before it; the address falls back to
        // the language's default.
        QTest::newRow("query after the name") << "zh" << QVariant("http://h/x/a.db?v=1") << "message-zh.db";
        QTest::newRow("fragment after the name") << "zh" << QVariant("http://h/x/a.db#top") << "message-zh.db";
        // %2F decodes to a slash, so the last segment would become ../../evil.db and lead out of
        // the folder. The default name is used instead.
        QTest::newRow("encoded climb") << "zh" << QVariant("http://h/x/..%2F..%2Fevil.db") << "message-zh.db";
        QTest::newRow("our own database") << "zh" << QVariant("http://h/orvella_user_data.db") << "message-zh.db";
        QTest::newRow("no .db") << "en" << QVariant("http://h/x/file.sqlite") << "message-en.db";
        QTest::newRow("nothing after the slash") << "zh" << QVariant("http://h/.db/") << "message-zh.db";
        QTest::newRow("decoded name") << "zh" << QVariant("http://h/x/%E8%AE%B2%E9%81%93.db") << "讲道.db";
    }
    void fileNameRule()
    {
        QFETCH(QString, lang);
        QFETCH(QVariant, address);
        QFETCH(QString, expected);
        if (address.isValid())
            Preferences::instance().setString(PrefKey::messageUrl(lang), address.toString());
        QCOMPARE(QFileInfo(ReadDbPaths::sermonFile(lang)).fileName(), expected);
        QCOMPARE(QFileInfo(ReadDbPaths::sermonFile(lang)).absolutePath(), QFileInfo(docFile("x")).absolutePath());
        // Nothing is on disk yet: sermonFile() names the place even so, while sermonPath() answers
        // only once a database is there.
        QCOMPARE(ReadDbPaths::sermonPath(lang), std::nullopt);
        install(lang, rf::zhMessages(), Tok::Trigram);
        QCOMPARE(ReadDbPaths::sermonPath(lang), std::optional<QString>(docFile(expected)));
    }

    // Each content database keeps to names of its own, whatever the addresses say.
    void eachKindKeepsItsOwnNames_data()
    {
        QTest::addColumn<QVariantMap>("addresses");
        QTest::addColumn<QStringList>("names"); // zh, en, cross references, ckjv, kjv
        const QStringList defaults{"message-zh.db", "message-en.db", "message-crossrefs.db", "bible-ckjv.db",
                                   "bible-kjv.db"};
        QTest::newRow("none") << QVariantMap{} << defaults;
        QTest::newRow("names of their own")
            << QVariantMap{{"message_zh_url", "http://h/zh-2024.db"},
                           {"message_en_url", "http://h/en-2024.db"},
                           {"ckjvBibleUrl", "http://h/cuv.db"}}
            << QStringList{"zh-2024.db", "en-2024.db", "message-crossrefs.db", "cuv.db", "bible-kjv.db"};
        // Neither language wins a clash. Both go back to their defaults, so the result does not
        // depend on which one is asked for first.
        QTest::newRow("both languages end in one name")
            << QVariantMap{{"message_zh_url", "http://a/zh/sermons.db"}, {"message_en_url", "http://b/en/sermons.db"}}
            << defaults;
        // Names are compared without regard to letter case, since on some file systems Sermons.db
        // and SERMONS.DB are one file.
        QTest::newRow("the same name in other letter case")
            << QVariantMap{{"message_zh_url", "http://a/Sermons.db"}, {"message_en_url", "http://b/SERMONS.DB"}}
            << defaults;
        QTest::newRow("English at the Chinese address") << QVariantMap{{"message_zh_url", "http://h/db/message-zh.db"},
                                                                       {"message_en_url", "http://h/db/message-zh.db"}}
                                                        << defaults;
        // The default names are reserved even where no address is stored, so a Bible cannot take
        // message-zh.db.
        QTest::newRow("a Bible named as the message file")
            << QVariantMap{{"kjvBibleUrl", "http://h/x/message-zh.db"}} << defaults;
        QTest::newRow("a Bible named as the other Bible")
            << QVariantMap{{"ckjvBibleUrl", "http://h/x/BIBLE-KJV.db"}} << defaults;
        QTest::newRow("cross references named as a Bible")
            << QVariantMap{{"message_cro_url", "http://h/bible-ckjv.db"}} << defaults;
        // The query makes a.db?v=1 unusable for the Chinese file, so the name a.db stays free and
        // the Bible may have it.
        QTest::newRow("a message name that is not taken does not count")
            << QVariantMap{{"message_zh_url", "http://h/a.db?v=1"}, {"kjvBibleUrl", "http://h/x/a.db"}}
            << QStringList{"message-zh.db", "message-en.db", "message-crossrefs.db", "bible-ckjv.db", "a.db"};
    }
    void eachKindKeepsItsOwnNames()
    {
        QFETCH(QVariantMap, addresses);
        QFETCH(QStringList, names);
        for (auto it = addresses.cbegin(); it != addresses.cend(); ++it)
            Preferences::instance().setString(it.key(), it.value().toString());
        const QStringList got{
            QFileInfo(ReadDbPaths::sermonFile("zh")).fileName(), QFileInfo(ReadDbPaths::sermonFile("en")).fileName(),
            QFileInfo(ReadDbPaths::crossrefsFile()).fileName(), QFileInfo(ReadDbPaths::bibleFile("ckjv")).fileName(),
            QFileInfo(ReadDbPaths::bibleFile("kjv")).fileName()};
        QCOMPARE(got, names);
    }

    void aFileThatIsNoDatabaseIsMissing_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("html") << QByteArray("<html><body>Not here</body></html>");
    }
    void aFileThatIsNoDatabaseIsMissing()
    {
        QFETCH(QByteArray, bytes);
        // Written by hand, as install() would make a real database. A file that merely exists must
        // not count as downloaded.
        QFile f(ReadDbPaths::sermonFile("zh"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        QCOMPARE(ReadDbPaths::sermonPath("zh"), std::nullopt);
        // failureOf is given a task without a result, so a small coroutine awaits listSermons()
        // and drops the list. It reaches the service through the captured this, so the closure has
        // to live until the task is done; as a temporary of this expression it does.
        QCOMPARE(failureOf([this]() -> QCoro::Task<> {
                     auto t = svc().listSermons();
                     co_await t;
                 }()),
                 QString("讲道库尚未下载，请回到「阅读」首页点击下载"));
        // The unusable file keeps its size: it is neither deleted nor replaced by a new database.
        QCOMPARE(QFile(ReadDbPaths::sermonFile("zh")).size(), qint64(bytes.size()));
    }

    void readsSermonsAndBlocks()
    {
        install("zh", rf::zhMessages(), Tok::Trigram);
        const QList<Sermon> all = runSync(svc().listSermons());
        QStringList codes;
        for (const Sermon &s : all)
            codes << s.dateCode;
        // "20030303" has no sort date (NULL sorts last in DESC) and takes its date code.
        QCOMPARE(codes, (QStringList{"20020202", "20010101", "20030303"}));
        QCOMPARE(all.last().sortDate, QString("20030303"));
        QCOMPARE(all.first().location, QString("白桦林"));

        QCOMPARE(runSync(svc().getSermonByDateCode("20010101"))->title, QString("青石镇的清晨"));
        QCOMPARE(runSync(svc().getSermonByDateCode("nope")), std::nullopt);
        QCOMPARE(runSync(svc().getSermonsByDateCodes({"20030303", "nope", "20010101"})).size(), 2);

        const QList<SermonBlock> blocks = runSync(svc().getBlocks("20020202"));
        QCOMPARE(blocks.size(), 2);
        QCOMPARE(blocks.at(0).blockId, qint64(4));
        QCOMPARE(blocks.at(1).blockNumber, qint64(2));
        // The segments stand in the order of the text, not of their ids: 1000002 comes before 1.
        QCOMPARE(blocks.at(1).segments,
                 (QList<SermonSegment>{
                     {0, "第一行", 0}, {1000002, "第二行", 2}, {1, "另一部分", 0}, {1001001, "末一行", 1}}));
        QVERIFY(runSync(svc().getBlocks("nope")).isEmpty());
    }

    void emptyInputsOpenNothing()
    {
        // A database is installed so that a needless open would succeed and show up in the last
        // check.
        install("zh", rf::zhMessages(), Tok::Trigram);
        QVERIFY(runSync(svc().getSermonsByDateCodes({})).isEmpty());
        // U+3000 is the ideographic space and U+FEFF the byte order mark; together with the plain
        // blank they count as an empty query.
        QVERIFY(search(QString::fromUtf16(u" \u3000\uFEFF")).isEmpty());
        QVERIFY(runSync(svc().searchInSermon("20010101", "  ")).isEmpty());
        QVERIFY(!SqliteDatabase::openedAt(ReadDbPaths::sermonFile("zh")));
    }

    void trigramSearch()
    {
        install("zh", rf::zhMessages(), Tok::Trigram);
        // Full text: two hits by rank, the phrase marked.
        const QList<SermonSearchHit> fts = search("独生子");
        QCOMPARE(blocksOf(fts), (QList<qint64>{1, 2}));
        QCOMPARE(fts.at(0).snippet, QString("【独生子】，【独生子】。"));
        QVERIFY(fts.at(1).snippet.contains("【独生子】"));
        QCOMPARE(fts.at(0).dateCode, QString("20010101"));
        QVERIFY(!fts.at(1).fullText.contains(QChar(31)));
        QVERIFY(fts.at(1).fullText.size() > 120);

        // In quotes, with blanks: the same.
        QCOMPARE(search("\"独生子\""), fts);
        QCOMPARE(search(QString::fromUtf16(u" \"\u3000独生子\" ")), fts);

        // Two characters: the pattern, newest first, at most 120 characters of the block.
        const QList<SermonSearchHit> like = search("生子");
        // Two characters are too few for a trigram, so the pattern is used and finds four blocks,
        // where the three-character phrase found two.
        QCOMPARE(like.size(), 4);
        QCOMPARE(like.first().dateCode, QString("20020202"));
        for (const SermonSearchHit &h : like) {
            QVERIFY(h.snippet.size() <= 120);
            QVERIFY(!h.snippet.contains("【"));
            // The snippet is the beginning of the block, not a window around the match.
            QVERIFY(h.fullText.startsWith(h.snippet));
        }
        // Quoted, it is longer than two characters: a full-text phrase of two characters, which
        // a trigram index cannot match.
        QVERIFY(search("\"生子\"").isEmpty());

        // No hit: nothing, no fall back to the pattern.
        QVERIFY(search("独生女").isEmpty());
    }

    void withoutFullTextIndexThePatternAnswers()
    {
        install("zh", rf::zhMessages(), Tok::None);
        const QList<SermonSearchHit> hits = search("独生子");
        QCOMPARE(hits.size(), 2);
        for (const SermonSearchHit &h : hits)
            QVERIFY(!h.snippet.contains("【"));
        QVERIFY(hits.at(1).snippet.size() == 120);
    }

    void unicode61Search()
    {
        install("en", rf::enMessages(), Tok::Unicode61);
        runSync(svc().switchLanguage("en"));
        const QList<SermonSearchHit> hits = search("living water");
        QCOMPARE(hits.size(), 2);
        QStringList snippets;
        for (const SermonSearchHit &h : hits)
            snippets << h.snippet;
        // The snippets are joined so that the check does not depend on which hit ranks first. The
        // marks enclose the text as written in the block, capitals included, although the match
        // ignores case.
        QVERIFY2(snippets.join('|').contains("【LIVING WATER】"), qPrintable(snippets.join('|')));
        QVERIFY(snippets.join('|').contains("【living water】"));
        QCOMPARE(search("LiViNg WaTeR").size(), 2);
        QVERIFY(search("ate").isEmpty()); // three letters inside a word
        QVERIFY(search("独生子").isEmpty()); // a Chinese word inside a run
        // Three letters that form a whole word do match, so the empty answer for "ate" comes from
        // word boundaries, not from the length of the query.
        QCOMPARE(search("cup").size(), 1);
    }

    void queriesAreOnlySearched_data()
    {
        QTest::addColumn<int>("tokenizer");
        QTest::addColumn<QString>("query");
        for (Tok t : {Tok::Trigram, Tok::Unicode61}) {
            const char *name = t == Tok::Trigram ? "trigram" : "unicode61";
            // Inside an FTS5 query a double quote ends the phrase, so one passed on as typed would
            // turn this into a search for x or y.
            QTest::addRow("%s quote injection", name) << int(t) << "x\" OR \"y";
            QTest::addRow("%s statement injection", name) << int(t) << "'); DROP TABLE blocks;--";
            QTest::addRow("%s short injection", name) << int(t) << "';";
            QTest::addRow("%s fts syntax", name) << int(t) << "NEAR(a b) *";
        }
    }
    void queriesAreOnlySearched()
    {
        QFETCH(int, tokenizer);
        QFETCH(QString, query);
        install("zh", rf::zhMessages(), Tok(tokenizer));
        const QString path = ReadDbPaths::sermonFile("zh");
        // Taken before the service opens the file and compared only after close(), so the digest
        // covers what the search and the read leave behind.
        const QByteArray before = digest(path);
        QVERIFY(search(query).isEmpty());
        QCOMPARE(runSync(svc().getBlocks("20010101")).size(), 3);
        runSync(svc().close());
        QCOMPARE(digest(path), before);
    }

    // Only the full-text phrase loses its double quotes; the pattern looks for the text as typed.
    void quotesStayInThePattern_data()
    {
        QTest::addColumn<int>("tokenizer");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QList<qint64>>("blocks");
        // Six characters as typed, so full text is used; without its quotes the phrase is in
        // blocks 1 and 2.
        QTest::newRow("phrase in quotes") << int(Tok::Trigram) << "\"恩典够用\"" << QList<qint64>{1, 2};
        // A quote and one character make two, so the pattern runs with the quote still in it and
        // finds just block 1.
        QTest::newRow("two characters with a quote") << int(Tok::Trigram) << "\"恩" << QList<qint64>{1};
        QTest::newRow("quotes alone") << int(Tok::Trigram) << "\"\"" << QList<qint64>{3};
        // The same query as in the first row, but without an index the quotes have to be in the
        // text, which leaves out block 2.
        QTest::newRow("no index: the pattern as typed") << int(Tok::None) << "\"恩典够用\"" << QList<qint64>{1};
        QTest::newRow("no index, unquoted") << int(Tok::None) << "恩典够用" << QList<qint64>{1, 2};
    }
    void quotesStayInThePattern()
    {
        QFETCH(int, tokenizer);
        QFETCH(QString, query);
        QFETCH(QList<qint64>, blocks);
        rf::MessageDb db;
        db.sermons = {{1, "650101", "T", "", "650101", "", {"他说\"恩典够用\"。", "恩典够用。", "引号\"\"空的"}}};
        install("zh", db, Tok(tokenizer));
        QList<qint64> found = blocksOf(search(query));
        std::sort(found.begin(), found.end());
        QCOMPARE(found, blocks);
    }

    void patternWildcardsAreKept()
    {
        install("zh", rf::zhMessages(), Tok::Trigram);
        // A lone percent sign matches any text, so each stored block is a hit: the six include the
        // three of 20010101 and the two of 20020202.
        QCOMPARE(search("%").size(), 6);
        QCOMPARE(search("独_").size(), 2); // two characters: the pattern, "_" any one character
    }

    void searchInOneSermon()
    {
        install("zh", rf::zhMessages(), Tok::Trigram);
        const QList<SermonSearchHit> hits = runSync(svc().searchInSermon("20010101", " 子 "));
        QCOMPARE(blocksOf(hits), (QList<qint64>{1, 2, 3}));
        // Within one sermon the snippet is the whole block, without the cut at 120 that search()
        // makes for pattern hits.
        QCOMPARE(hits.at(1).snippet, hits.at(1).fullText);
        QVERIFY(hits.at(1).snippet.size() > 120);
        QVERIFY(runSync(svc().searchInSermon("20020202", "独生子")).isEmpty());
    }

    void switchingLanguage()
    {
        install("zh", rf::zhMessages(), Tok::Trigram);
        // Chinese is already the language, but nothing is open yet, so this call opens the file.
        runSync(svc().switchLanguage("zh"));
        QVERIFY(SqliteDatabase::openedAt(ReadDbPaths::sermonFile("zh")));
        runSync(svc().switchLanguage("zh")); // nothing to do
        // The language changes even though the switch fails, and the message comes in the new
        // language.
        QCOMPARE(failureOf(svc().switchLanguage("en")),
                 QString("Sermon database not downloaded. Please download it on the Read page first."));
        QCOMPARE(svc().lang(), QString("en"));
        QVERIFY(!QFile::exists(ReadDbPaths::sermonFile("en"))); // never created
        QCOMPARE(failureOf([this]() -> QCoro::Task<> {
                     auto t = svc().listSermons();
                     co_await t;
                 }()),
                 QString("Sermon database not downloaded. Please download it on the Read page first."));
        // The file arrives: the next read finds it.
        install("en", rf::enMessages(), Tok::Unicode61);
        QCOMPARE(runSync(svc().listSermons()).size(), 2);
    }

    // The open file answers every read until the language changes or close(): a download
    // address of another file name stored meanwhile is looked up only then.
    void theOpenFileAnswersUntilClosed()
    {
        install("zh", rf::zhMessages(), Tok::Trigram);
        QCOMPARE(runSync(svc().listSermons()).size(), 3);
        // From here on sermonFile("zh") names message-zh-2.db, which does not exist. A service
        // that looked up the path for each read would fail in the lines that follow.
        Preferences::instance().setString(PrefKey::messageUrl("zh"), "http://h/x/message-zh-2.db");
        QCOMPARE(runSync(svc().getBlocks("20010101")).size(), 3);
        runSync(svc().switchLanguage("zh")); // the open language: nothing to do
        QCOMPARE(search("独生子").size(), 2);
        runSync(svc().close());
        QCOMPARE(failureOf([this]() -> QCoro::Task<> {
                     auto t = svc().listSermons();
                     co_await t;
                 }()),
                 QString("讲道库尚未下载，请回到「阅读」首页点击下载"));
    }

    void aReadRunsOnTheLanguageItWasIssuedIn()
    {
        install("zh", rf::zhMessages(), Tok::Trigram);
        install("en", rf::enMessages(), Tok::Unicode61);
        runSync(svc().switchLanguage("zh"));
        // Issued in Chinese, the switch to English comes before it is answered.
        auto zhRead = svc().listSermons();
        // Neither task has been awaited yet. QCoro tasks start when they are called, so the read
        // has been issued in Chinese by the time the switch begins.
        auto switched = svc().switchLanguage("en");
        const QList<Sermon> zh = runSync(std::move(zhRead));
        runSync(std::move(switched));
        // The fixtures differ in size, three sermons in Chinese and two in English, so the count
        // tells which database answered.
        QCOMPARE(zh.size(), 3);
        QCOMPARE(runSync(svc().listSermons()).size(), 2);
        // Closing waits for reads already issued.
        auto enRead = svc().getBlocks("61-0101");
        auto closed = svc().close();
        QCOMPARE(runSync(std::move(enRead)).size(), 2);
        runSync(std::move(closed));
        QVERIFY(!SqliteDatabase::openedAt(ReadDbPaths::sermonFile("en")));
        QCOMPARE(svc().lang(), QString("en"));
    }
};

// A core application without a GUI is enough here. The moc output is included below because the
// Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestSermonDbService)
#include "tst_sermon_db_service.moc"
