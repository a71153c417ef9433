/*
 * Runs search tab controllers against small coroutine searches and checks what they show, then
 * checks how text is cut into highlighted runs. Text reaches a controller through a debounced
 * change or an immediate search; the runner set by the test answers with a hit list, and
 * searchFinished tells the test when to look. A gate object lets a test hold a search open while
 * the tab moves on. Cache slots are plain locals whose address is handed to the controller, so a
 * test can inspect them or pass them to a second tab.
 */
#include <QtTest>

#include <QCoroSignal>

#include "features/read/widgets/highlight_spans.h"
#include "features/read/widgets/search_tab_controller.h"

using namespace orv;

namespace {

// A hit of the tests' searches: one word.
struct Word
{
    // The gadget's meta-object is what the controllers are constructed with, and its two
    // properties are the ones expected back as model roles. Adding a property here changes the
    // role count checked below.
    Q_GADGET
    Q_PROPERTY(QString text MEMBER text)
    Q_PROPERTY(int length READ length)
public:
    QString text;
    // Counts UTF-16 units, so a word of two Chinese characters has length 2.
    int length() const { return int(text.size()); }
};

SearchHitList words(const QStringList &texts)
{
    QList<Word> out;
    for (const QString &t : texts)
        out.append({t});
    return SearchHitList(out);
}

// Unpacks hits for comparison. The list must hold Word, the type words() puts in.
QStringList texts(const SearchHitList &hits)
{
    QStringList out;
    for (const Word &w : hits.as<Word>())
        out << w.text;
    return out;
}

// Holds a search until the test lets it finish.
class Gate : public QObject
{
    Q_OBJECT
public:
    void release() { emit opened(); }
signals:
    void opened();
};

} // namespace

// The search tab state shared by the reading search pages, and the hit cards' highlighting.
class TestReadSearchTab : public QObject
{
    Q_OBJECT
private slots:
    // Two changes arrive before the event loop runs, so the first text is still waiting when the
    // second replaces it. The runner is asked once, for "ab": the query is trimmed, while the
    // field keeps " ab " as typed.
    void aPauseRunsOneSearchOfTheLastText()
    {
        SearchTabController tab(&Word::staticMetaObject);
        QStringList asked;
        tab.setRunner([&](QString q) -> QCoro::Task<SearchHitList> {
            asked << q;
            co_return words({q + "-hit"});
        });
        QCOMPARE(tab.debounceMs(), 350);
        tab.onChanged("a");
        tab.onChanged(" ab ");
        QVERIFY(tab.debouncePending());
        // The spy can be attached after typing because the debounce needs the event loop, which
        // first runs in wait(). The default wait of five seconds leaves ample room for the 350 ms
        // pause.
        QSignalSpy done(&tab, &SearchTabController::searchFinished);
        QVERIFY(done.wait());
        QCOMPARE(asked, QStringList{"ab"});
        QCOMPARE(tab.query(), "ab");
        QCOMPARE(tab.fieldText(), " ab ");
        QCOMPARE(texts(tab.hits()), QStringList{"ab-hit"});
        QVERIFY(tab.showCount());
    }

    // Three blanks trim to nothing, so no pause is started and the runner is not called.
    void blanksAloneClearAtOnce()
    {
        SearchTabController tab(&Word::staticMetaObject);
        int runs = 0;
        tab.setRunner([&](QString) -> QCoro::Task<SearchHitList> {
            ++runs;
            co_return SearchHitList();
        });
        tab.onChanged("   ");
        QVERIFY(!tab.debouncePending());
        QCOMPARE(tab.query(), QString());
        QVERIFY(!tab.showCount());
        QCOMPARE(runs, 0);
    }

    // The "old" search suspends at the gate while "new" runs to its end. When "old" resumes, its
    // hits must neither replace the newer ones nor raise a second searchFinished.
    void aStaleResultIsDropped()
    {
        SearchTabController tab(&Word::staticMetaObject);
        Gate first;
        tab.setRunner([&](QString q) -> QCoro::Task<SearchHitList> {
            if (q == "old")
                co_await qCoro(&first, &Gate::opened);
            co_return words({q});
        });
        QSignalSpy done(&tab, &SearchTabController::searchFinished);
        tab.searchNow("old");
        QVERIFY(tab.loading());
        tab.searchNow("new");
        QTRY_COMPARE(done.size(), 1);
        QCOMPARE(tab.query(), "new");
        first.release();
        // Gives the resumed search a chance to deliver before the checks; without it they could
        // pass merely because nothing had run yet.
        QCoreApplication::processEvents();
        QCOMPARE(tab.query(), "new");
        QCOMPARE(texts(tab.hits()), QStringList{"new"});
        QCOMPARE(done.size(), 1);
    }

    // Clearing ends the loading state at once, although the runner is still suspended. Its late
    // answer must not refill the tab.
    void aFieldClearedMeanwhileStaysClear()
    {
        SearchTabController tab(&Word::staticMetaObject);
        Gate gate;
        tab.setRunner([&](QString q) -> QCoro::Task<SearchHitList> {
            co_await qCoro(&gate, &Gate::opened);
            co_return words({q});
        });
        tab.searchNow("word");
        QVERIFY(tab.loading());
        tab.clear();
        QVERIFY(!tab.loading());
        gate.release();
        QCoreApplication::processEvents();
        QCOMPARE(tab.query(), QString());
        QVERIFY(tab.hits().isEmpty());
    }

    // A failed search still raises searchFinished, with the exception's text as errorText. The
    // count is hidden, but the query and the cache slot stay at "good", the last search that
    // succeeded.
    void aFailureHidesButKeepsTheLastResults()
    {
        // Declared before the tab so that it outlives it: locals are destroyed in reverse order,
        // and the tab was given this address.
        SearchCacheSlot slot;
        SearchTabController tab(&Word::staticMetaObject);
        tab.setCacheSlot(&slot, "zh");
        tab.setRunner([&](QString q) -> QCoro::Task<SearchHitList> {
            if (q == "bad")
                throw std::runtime_error("no such table: blocks");
            co_return words({q});
        });
        QSignalSpy done(&tab, &SearchTabController::searchFinished);
        tab.searchNow("good");
        QTRY_COMPARE(done.size(), 1);
        tab.searchNow("bad");
        QTRY_COMPARE(done.size(), 2);
        QCOMPARE(tab.errorText(), "no such table: blocks");
        QVERIFY(!tab.showCount());
        QCOMPARE(tab.query(), "good");
        QCOMPARE(slot.query, "good");
    }

    // A slot is restored only if its key equals the tab's key and its query is not empty. The last
    // row has matching keys and two stored hits, yet the empty query keeps it from being restored.
    void theCacheSlot_data()
    {
        QTest::addColumn<QString>("storedKey");
        QTest::addColumn<QString>("storedQuery");
        QTest::addColumn<QString>("tabKey");
        QTest::addColumn<bool>("restored");
        QTest::newRow("same key") << "ckjv|ot"
                                  << "light"
                                  << "ckjv|ot" << true;
        QTest::newRow("other key") << "ckjv|all"
                                   << "light"
                                   << "ckjv|ot" << false;
        QTest::newRow("empty query") << "zh"
                                     << ""
                                     << "zh" << false;
    }
    void theCacheSlot()
    {
        QFETCH(QString, storedKey);
        QFETCH(QString, storedQuery);
        QFETCH(QString, tabKey);
        QFETCH(bool, restored);
        SearchCacheSlot slot{storedKey, storedQuery, words({"r1", "r2"})};
        int runs = 0;
        SearchTabController tab(&Word::staticMetaObject);
        tab.setRunner([&](QString) -> QCoro::Task<SearchHitList> {
            ++runs;
            co_return SearchHitList();
        });
        // Attaching the slot is what restores it, with no search: the run counter stays at 0 even
        // when two hits appear.
        tab.setCacheSlot(&slot, tabKey);
        QCOMPARE(tab.query(), restored ? storedQuery : QString());
        QCOMPARE(tab.fieldText(), restored ? storedQuery : QString());
        QCOMPARE(tab.resultCount(), restored ? 2 : 0);
        QCOMPARE(runs, 0);
    }

    void clearingEmptiesTheSlot()
    {
        SearchCacheSlot slot{"zh", "old", words({"x"})};
        SearchTabController tab(&Word::staticMetaObject);
        tab.setCacheSlot(&slot, "zh");
        tab.clear();
        QCOMPARE(slot.query, QString());
        QVERIFY(slot.results.isEmpty());
        // A second tab on the same slot and key shows that the cleared search does not come back.
        SearchTabController next(&Word::staticMetaObject);
        next.setCacheSlot(&slot, "zh");
        QCOMPARE(next.query(), QString());
    }

    void theCardsReadTheHitsProperties()
    {
        SearchTabController tab(&Word::staticMetaObject);
        tab.setRunner([](QString q) -> QCoro::Task<SearchHitList> { co_return words({q, q + q}); });
        SearchHitModel *model = tab.results();
        const QHash<int, QByteArray> roles = model->roleNames();
        // The fallback of -1 makes a missing role fail the range check below.
        const int text = roles.key("text", -1);
        const int length = roles.key("length", -1);
        QVERIFY(text >= Qt::UserRole && length >= Qt::UserRole);
        // Exactly the gadget's two properties, without the default roles of Qt's item models.
        QCOMPARE(roles.size(), 2);
        QSignalSpy reset(model, &QAbstractItemModel::modelReset);
        QSignalSpy done(&tab, &SearchTabController::searchFinished);
        tab.searchNow("恩典");
        QTRY_COMPARE(done.size(), 1);
        // One search replaces the rows in a single model reset.
        QCOMPARE(reset.size(), 1);
        QCOMPARE(model->rowCount(), 2);
        QCOMPARE(model->data(model->index(1), text), "恩典恩典");
        // The second hit is the query doubled: 2 + 2 = 4 units.
        QCOMPARE(model->data(model->index(1), length), 4);
        // Row 2 is one past the last, so the answer is an invalid QVariant.
        QVERIFY(!model->data(model->index(2), text).isValid());
        tab.clear();
        QCOMPARE(model->rowCount(), 0);
    }

    void highlightSpans_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("runs"); // highlighted runs in brackets
        QTest::newRow("empty query") << "Grace and grace"
                                     << "  " << QStringList{"Grace and grace"};
        QTest::newRow("any case, trimmed") << "Grace and grace"
                                           << " grace " << QStringList{"[Grace]", " and ", "[grace]"};
        // Matching goes on after the end of the last hit: units 0-1, then 2-3. The match starting
        // at 1 is passed over, and touching hits stay separate runs.
        QTest::newRow("no overlap") << "aaaa"
                                    << "aa" << QStringList{"[aa]", "[aa]"};
        QTest::newRow("no match") << "abc"
                                  << "x" << QStringList{"abc"};
        QTest::newRow("chinese") << "神的恩典，恩典"
                                 << "恩典" << QStringList{"神的", "[恩典]", "，", "[恩典]"};
        // "İ" lower-cases to two characters; the runs still cut the text where the match is.
        QTest::newRow("length-changing letter") << "İx word"
                                                << "word" << QStringList{"İx ", "[word]"};
    }
    // Brackets make the highlight flag part of the compared string, so both the cuts and the flags
    // are checked. Joined without brackets, each row's runs give back the whole text, in its
    // original case.
    void highlightSpans()
    {
        QFETCH(QString, text);
        QFETCH(QString, query);
        QFETCH(QStringList, runs);
        QStringList got;
        for (const HighlightSpan &s : HighlightSpans::_highlightSpans(text, query))
            got << (s.highlighted ? "[" + s.text + "]" : s.text);
        QCOMPARE(got, runs);
    }

    // Markup in the text must come out as visible characters, while the highlight colour is still
    // added around the match.
    void richTextEscapesTheText()
    {
        const QString html = HighlightSpans::richText("<b>a&b</b>", "a");
        QVERIFY(html.contains("&lt;b&gt;"));
        QVERIFY(html.contains("#FFF176"));
        QVERIFY(!html.contains("<b>"));
    }
};

// No GUI application is needed; the core event loop is enough for the timers and coroutines.
QTEST_GUILESS_MAIN(TestReadSearchTab)
#include "tst_read_search_tab.moc"
