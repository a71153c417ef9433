/*
 * Tests the preferences store through its single shared instance and the JSON file behind it. Each
 * test, and each row of a table test, starts with no instance and a new test home, so the first
 * call of instance() decides when the file is read. A restart is played by resetInstance(), which
 * writes out what is pending, followed by another instance(). Tests that prepare a file by hand
 * must therefore write and close it before they touch the store.
 */
#include <QtTest>

#include "platform/files/preferences.h"
#include "test_home.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <limits>
#include <optional>

// Lets the test table carry the optional as a column; an empty one stands for a value that reads
// as absent.
Q_DECLARE_METATYPE(std::optional<qint64>)

using namespace orv;

class TestPreferences : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QCoreApplication::setApplicationName("orvella"); }
    void init()
    {
        Preferences::resetInstance();
        m_home = std::make_unique<test::TestHome>();
    }
    // Runs while this test's home still exists, so that what the reset writes out lands there and
    // not in the next test's home.
    void cleanup() { Preferences::resetInstance(); }

    void typesAndReload()
    {
        Preferences &p = Preferences::instance();
        QCOMPARE(p.filePath(), m_home->preferencesFile());
        p.setString("s", "18.0");
        p.setBool("b", true);
        p.setInt("i", 42);
        p.setDouble("d", 1.5);
        // Another type reads as absent.
        QVERIFY(!p.getBool("s").has_value());
        QVERIFY(!p.getString("b").has_value());
        // 1.5 has a fraction and so is no integer; a whole real such as 42.0 does read as one, as
        // the table below shows.
        QVERIFY(!p.getInt("d").has_value());
        // The fallback also covers a key that exists with another type, not just a missing one.
        QCOMPARE(p.stringOr("b", "fallback"), QString("fallback"));
        QVERIFY(!p.getString("missing").has_value());

        Preferences::resetInstance(); // flushes; a new instance reads the file
        Preferences &q = Preferences::instance();
        // A string that looks like a number must come back as a string.
        QCOMPARE(q.getString("s"), std::optional<QString>("18.0"));
        QCOMPARE(q.getBool("b"), std::optional<bool>(true));
        QCOMPARE(q.getInt("i"), std::optional<qint64>(42));
        QCOMPARE(q.getDouble("d"), std::optional<double>(1.5));
        QFile f(m_home->preferencesFile());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QJsonObject o = QJsonDocument::fromJson(f.readAll()).object();
        QVERIFY(o.value("s").isString());
        QVERIFY(o.value("b").isBool());
        // QJsonValue has one number type, so isDouble() is the check for an integer too.
        QVERIFY(o.value("i").isDouble());
    }

    void integersFromTheFile_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<std::optional<qint64>>("expected");
        QTest::newRow("integer") << QByteArray("42") << std::optional<qint64>(42);
        QTest::newRow("whole real") << QByteArray("42.0") << std::optional<qint64>(42);
        QTest::newRow("fraction") << QByteArray("4.5") << std::optional<qint64>();
        QTest::newRow("1e300") << QByteArray("1e300") << std::optional<qint64>();
        QTest::newRow("-1e300") << QByteArray("-1e300") << std::optional<qint64>();
        // 9.3e18 is above the largest qint64, about 9.22e18, so it must read as absent and not be
        // cast.
        QTest::newRow("2^63 as a real") << QByteArray("9.3e18") << std::optional<qint64>();
        // 2^53+1 is the first whole number a double cannot hold; read through one it would come
        // out as 9007199254740992.
        QTest::newRow("2^53+1 exactly") << QByteArray("9007199254740993") << std::optional<qint64>(9007199254740993LL);
        QTest::newRow("smallest") << QByteArray("-9223372036854775808")
                                  << std::optional<qint64>(std::numeric_limits<qint64>::min());
    }
    void integersFromTheFile()
    {
        QFETCH(QByteArray, json);
        QFETCH(std::optional<qint64>, expected);
        // QFile does not create directories, and no store has run yet in this home to make this
        // one.
        QDir().mkpath(QFileInfo(m_home->preferencesFile()).absolutePath());
        QFile f(m_home->preferencesFile());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("{\"i\": " + json + "}");
        // Closing pushes the buffered text to disk; the store, first created on the next line,
        // could otherwise find an empty file.
        f.close();
        QCOMPARE(Preferences::instance().getInt("i"), expected);
    }

    void largeIntegersSurviveARestart()
    {
        // The same 2^53+1 as in the table, this time through the store's own writing as well as
        // its reading.
        Preferences::instance().setInt("i", 9007199254740993LL);
        Preferences::resetInstance();
        QCOMPARE(Preferences::instance().getInt("i"), std::optional<qint64>(9007199254740993LL));
    }

    void writesAreAtomicAndSignalled()
    {
        Preferences &p = Preferences::instance();
        QSignalSpy spy(&p, &Preferences::changed);
        p.setString("k", "v");
        p.setString("k", "v"); // unchanged: no signal, nothing to write
        QCOMPARE(spy.count(), 1);
        // Written out now, so that the directory listing below sees the finished file.
        QVERIFY(p.flush());
        const QStringList files = QDir(QFileInfo(p.filePath()).absolutePath()).entryList(QDir::Files);
        QCOMPARE(files, QStringList({"preferences.json"})); // no temporary file stays behind
        p.remove("k");
        QCOMPARE(spy.count(), 2);
        QVERIFY(!p.contains("k"));
    }

    void unreadableFileStartsEmpty()
    {
        QDir().mkpath(QFileInfo(m_home->preferencesFile()).absolutePath());
        QFile f(m_home->preferencesFile());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("{ not json");
        f.close();
        QVERIFY(!Preferences::instance().getString("x").has_value());
        // The store stays usable after a broken file, and the next flush replaces the broken
        // content with a readable one.
        Preferences::instance().setString("x", "y");
        QVERIFY(Preferences::instance().flush());
        Preferences::resetInstance();
        QCOMPARE(Preferences::instance().getString("x"), std::optional<QString>("y"));
    }

private:
    std::unique_ptr<test::TestHome> m_home;
};

QTEST_GUILESS_MAIN(TestPreferences)
#include "tst_preferences.moc"
