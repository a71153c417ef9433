#include <QtTest>

#include <QCoroSignal>

#include "features/read/widgets/highlight_spans.h"
#include "features/read/widgets/search_tab_controller.h"

using namespace orv;

namespace {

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
    void aPauseRunsOneSearchOfTheLastText()
    {
        SearchTabController tab;
        QStringList asked;
        tab.setRunner([&](QString q) -> QCoro::Task<QVariantList> {
            asked << q;
            co_return QVariantList{q + "-hit"};
        });
        QCOMPARE(tab.debounceMs(), 350);
        tab.onChanged("a");
        tab.onChanged(" ab ");
        QVERIFY(tab.debouncePending());
        QSignalSpy done(&tab, &SearchTabController::searchFinished);
        QVERIFY(done.wait());
        QCOMPARE(asked, QStringList{"ab"});
        QCOMPARE(tab.query(), "ab");
        QCOMPARE(tab.fieldText(), " ab ");
        QCOMPARE(tab.results(), QVariantList{"ab-hit"});
        QVERIFY(tab.showCount());
    }

    void blanksAloneClearAtOnce()
    {
        SearchTabController tab;
        int runs = 0;
        tab.setRunner([&](QString) -> QCoro::Task<QVariantList> { ++runs; co_return QVariantList{}; });
        tab.onChanged("   ");
        QVERIFY(!tab.debouncePending());
        QCOMPARE(tab.query(), QString());
        QVERIFY(!tab.showCount());
        QCOMPARE(runs, 0);
    }

    void aStaleResultIsDropped()
    {
        SearchTabController tab;
        Gate first;
        tab.setRunner([&](QString q) -> QCoro::Task<QVariantList> {
            if (q == "old")
                co_await qCoro(&first, &Gate::opened);
            co_return QVariantList{q};
        });
        QSignalSpy done(&tab, &SearchTabController::searchFinished);
        tab.searchNow("old");
        QVERIFY(tab.loading());
        tab.searchNow("new");
        QTRY_COMPARE(done.size(), 1);
        QCOMPARE(tab.query(), "new");
        first.release();
        QCoreApplication::processEvents();
        QCOMPARE(tab.query(), "new");
        QCOMPARE(tab.results(), QVariantList{"new"});
        QCOMPARE(done.size(), 1);
    }

    void aFieldClearedMeanwhileStaysClear()
    {
        SearchTabController tab;
        Gate gate;
        tab.setRunner([&](QString q) -> QCoro::Task<QVariantList> {
            co_await qCoro(&gate, &Gate::opened);
            co_return QVariantList{q};
        });
        tab.searchNow("word");
        QVERIFY(tab.loading());
        tab.clear();
        QVERIFY(!tab.loading());
        gate.release();
        QCoreApplication::processEvents();
        QCOMPARE(tab.query(), QString());
        QVERIFY(tab.results().isEmpty());
    }

    void aFailureHidesButKeepsTheLastResults()
    {
        SearchCacheSlot slot;
        SearchTabController tab;
        tab.setCacheSlot(&slot, "zh");
        tab.setRunner([&](QString q) -> QCoro::Task<QVariantList> {
            if (q == "bad")
                throw std::runtime_error("no such table: blocks");
            co_return QVariantList{q};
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

    void theCacheSlot_data()
    {
        QTest::addColumn<QString>("storedKey");
        QTest::addColumn<QString>("storedQuery");
        QTest::addColumn<QString>("tabKey");
        QTest::addColumn<bool>("restored");
        QTest::newRow("same key") << "ckjv|ot" << "light" << "ckjv|ot" << true;
        QTest::newRow("other key") << "ckjv|all" << "light" << "ckjv|ot" << false;
        QTest::newRow("empty query") << "zh" << "" << "zh" << false;
    }
    void theCacheSlot()
    {
        QFETCH(QString, storedKey);
        QFETCH(QString, storedQuery);
        QFETCH(QString, tabKey);
        QFETCH(bool, restored);
        SearchCacheSlot slot{storedKey, storedQuery, QVariantList{"r1", "r2"}};
        int runs = 0;
        SearchTabController tab;
        tab.setRunner([&](QString) -> QCoro::Task<QVariantList> { ++runs; co_return QVariantList{}; });
        tab.setCacheSlot(&slot, tabKey);
        QCOMPARE(tab.query(), restored ? storedQuery : QString());
        QCOMPARE(tab.fieldText(), restored ? storedQuery : QString());
        QCOMPARE(tab.resultCount(), restored ? 2 : 0);
        QCOMPARE(runs, 0);
    }

    void clearingEmptiesTheSlot()
    {
        SearchCacheSlot slot{"zh", "old", QVariantList{"x"}};
        SearchTabController tab;
        tab.setCacheSlot(&slot, "zh");
        tab.clear();
        QCOMPARE(slot.query, QString());
        QVERIFY(slot.results.isEmpty());
        SearchTabController next;
        next.setCacheSlot(&slot, "zh");
        QCOMPARE(next.query(), QString());
    }

    void highlightSpans_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("runs"); // highlighted runs in brackets
        QTest::newRow("empty query") << "Grace and grace" << "  " << QStringList{"Grace and grace"};
        QTest::newRow("any case, trimmed") << "Grace and grace" << " grace "
                                           << QStringList{"[Grace]", " and ", "[grace]"};
        QTest::newRow("no overlap") << "aaaa" << "aa" << QStringList{"[aa]", "[aa]"};
        QTest::newRow("no match") << "abc" << "x" << QStringList{"abc"};
        QTest::newRow("chinese") << "神的恩典，恩典" << "恩典" << QStringList{"神的", "[恩典]", "，", "[恩典]"};
        // "İ" lower-cases to two characters; the runs still cut the text where the match is.
        QTest::newRow("length-changing letter") << "İx word" << "word" << QStringList{"İx ", "[word]"};
    }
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

    void richTextEscapesTheText()
    {
        const QString html = HighlightSpans::richText("<b>a&b</b>", "a");
        QVERIFY(html.contains("&lt;b&gt;"));
        QVERIFY(html.contains("#FFF176"));
        QVERIFY(!html.contains("<b>"));
    }
};

QTEST_GUILESS_MAIN(TestReadSearchTab)
#include "tst_read_search_tab.moc"
