/*
 * Checks the typed preference helpers in both directions: the raw store writes a text and a helper
 * reads it, or a helper writes and the raw store shows the literal text. Tests start from a new
 * home and a fresh Preferences instance, so nothing stored by one is seen by the next. The last
 * test covers the functions that build key names from a language or a Bible version.
 */
#include <QtTest>

#include "common/pref_keys.h"
#include "db_helpers/app_preferences.h"
#include "db_helpers/message_lang.h"
#include "platform/files/preferences.h"
#include "test_home.h"

using namespace orv;

// The typed readers against the texts a preferences file holds, written as users' files hold
// them (the store's own API, literal keys).
class TestAppPreferences : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QCoreApplication::setApplicationName("orvella"); }
    void init()
    {
        // Dropped first, so that values held by an instance from the previous test are not read in
        // this one.
        Preferences::resetInstance();
        m_home = std::make_unique<test::TestHome>();
    }
    void cleanup() { Preferences::resetInstance(); }

    void switches_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("stored"); // invalid: absent
        QTest::addColumn<bool>("on");
        // Both switches go through the same five rows, so they are held to the same reading rules.
        for (const char *key : {"cache", "noteListen"}) {
            const QString k = QString::fromLatin1(key);
            QTest::addRow("%s open", key) << k << QVariant("open") << true;
            QTest::addRow("%s close", key) << k << QVariant("close") << false;
            QTest::addRow("%s absent", key) << k << QVariant() << false;
            // The comparison is exact: a capital letter is enough to make the switch read as off.
            QTest::addRow("%s other text", key) << k << QVariant("Open") << false;
            // A stored boolean is not the text "open", so even true reads as off.
            QTest::addRow("%s a boolean", key) << k << QVariant(true) << false;
        }
    }
    void switches()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, stored);
        QFETCH(bool, on);
        Preferences &p = Preferences::instance();
        // The type of the stored value picks the setter. An invalid value writes nothing, which
        // leaves the key absent.
        if (stored.typeId() == QMetaType::Bool)
            p.setBool(key, stored.toBool());
        else if (stored.isValid())
            p.setString(key, stored.toString());
        const bool read = key == QLatin1String("cache") ? cachingOn() : noteListenOn();
        QCOMPARE(read, on);
    }

    // The switches get opposite values and then trade them, so a setter that wrote the other one's
    // key, or a fixed text, would show.
    void switchesWriteTheirTexts()
    {
        Preferences &p = Preferences::instance();
        setCachingOn(true);
        setNoteListenOn(false);
        QCOMPARE(p.getString("cache"), std::optional<QString>("open"));
        QCOMPARE(p.getString("noteListen"), std::optional<QString>("close"));
        setCachingOn(false);
        setNoteListenOn(true);
        QCOMPARE(p.getString("cache"), std::optional<QString>("close"));
        QCOMPARE(p.getString("noteListen"), std::optional<QString>("open"));
        QVERIFY(cachingOn() == false && noteListenOn() == true);
    }

    void messageSourceAndLanguage_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("lang");
        QTest::newRow("absent") << QVariant() << "zh";
        QTest::newRow("32k") << QVariant("32k") << "zh";
        QTest::newRow("128k") << QVariant("128k") << "zh";
        QTest::newRow("32ke") << QVariant("32ke") << "en";
    }
    void messageSourceAndLanguage()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, lang);
        if (stored.isValid())
            Preferences::instance().setString("source", stored.toString());
        // An invalid QVariant converts to an empty string, so the absent row also expects an empty
        // source. The language still comes out as "zh" there.
        QCOMPARE(messageSource(), stored.toString());
        QCOMPARE(currentMessageLangNow(), lang);
        // Overwrites whatever the row stored, and for the absent row creates the key.
        setMessageSource("32ke");
        QCOMPARE(Preferences::instance().getString("source"), std::optional<QString>("32ke"));
    }

    // Each language and version has its own keys; anything else is the Chinese one's.
    void keysByLanguageAndVersion()
    {
        QCOMPARE(PrefKey::messageUrl("en"), QString("message_en_url"));
        QCOMPARE(PrefKey::messageUrl("zh"), QString("message_zh_url"));
        QCOMPARE(PrefKey::messageUrl("fr"), QString("message_zh_url"));
        QCOMPARE(PrefKey::messageVer("en"), QString("message_en_ver"));
        QCOMPARE(PrefKey::messageVer(""), QString("message_zh_ver"));
        QCOMPARE(PrefKey::messageInstalledVer("en"), QString("message_en_installed_ver"));
        QCOMPARE(PrefKey::messageInstalledVer("zh"), QString("message_zh_installed_ver"));
        QCOMPARE(PrefKey::bibleUrl("kjv"), QString("kjvBibleUrl"));
        QCOMPARE(PrefKey::bibleUrl("ckjv"), QString("ckjvBibleUrl"));
        // Versions are matched by case: "KJV" is not "kjv" and falls to the other version's key,
        // as "x" does below.
        QCOMPARE(PrefKey::bibleUrl("KJV"), QString("ckjvBibleUrl"));
        QCOMPARE(PrefKey::bibleVer("kjv"), QString("kjvBibleVer"));
        QCOMPARE(PrefKey::bibleVer("x"), QString("ckjvBibleVer"));
        QCOMPARE(PrefKey::bibleLastBook("kjv"), QString("bible_last_book_kjv"));
        QCOMPARE(PrefKey::bibleLastChapter("ckjv"), QString("bible_last_chapter_ckjv"));
    }

private:
    // Replaced by init() for each test.
    std::unique_ptr<test::TestHome> m_home;
};

QTEST_GUILESS_MAIN(TestAppPreferences)
#include "tst_app_preferences.moc"
