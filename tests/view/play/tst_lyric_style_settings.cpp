/*
 * Checks how lyric style preferences travel between their stored text and a LyricStyle. Reading
 * falls back to defaults for absent or unreadable numbers, and the editor writes sizes, line
 * height and alignments as text that a restarted store must read back the same. Colours are added
 * at load time for a light or a dark theme and are not stored. The tests share the Preferences
 * singleton, so it is reset around each of them and works on a fresh home.
 */
#include <QtTest>

#include "common/pref_keys.h"
#include "platform/files/preferences.h"
#include "test_home.h"
#include "view/play/widgets/lyric_style_editor.h"
#include "view/play/widgets/lyric_style_settings.h"

using namespace orv;

class TestLyricStyleSettings : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        m_home = std::make_unique<test::TestHome>();
        Preferences::resetInstance();
    }
    // Drops the singleton while its home still exists. The next init() replaces m_home, and no
    // instance tied to the old one is left by then.
    void cleanup() { Preferences::resetInstance(); }

    void numbersFallBackWhenUnreadable_data()
    {
        // An invalid QVariant means the key is not written at all, which is a different case from
        // storing a text that cannot be read.
        QTest::addColumn<QVariant>("stored"); // invalid: absent
        QTest::addColumn<double>("expected");
        QTest::newRow("absent") << QVariant() << 18.0;
        QTest::newRow("integer text") << QVariant("18") << 18.0;
        QTest::newRow("decimal text") << QVariant("19.0") << 19.0;
        // Reading does not clamp: 40 comes back as 40.
        QTest::newRow("out of range kept") << QVariant("40") << 40.0;
        QTest::newRow("words") << QVariant("big") << 18.0;
        QTest::newRow("empty") << QVariant("") << 18.0;
        // "nan", "inf" and "-inf" can be parsed as floating-point numbers, so a check for
        // successful parsing is not enough. The value also has to be finite before it may become a
        // font size.
        QTest::newRow("nan") << QVariant("nan") << 18.0;
        QTest::newRow("inf") << QVariant("inf") << 18.0;
        QTest::newRow("-inf") << QVariant("-inf") << 18.0;
    }
    void numbersFallBackWhenUnreadable()
    {
        QFETCH(QVariant, stored);
        QFETCH(double, expected);
        Preferences &p = Preferences::instance();
        // The three sizes get the same text and must give the same result, so a reader that treats
        // one key differently fails.
        for (const QString &key :
             {PrefKey::activeStyleFontSize, PrefKey::textStyleFontSize, PrefKey::translationStyleFontSize}) {
            if (stored.isValid())
                p.setString(key, stored.toString());
        }
        const LyricStyle s = readLyricStyleSettings(p);
        QCOMPARE(s.activeFontSize, expected);
        QCOMPARE(s.textFontSize, expected);
        QCOMPARE(s.translationFontSize, expected);
        // No height was stored in any row, so this is the default.
        QCOMPARE(s.activeLineHeight, 1.5);
    }

    void alignmentsReadAsStored_data()
    {
        QTest::addColumn<QVariant>("line");
        QTest::addColumn<QVariant>("content");
        QTest::addColumn<int>("lineAlign");
        QTest::addColumn<int>("contentAlign");
        using L = LyricStyle::LineTextAlign;
        using C = LyricStyle::ContentAlignment;
        QTest::newRow("absent") << QVariant() << QVariant() << int(L::Left) << int(C::Start);
        QTest::newRow("defaults") << QVariant("TextAlign.left") << QVariant("CrossAxisAlignment.start") << int(L::Left)
                                  << int(C::Start);
        QTest::newRow("center") << QVariant("TextAlign.center") << QVariant("CrossAxisAlignment.center")
                                << int(L::Center) << int(C::Center);
        // An absent key and an unknown text differ. Absent gives Left, while a stored text such as
        // "middle", which matches neither left nor center, ends up as Right.
        QTest::newRow("other texts") << QVariant("middle") << QVariant("") << int(L::Right) << int(C::End);
    }
    void alignmentsReadAsStored()
    {
        QFETCH(QVariant, line);
        QFETCH(QVariant, content);
        QFETCH(int, lineAlign);
        QFETCH(int, contentAlign);
        Preferences &p = Preferences::instance();
        if (line.isValid())
            p.setString(PrefKey::lineTextAlign, line.toString());
        if (content.isValid())
            p.setString(PrefKey::contentAlignment, content.toString());
        const LyricStyle s = readLyricStyleSettings(p);
        QCOMPARE(int(s.lineTextAlign), lineAlign);
        QCOMPARE(int(s.contentAlignment), contentAlign);
    }

    void writersStoreTheTextForms()
    {
        Preferences &p = Preferences::instance();
        LyricStyleEditor editor;
        // The editor gets a default style to begin with, and each call after that writes its own
        // preference.
        editor.start(LyricStyle{});
        // Whole numbers are stored with a decimal, so 19 becomes "19.0".
        editor.setActiveFontSize(19);
        editor.setTextFontSize(36);
        editor.setTranslationFontSize(12.0);
        // The choose calls take an index, not a value: height 1 is stored as "1.5", line alignment
        // 1 as center and content alignment 2 as end.
        editor.chooseHeight(1);
        editor.chooseLineAlign(1);
        editor.chooseContentAlign(2);
        // The values have to be on disk before the reset, since the new instance reads from there
        // and not from the old one's memory.
        QVERIFY(p.flush());
        Preferences::resetInstance(); // read back as the next start would
        Preferences &q = Preferences::instance();
        // Keys are spelled out here instead of using PrefKey, so a changed constant fails the
        // test. Such a change would leave users' saved settings under a name that nobody reads.
        QCOMPARE(q.getString("activeStyleFontSize"), QString("19.0"));
        QCOMPARE(q.getString("textStyleFontSize"), QString("36.0"));
        QCOMPARE(q.getString("translationStyleFontSize"), QString("12.0"));
        QCOMPARE(q.getString("activeStyleHeight"), QString("1.5"));
        QCOMPARE(q.getString("lineTextAlign"), QString("TextAlign.center"));
        QCOMPARE(q.getString("contentAlignment"), QString("CrossAxisAlignment.end"));
        const LyricStyle s = readLyricStyleSettings(q);
        QCOMPARE(s.activeFontSize, 19.0);
        QCOMPARE(s.lineTextAlign, LyricStyle::LineTextAlign::Center);
        QCOMPARE(s.contentAlignment, LyricStyle::ContentAlignment::End);
    }

    void colouringKeepsTheStoredValues()
    {
        Preferences &p = Preferences::instance();
        p.setString(PrefKey::activeStyleFontSize, "22.0");
        // The flag picks the dark theme. Both styles come from the same store, so the sizes must
        // agree and the colours differ.
        const LyricStyle light = loadLyricStyle(p, false);
        const LyricStyle dark = loadLyricStyle(p, true);
        QCOMPARE(light.activeFontSize, 22.0);
        QCOMPARE(dark.activeFontSize, 22.0);
        QVERIFY(light.activeColor != dark.activeColor);
        QCOMPARE(light.activeColor.alphaF(), 1.0f);
        // QColor keeps alpha as an integer, so 0.4 does not come back exactly and is compared
        // within 0.01.
        QVERIFY(qAbs(light.textColor.alphaF() - 0.4f) < 0.01f);
        // Here the translation has a colour of its own, equal to the text colour, unlike the
        // full-screen page's style, which leaves it invalid.
        QCOMPARE(light.translationColor, light.textColor);
        // The active line's translation is as opaque as the line; the selected one's as the selected line.
        QCOMPARE(light.activeTranslationColor, light.activeColor);
        QCOMPARE(light.selectedTranslationColor, light.selectedColor);
        QCOMPARE(dark.activeTranslationColor, dark.activeColor);
        // Drawing never writes: the store still holds only what was put there.
        QCOMPARE(p.getString("textStyleFontSize"), std::nullopt);
    }

private:
    std::unique_ptr<test::TestHome> m_home;
};

// These tests open no window, so a plain core application is enough and no display is needed.
QTEST_GUILESS_MAIN(TestLyricStyleSettings)
#include "tst_lyric_style_settings.moc"
