#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

#include "platform/chat/text_pieces.h"

using namespace orv;

// A plain text in pieces: a text grown a little at a time gives the pieces of the whole text,
// each within its bound, and a piece once closed is never reported again.
class TestTextPieces : public QObject
{
    Q_OBJECT

    static QStringList pieces(const TextPieceModel &m)
    {
        QStringList out;
        for (int i = 0; i < m.count(); ++i)
            out << m.pieceAt(i);
        return out;
    }

private slots:
    void aGrowingTextChangesOnlyItsLastPiece_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("step");
        QString lines;
        for (int i = 0; lines.size() < 20'000; ++i)
            lines += QStringLiteral("第%1行的思考，some words of it. ").arg(i).repeated(1 + i % 7) + u'\n';
        QTest::newRow("lines") << lines << 37;
        QTest::newRow("one long line with blanks") << QStringLiteral("word ").repeated(3000) << 53;
        // Off by one, so that the bound falls between the halves of a pair.
        QString pairs = QStringLiteral("x");
        for (int i = 0; i < 6000; ++i)
            pairs += QString::fromUtf8("😀");
        QTest::newRow("one line of surrogate pairs") << pairs << 3;
    }
    void aGrowingTextChangesOnlyItsLastPiece()
    {
        QFETCH(QString, text);
        QFETCH(int, step);
        TextPieceModel grown;
        QAbstractItemModelTester tester(&grown, QAbstractItemModelTester::FailureReportingMode::QtTest);
        int lowestChanged = INT_MAX;
        connect(&grown, &QAbstractItemModel::dataChanged, this,
                [&](const QModelIndex &from, const QModelIndex &) { lowestChanged = std::min(lowestChanged, from.row()); });
        for (qsizetype n = 0; n < text.size();) {
            n = std::min(text.size(), n + step);
            if (n < text.size() && text.at(n - 1).isHighSurrogate())
                ++n;
            const int closed = grown.count() - 1;
            lowestChanged = INT_MAX;
            grown.setText(text.left(n));
            QVERIFY2(lowestChanged >= closed, qPrintable(QStringLiteral("row %1 changed at %2").arg(lowestChanged).arg(n)));
        }
        TextPieceModel whole;
        whole.setText(text);
        const QStringList got = pieces(grown);
        QCOMPARE(got, pieces(whole));
        QVERIFY(got.size() > 5);
        for (const QString &p : got) {
            QVERIFY(p.size() <= TextPieceModel::kMaxPieceChars);
            QVERIFY(!p.back().isHighSurrogate());
        }
        // Nothing is lost: the pieces are the text, cut at line feeds or within a line.
        QString joined;
        for (const QString &p : got) {
            joined += p;
            if (joined.size() < text.size() && text.at(joined.size()) == u'\n')
                joined += u'\n';
        }
        QCOMPARE(joined, text);
    }

    void anotherTextReplacesEveryPiece()
    {
        TextPieceModel m;
        m.setText(QString(5000, u'a'));
        QSignalSpy reset(&m, &QAbstractItemModel::modelReset);
        m.setText(QStringLiteral("other"));
        QCOMPARE(reset.size(), 1);
        QCOMPARE(pieces(m), QStringList{"other"});
        m.setText(QString());
        QCOMPARE(m.count(), 0);
    }
};

QTEST_GUILESS_MAIN(TestTextPieces)
#include "tst_text_pieces.moc"
