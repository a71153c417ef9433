/*
 * Checks the app's message tables, the accessors of S that read them, and the locale handling that
 * picks the table. The tables serve as the expected side, while S is read through its properties,
 * its C++ accessors, text() and QML bindings. S and the lookup registry are shared by the whole
 * process, so each case starts from a reset and then loads what it needs. A key or language
 * without a Chinese text falls back to English.
 */
#include <QtTest>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>

#include "generated/intl/message_lookup.h"
#include "generated/intl/messages_all.h"
#include "generated/intl/messages_en.h"
#include "generated/intl/messages_zh.h"
#include "generated/l10n.h"
#include "qml_test.h"

// Links the statically built QML module into this test, so that the probe's "import Orvella" can
// be resolved.
Q_IMPORT_QML_PLUGIN(OrvellaPlugin)

using namespace orv;

namespace {

// Reads the generated table directly, past S and the loaded locale, so it can stand as the
// expected value whatever language is current.
const auto &enTable()
{
    return intl::messages_en::messages().messages();
}
const auto &zhTable()
{
    return intl::messages_zh::messages().messages();
}

// The message keys that have an accessor, read off S's own properties.
QStringList accessorKeys()
{
    // Starting at propertyOffset() leaves out inherited properties such as objectName, which are
    // not message keys.
    const QMetaObject &mo = S::staticMetaObject;
    QStringList keys;
    for (int i = mo.propertyOffset(); i < mo.propertyCount(); ++i)
        keys << QString::fromLatin1(mo.property(i).name());
    return keys;
}

// Reads an accessor by its property name, which is the message key itself: "delete" works here
// although the C++ method is delete_(). A key without an accessor gives an invalid QVariant and so
// an empty string, not an error; such keys have to go through text().
QString read(const QString &key)
{
    return S::of().property(key.toLatin1().constData()).toString();
}

} // namespace

class TestTexts : public orv::test::QmlTest
{
    Q_OBJECT
private slots:
    // Every case starts in a process that has not loaded a language yet.
    void init() { intl::resetLookupState(); }

    void tablesAndAccessorsHoldTheirKeys()
    {
        // The tables differ by one key, AIChat, which only English holds: 276 - 1 = 275. The key
        // comparison below takes it out of the English list first. Adding a message means updating
        // these counts.
        QCOMPARE(enTable().size(), 276);
        QCOMPARE(zhTable().size(), 275);
        QVERIFY(!zhTable().contains("AIChat"));
        QStringList en = enTable().keys();
        QStringList zh = zhTable().keys();
        en.removeOne("AIChat");
        en.sort();
        zh.sort();
        QCOMPARE(zh, en);

        const QStringList accessors = accessorKeys();
        QCOMPARE(accessors.size(), 248);
        // A set drops duplicates, so an equal size proves that no property name occurs twice. With
        // 248 accessors all found among 276 English keys, 28 keys are left that only a table
        // holds.
        QCOMPARE(QSet<QString>(accessors.begin(), accessors.end()).size(), 248);
        for (const QString &key : accessors)
            QVERIFY2(enTable().contains(key), qPrintable(key));
        // Keys differing only in case are separate keys.
        QVERIFY(accessors.contains("Cancel") && accessors.contains("cancel"));
        // Texts only a table holds have no accessor.
        for (const char *tableOnly : {"CFailed", "YDate", "home_message", "stop", "fontStyle"})
            QVERIFY2(!accessors.contains(tableOnly), tableOnly);
    }

    void beforeTheFirstLoadEveryAccessorIsEnglish()
    {
        // Holds only because init() has cleared the locale; an earlier case may have loaded one in
        // the same process.
        QVERIFY(!intl::currentLocale());
        for (const QString &key : accessorKeys())
            QCOMPARE(read(key), enTable().value(key));
        QCOMPARE(S::of().play(), QString("Play"));
    }

    void everyAccessorReadsTheLoadedTable_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::newRow("zh") << "zh";
        QTest::newRow("en") << "en";
    }
    void everyAccessorReadsTheLoadedTable()
    {
        QFETCH(QString, locale);
        S::load(locale);
        const auto &table = locale == "zh" ? zhTable() : enTable();
        // The fallback matters for AIChat under "zh": the Chinese table lacks it, so both sides
        // must come to the English "AI Chat".
        for (const QString &key : accessorKeys())
            QCOMPARE(read(key), table.value(key, enTable().value(key)));
    }

    void textsStandExactly_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("en");
        QTest::addColumn<QString>("zh");
        // The Chinese column is the English fallback here, since the Chinese table has no such
        // key.
        QTest::newRow("no Chinese text") << "AIChat"
                                         << "AI Chat"
                                         << "AI Chat";
        // The blank belongs to the English text, where a value is appended after the colon; the
        // Chinese text ends in a full-width colon without one. QCOMPARE is exact, so a trimmed
        // blank fails.
        QTest::newRow("trailing blank") << "downloadFailed"
                                        << "Download failed: "
                                        << "下载失败：";
        QTest::newRow("Chinese trailing blank") << "downloading"
                                                << "Downloading"
                                                << "下载中 ";
        QTest::newRow("leading blank") << "fileSizeIsLarge"
                                       << " file size is large and the download may take a long time."
                                       << "文件较大，下载可能需要较长时间，建议在 WiFi 环境下进行。";
        QTest::newRow("mixed") << "languageSetting"
                               << "语言Language"
                               << "语言Language";
        QTest::newRow("full-width comma 1") << "SMCache"
                                            << "experimental，Download and cache audio while playing it"
                                            << "试验功能，边下载边播放";
        QTest::newRow("full-width comma 2") << "TapButton"
                                            << "1.Click 'Upload data' button，upload Favorites,Playlists,Listened"
                                            << "1.点击上传数据按钮，会上传收藏、播放列表、最近播放、已听数据";
        QTest::newRow("ellipsis") << "downloading1"
                                  << "Downloading…"
                                  << "正在下载…";
        QTest::newRow("kept typo") << "EnterCode"
                                   << "Enter Verification Vode"
                                   << "输入验证码";
        QTest::newRow("half-width question mark") << "AreReset"
                                                  << "Are you sure to reset?"
                                                  << "您确定要重置吗?";
        QTest::newRow("Cancel") << "Cancel"
                                << "Cancel"
                                << "取消";
        // Unlike AIChat, this key is present in the Chinese table, and its text there is the
        // English word.
        QTest::newRow("stopped answer") << "answerStopped"
                                        << "Stopped"
                                        << "Stopped";
        QTest::newRow("no answer") << "noAnswerReceived"
                                   << "No answer received"
                                   << "未收到回答";
        // Together with the "Cancel" row this shows that two keys differing only in case both
        // resolve, in either language.
        QTest::newRow("cancel") << "cancel"
                                << "Cancel"
                                << "取消";
        QTest::newRow("CurrentLength") << "CurrentLength"
                                       << "Current"
                                       << "当前";
        QTest::newRow("currentVer") << "currentVer"
                                    << "Current"
                                    << "当前";
        QTest::newRow("keyword key") << "delete"
                                     << "Delete"
                                     << "删除";
        QTest::newRow("spaced") << "welcomeAI"
                                << "AI Assistant"
                                << "欢迎使用 AI 助手";
        QTest::newRow("numbers") << "Describe3"
                                 << "3.Please note the phone space capacity, 1204 messages, 32kbps|25G, 128kbps|100G"
                                 << "3.请注意手机空间容量，1204篇信息，32kbps|25G, 128kbps|100G";
        QTest::newRow("same English twice") << "SKbpsE"
                                            << "32kbps--15MB for one hour recording"
                                            << "32kbps，1小时左右录音约15M";
    }
    void textsStandExactly()
    {
        QFETCH(QString, key);
        QFETCH(QString, en);
        QFETCH(QString, zh);
        // Read before any load, so this covers the English default; the same text is expected
        // again after the explicit load of "en" below.
        QCOMPARE(read(key), en);
        S::load("zh");
        QCOMPARE(read(key), zh);
        // The accessor and the lookup by key are separate ways in and must agree on the same text.
        QCOMPARE(S::of().text(key), zh);
        S::load("en");
        QCOMPARE(read(key), en);
        QCOMPARE(S::of().text(key), en);
    }

    void cppAccessorsFollowTheLanguage()
    {
        S::load("zh");
        QCOMPARE(S::of().play(), QString("播放"));
        QCOMPARE(S::of().delete_(), QString("删除"));
        QCOMPARE(S::of().AIChat(), QString("AI Chat"));
        S::load("en");
        QCOMPARE(S::of().play(), QString("Play"));
        QCOMPARE(S::of().delete_(), QString("Delete"));
    }

    void localeForms_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("play");
        QTest::newRow("zh") << "zh"
                            << "zh"
                            << "播放";
        QTest::newRow("zh_CN") << "zh_CN"
                               << "zh_CN"
                               << "播放";
        // A hyphen is turned into an underscore, so both spellings end as the same current locale.
        QTest::newRow("zh-CN") << "zh-CN"
                               << "zh_CN"
                               << "播放";
        // The script part is dropped: "zh-Hans" becomes "zh", and in the next row "zh-Hans-TW"
        // becomes "zh_TW", keeping the region.
        QTest::newRow("zh-Hans") << "zh-Hans"
                                 << "zh"
                                 << "播放";
        QTest::newRow("zh-Hans-TW") << "zh-Hans-TW"
                                    << "zh_TW"
                                    << "播放";
        QTest::newRow("en") << "en"
                            << "en"
                            << "Play";
        QTest::newRow("en_US") << "en_US"
                               << "en_US"
                               << "Play";
        // The region is put in upper case as well: "en-gb" becomes "en_GB", and its texts come
        // from the "en" table.
        QTest::newRow("en-gb") << "en-gb"
                               << "en_GB"
                               << "Play";
        // A language without a table still becomes the current locale; only its texts fall back to
        // English.
        QTest::newRow("fr") << "fr"
                            << "fr"
                            << "Play";
        QTest::newRow("fr_FR") << "fr_FR"
                               << "fr_FR"
                               << "Play";
        QTest::newRow("empty") << ""
                               << ""
                               << "Play";
    }
    void localeForms()
    {
        QFETCH(QString, locale);
        QFETCH(QString, current);
        QFETCH(QString, play);
        // A Chinese table already in the registry must not leak into an unknown language.
        S::load("zh");
        S::load(locale);
        // A locale that was never set turns into "<unset>", which matches no row, so the load must
        // have stored one.
        QCOMPARE(intl::currentLocale().value_or("<unset>"), current);
        QCOMPARE(S::of().play(), play);
    }

    void unknownLanguageRegistersNothing()
    {
        // A false result means that neither the full form nor the bare language has a table, and
        // nothing may be left in the registry.
        QVERIFY(!intl::initializeMessages("fr"));
        QVERIFY(!intl::initializeMessages("fr_FR"));
        QVERIFY(intl::registeredLocales().isEmpty());
        // Loading goes ahead without a table, so S answers in English while the registry stays
        // empty.
        S::load("fr");
        QVERIFY(intl::registeredLocales().isEmpty());
        QCOMPARE(S::of().cancel(), QString("Cancel"));
        QVERIFY(intl::initializeMessages("zh_CN"));
        // The table is registered under the language that owns it, not under the "zh_CN" that was
        // asked for.
        QCOMPARE(intl::registeredLocales(), QStringList{"zh"});
        // The forms run from most to least specific: the name as given, its normalised spelling,
        // then the bare language. Equal forms are merged, so "zh" yields a single entry.
        QCOMPARE(intl::localeForms("zh-cn"), (QStringList{"zh-cn", "zh_CN", "zh"}));
        QCOMPARE(intl::localeForms("zh"), QStringList{"zh"});
    }

    void switchingBackAndForthBuildsNoTableAgain()
    {
        S::load("zh");
        S::load("en");
        // Taken once both languages have been loaded. The five loads below include regional forms,
        // which must reuse the "zh" and "en" tables and leave the count at 2.
        const int built = intl::MessageLookupByLibrary::tablesBuilt();
        QCOMPARE(built, 2);
        const QStringList registry = intl::registeredLocales();
        // Chinese was loaded first, yet "en" comes first: the list does not follow load order.
        QCOMPARE(registry, (QStringList{"en", "zh"}));
        for (const char *locale : {"zh", "en_US", "zh_CN", "en", "zh"})
            S::load(locale);
        QCOMPARE(intl::MessageLookupByLibrary::tablesBuilt(), built);
        QCOMPARE(intl::registeredLocales(), registry);
        QCOMPARE(S::of().Lyrics(), QString("歌词"));
    }

    void loadNotifiesOnlyWhenTheLanguageMoves()
    {
        // init() has left no locale set, so the first load counts as a move.
        QSignalSpy spy(&S::of(), &S::languageChanged);
        S::load("zh");
        QCOMPARE(spy.size(), 1);
        S::load("zh");
        QCOMPARE(spy.size(), 1);
        S::load("en");
        QCOMPARE(spy.size(), 2);
        // The signal follows the locale, not the texts: "en" to "en_US" notifies although both
        // read the same table.
        S::load("en_US");
        QCOMPARE(spy.size(), 3);
    }

    void textReachesKeysWithoutAccessor()
    {
        QCOMPARE(S::of().text("CFailed"), QString("Connection Failed"));
        S::load("zh");
        QCOMPARE(S::of().text("CFailed"), QString("网络异常"));
        QCOMPARE(S::of().text("AIChat"), QString("AI Chat"));
        // A key found in no table comes back as itself, so a caller sees the key instead of an
        // empty text.
        QCOMPARE(S::of().text("noSuchKey"), QString("noSuchKey"));
    }

    void delegateServesEnglishAndChinese()
    {
        const AppLocalizationDelegate delegate;
        QCOMPARE(AppLocalizationDelegate::supportedLocales(), (QStringList{"en", "zh"}));
        // The language part decides, so regional and script forms of a supported language are
        // accepted too.
        for (const char *yes : {"en", "zh", "zh_CN", "en-US", "zh-Hans"})
            QVERIFY2(delegate.isSupported(yes), yes);
        for (const char *no : {"fr", "de_DE", ""})
            QVERIFY2(!delegate.isSupported(no), no);
        QVERIFY(!delegate.shouldReload(AppLocalizationDelegate{}));
        // Comparing addresses shows that load() hands back the one shared S, not a new object; the
        // next check shows that it also switched the language.
        QCOMPARE(&delegate.load("zh"), &S::of());
        QCOMPARE(S::of().home_my(), QString("我的"));
    }

    void qmlSingletonRetranslatesOnSwitch()
    {
        // Loaded before the probe is created, so the bindings' first values are Chinese and the
        // later change to English can be seen.
        S::load("zh");
        // Declared before the component and the probe, so it is destroyed after them; both depend
        // on a living engine.
        const auto engine = newEngine();
        QQmlComponent component(engine.get());
        component.setData(R"(
            import QtQml
            import Orvella
            QtObject {
                property string play: S.play
                property string title: S.AIChat
                property string upper: S.Cancel
                property string lower: S.cancel
                property string del: S.delete
                property string mixed: S.languageSetting
            })",
                          QUrl("qrc:/texts_probe.qml"));
        std::unique_ptr<QObject> probe(component.create());
        // create() returns null when the QML fails to compile or an import is not found;
        // errorString() then gives the reason.
        QVERIFY2(probe, qPrintable(component.errorString()));
        QCOMPARE(probe->property("play").toString(), QString("播放"));
        QCOMPARE(probe->property("title").toString(), QString("AI Chat"));
        QCOMPARE(probe->property("upper").toString(), QString("取消"));
        QCOMPARE(probe->property("lower").toString(), QString("取消"));
        QCOMPARE(probe->property("del").toString(), QString("删除"));

        // The probe is kept, not created again: its new values can only come from bindings that
        // re-evaluate when S notifies the change. A property without a working notify signal would
        // stay Chinese here.
        S::load("en");
        QCOMPARE(probe->property("play").toString(), QString("Play"));
        QCOMPARE(probe->property("upper").toString(), QString("Cancel"));
        QCOMPARE(probe->property("del").toString(), QString("Delete"));
        QCOMPARE(probe->property("mixed").toString(), QString("语言Language"));

        // Switching back shows that the bindings are still live after their first re-evaluation.
        S::load("zh");
        QCOMPARE(probe->property("play").toString(), QString("播放"));
    }
};

QTEST_MAIN(TestTexts)
#include "tst_texts.moc"
