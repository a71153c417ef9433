/*
 * Checks how command lines become options, or a text to print and an exit code. The table tests
 * call AppOptions::parseCommandLine() directly, which needs no window and no second process. The
 * last test runs the built program and compares its exit code and output. The catalog address may
 * also come from an environment variable, which is shared by the whole process, so the tests that
 * depend on it set or clear it themselves.
 */
#include <QtTest>

#include <QProcess>

#include "common/app_options.h"

using namespace orv;

// The command line: the two options, and the lines that print instead of starting.
class TestAppOptions : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The version row expects both values back, as "orvella 9.8.7".
        QCoreApplication::setApplicationName("orvella");
        QCoreApplication::setApplicationVersion("9.8.7");
    }

    void lines_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("exit");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("printed"); // a part of the printed text
        QTest::addColumn<QString>("catalogUrl");
        QTest::newRow("nothing") << QStringList{} << false << 0 << ""
                                 << "";
        QTest::newRow("catalog") << QStringList{"--catalog-url", "http://127.0.0.1:5/"} << false << 0 << ""
                                 << "http://127.0.0.1:5/";
        QTest::newRow("catalog with =") << QStringList{"--catalog-url=http://h"} << false << 0 << ""
                                        << "http://h";
        QTest::newRow("help") << QStringList{"--help"} << true << 0 << "--catalog-url <url>"
                              << "";
        QTest::newRow("short help") << QStringList{"-h"} << true << 0 << "--audio-output <ao>"
                                    << "";
        QTest::newRow("help after an option")
            << QStringList{"--catalog-url", "http://h", "--help"} << true << 0 << "--catalog-url <url>"
            << "http://h";
        QTest::newRow("version") << QStringList{"--version"} << true << 0 << "orvella 9.8.7"
                                 << "";
        // A shortened name is not completed: "--catalog" is unknown even though "--catalog-url"
        // begins with it.
        QTest::newRow("unknown option") << QStringList{"--catalog"} << true << 1 << "Unknown option 'catalog'"
                                        << "";
        QTest::newRow("missing value") << QStringList{"--catalog-url"} << true << 1 << "Missing value"
                                       << "";
    }
    void lines()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, exit);
        QFETCH(int, exitCode);
        QFETCH(QString, printed);
        QFETCH(QString, catalogUrl);
        // An address inherited from the caller's environment would otherwise appear in the rows
        // that give none.
        qunsetenv("ORVELLA_CATALOG_URL");
        // The first entry stands for the program's own name and is not read as an argument.
        const AppOptions::CommandLine line = AppOptions::parseCommandLine(QStringList{"orvella"} + arguments);
        QCOMPARE(line.exit, exit);
        QCOMPARE(line.exitCode, exitCode);
        // Leaving early is not an error in itself: help and version exit with 0, while an unknown
        // option or a missing value exits with 1.
        QCOMPARE(line.isError, exitCode != 0);
        QVERIFY2(line.text.contains(printed), qPrintable(line.text));
        // The options matter only when the program goes on to start.
        if (!exit)
            QCOMPARE(line.options.catalogUrl, catalogUrl);
    }

    void theEnvironmentStandsInForTheLine()
    {
        qputenv("ORVELLA_CATALOG_URL", "http://env");
        // The variable is used when the line has no address; the next check shows that an address
        // on the line wins over it.
        QCOMPARE(AppOptions::parseCommandLine({"orvella"}).options.catalogUrl, QString("http://env"));
        QCOMPARE(AppOptions::parseCommandLine({"orvella", "--catalog-url", "http://line"}).options.catalogUrl,
                 QString("http://line"));
        // The child process below copies this environment, so the variable is removed again.
        qunsetenv("ORVELLA_CATALOG_URL");
    }

    // The real program prints its options and ends, without opening a window.
    void theProgramPrintsItsHelp_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("printed");
        QTest::newRow("help") << "--help" << 0 << "--catalog-url <url>";
        // Names no version, because the real program sets its own and not the one from
        // initTestCase().
        QTest::newRow("version") << "--version" << 0 << "orvella ";
        QTest::newRow("unknown") << "--nonsense" << 1 << "Unknown option 'nonsense'";
    }
    void theProgramPrintsItsHelp()
    {
        QFETCH(QString, argument);
        QFETCH(int, exitCode);
        QFETCH(QString, printed);
        // The program is expected one directory above the test's own.
        const QString exe = QCoreApplication::applicationDirPath() + "/../orvella";
        if (!QFileInfo::exists(exe))
            QSKIP("the program is not built");
        QTemporaryDir home;
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Needs no display, and the home and XDG entries below keep the run away from the user's
        // own files.
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("ORVELLA_AUDIO_OUTPUT", "null");
        env.insert("HOME", home.path());
        env.insert("XDG_CONFIG_HOME", home.path() + "/config");
        env.insert("XDG_DATA_HOME", home.path() + "/data");
        p.setProcessEnvironment(env);
        p.start(exe, {argument});
        QVERIFY(p.waitForStarted());
        // A program that went on to start would keep running, so 15 seconds without an end counts
        // as failure. It is killed and waited for, so that no running process outlives the
        // QProcess object.
        if (!p.waitForFinished(15000)) {
            p.kill();
            p.waitForFinished();
            QFAIL("the program started instead of printing and ending");
        }
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), exitCode);
        // Requested text goes to standard output, error text to standard error, so the exit code
        // decides which one is read.
        const QString out = QString::fromUtf8(exitCode == 0 ? p.readAllStandardOutput() : p.readAllStandardError());
        QVERIFY2(out.contains(printed), qPrintable(out));
    }
};

// A core application is enough, since this process opens no window itself.
QTEST_GUILESS_MAIN(TestAppOptions)
#include "tst_app_options.moc"
