/*
 * Checks the built reading texts against the JSON files they come from, then checks that four
 * sermon state classes serve the table of their current language. The first test compares keys and
 * values between file and table. The second runs one body per class, reaching each object only
 * through its "texts" and "lang" properties, so the classes need no common interface beyond
 * QObject.
 */
#include <QtTest>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include "features/read/sermon/sermon_library_state.h"
#include "features/read/sermon/sermon_reader_page_state.h"
#include "features/read/sermon/sermon_reader_state.h"
#include "features/read/sermon/sermon_search_state.h"
#include "generated/reading_texts.h"

using namespace orv;

namespace {

// One group of a data file as it stands in the source tree, the table's origin.
QJsonObject dataFile(const char *language, const char *group)
{
    QFile file(QStringLiteral(ORVELLA_TEXTS_DIR "/reading_%1.json").arg(QLatin1String(language)));
    // An unreadable file gives an empty object, just as an absent group does; callers must check a
    // size to tell real data from nothing.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object().value(QLatin1String(group)).toObject();
}

QStringList sorted(QStringList keys)
{
    keys.sort();
    return keys;
}

std::unique_ptr<QObject> makeState(const QString &name)
{
    if (name == QLatin1String("SermonReaderPageState"))
        return std::make_unique<SermonReaderPageState>();
    if (name == QLatin1String("SermonReaderState"))
        return std::make_unique<SermonReaderState>();
    if (name == QLatin1String("SermonLibraryState"))
        return std::make_unique<SermonLibraryState>();
    // The search state is reached by fall-through, so a class added to the rows needs its own
    // branch above.
    return std::make_unique<SermonSearchState>();
}

} // namespace

class TestReadingTexts : public QObject
{
    Q_OBJECT
private slots:
    void bothDataFilesHoldTheSameKeys()
    {
        const QJsonObject en = dataFile("en", "accessors");
        const QJsonObject zh = dataFile("zh", "accessors");
        // Guards the comparisons below: two empty objects would have equal keys and pass.
        QVERIFY(en.size() > 40);
        QCOMPARE(sorted(zh.keys()), sorted(en.keys()));
        // No other group: every reading text is read by name.
        QCOMPARE(dataFile("en", "tableOnly").size(), 0);
        QCOMPARE(dataFile("zh", "tableOnly").size(), 0);

        // The built tables hold each file as written, blanks and full-width marks included.
        for (const auto &[english, file] : {std::pair{true, en}, std::pair{false, zh}}) {
            const QVariantMap &table = ReadingTexts::of(english).all();
            QCOMPARE(sorted(table.keys()), sorted(file.keys()));
            for (auto it = file.begin(); it != file.end(); ++it) {
                // toString() gives an empty string for a value that is not a string, so this
                // rejects numbers and nulls as well as blank texts.
                QVERIFY2(!it.value().toString().isEmpty(), qPrintable(it.key()));
                QCOMPARE(table.value(it.key()).toString(), it.value().toString());
            }
        }
        QCOMPARE(ReadingTexts::of(false).searchFailed(), QStringLiteral("搜索失败："));
        QCOMPARE(ReadingTexts::of(true).searchFailed(), QStringLiteral("Search failed："));
        QCOMPARE(ReadingTexts::of(true).highlight(), ReadingTexts::of(false).highlight());
    }

    void switchingTheReadingLanguageSwitchesTheTexts_data()
    {
        QTest::addColumn<QString>("state");
        for (const char *state :
             {"SermonReaderPageState", "SermonReaderState", "SermonLibraryState", "SermonSearchState"})
            QTest::newRow(state) << QString::fromLatin1(state);
    }
    void switchingTheReadingLanguageSwitchesTheTexts()
    {
        QFETCH(QString, state);
        const std::unique_ptr<QObject> s = makeState(state);
        const QMetaObject *mo = s->metaObject();
        const QMetaProperty texts = mo->property(mo->indexOfProperty("texts"));
        // A missing property has index -1 and yields an invalid QMetaProperty; the notify signal
        // is needed for the spy.
        QVERIFY(texts.isValid() && texts.hasNotifySignal());
        QSignalSpy notified(s.get(), texts.notifySignal());

        // Chinese until told otherwise, as the reading language starts.
        QCOMPARE(texts.read(s.get()).toMap(), ReadingTexts::of(false).all());
        s->setProperty("lang", QStringLiteral("en"));
        // No event loop runs in between, so the signal must be emitted within setProperty itself.
        QVERIFY(!notified.isEmpty());
        QCOMPARE(texts.read(s.get()).toMap(), ReadingTexts::of(true).all());
        QCOMPARE(texts.read(s.get()).toMap().value("retry").toString(), QStringLiteral("Retry"));
        // Without this, the first switch's signal would satisfy the check on the switch back.
        notified.clear();
        s->setProperty("lang", QStringLiteral("zh"));
        QVERIFY(!notified.isEmpty());
        QCOMPARE(texts.read(s.get()).toMap().value("retry").toString(), QStringLiteral("重试"));
    }
};

QTEST_MAIN(TestReadingTexts)
#include "tst_reading_texts.moc"
