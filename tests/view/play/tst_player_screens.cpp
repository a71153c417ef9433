/*
 * Tests the state behind the full player screens: tab labels, the lyric style and its editor, the
 * Browse tab's choice of text and the Sheet tab's conversion of markdown. Preferences and the
 * loaded language are global, so each test gets a new home and a reset store, and cleanup resets
 * the store again and returns to English. A style edit goes two ways, by signal to the open screen
 * and as text into Preferences, where a screen built later finds it. The sheet tests follow
 * untrusted markup through both the conversion and the document class, and check which addresses
 * are left.
 */
#include <QtTest>

#include "audio_helpers/page_manager.h"
#include "common/item_keys.h"
#include "generated/l10n.h"
#include "platform/files/preferences.h"
#include "platform/views/time_format.h"
#include "playback_fixture.h"
#include "test_home.h"
#include "view/play/widgets/browse_tab_state.h"
#include "view/play/widgets/lyric_style_editor.h"
#include "view/play/widgets/player_screen_state.h"
#include "view/play/widgets/sheet_document.h"
#include "view/play/widgets/sheet_tab_state.h"

using namespace orv;

namespace {
// The rich text's tags without the text between them: where a resource could be named. HTML in
// a sheet is shown as its characters, so an address may well stand in the text.
QString markupOf(const QString &html)
{
    // Replaces each run between a closing and an opening bracket: <p>file:x</p> becomes <p></p>,
    // while an address inside an attribute stays and can be searched for. The pattern is static,
    // so it is compiled once.
    static const QRegularExpression text(QStringLiteral(">[^<]*<"));
    return QString(html).replace(text, QStringLiteral("><"));
}
} // namespace
using orv::test::runSync;

class TestPlayerScreens : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        // The home is replaced before the store is reset, so the next Preferences instance is
        // created with the new home in place.
        m_home = std::make_unique<test::TestHome>();
        Preferences::resetInstance();
    }
    void cleanup()
    {
        Preferences::resetInstance();
        // tabLabels loads other languages, and without this line a later test would start with the
        // last one loaded.
        S::load("en");
    }

    void tabLabels_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QStringList>("labels");
        using K = PlayerScreenState::Kind;
        QTest::newRow("message en") << int(K::Message) << "en" << QStringList{"Playing", "AudioBook", "Browse"};
        QTest::newRow("message zh") << int(K::Message) << "zh" << QStringList{"播放", "跟读", "文本"};
        QTest::newRow("hymn en") << int(K::Hymn) << "en" << QStringList{"Playing", "Lyrics", "Sheet"};
        QTest::newRow("hymn zh") << int(K::Hymn) << "zh" << QStringList{"播放", "歌词", "歌谱"};
    }
    void tabLabels()
    {
        QFETCH(int, kind);
        QFETCH(QString, locale);
        QFETCH(QStringList, labels);
        PlayerScreenState m;
        m.setKind(PlayerScreenState::Kind(kind));
        // The kind is set before the spy is attached, so the signals counted are those of the
        // language load alone.
        QSignalSpy spy(&m, &PlayerScreenState::tabLabelsChanged);
        S::load(locale);
        QCOMPARE(m.tabLabels(), labels);
        // English is already loaded, so loading it again need not announce a change and only the
        // other rows ask for a signal.
        if (locale != "en")
            QVERIFY(spy.size() >= 1); // a language switch reaches the open screen
    }

    void timeLabels()
    {
        QCOMPARE(formatClockTime(0), QString("0:00"));
        QCOMPARE(formatClockTime(125700), QString("2:05"));
        QCOMPARE(formatClockTime(3723000), QString("1:02:03"));
    }

    void screenLoadsTheStoredStyle()
    {
        Preferences &p = Preferences::instance();
        // The values go in before the screen state is built, because it is expected to have them
        // without any call to load.
        p.setString("activeStyleFontSize", "22.0");
        // Some number parsers accept "nan" as a valid value. It must not reach the layout, so the
        // line height falls back to 1.5.
        p.setString("activeStyleHeight", "nan");
        p.setString("lineTextAlign", "TextAlign.center");
        PlayerScreenState m;
        const LyricStyle s = m.lyricStyle();
        QCOMPARE(s.activeFontSize, 22.0);
        QCOMPARE(s.activeLineHeight, 1.5);
        QCOMPARE(s.lineTextAlign, LyricStyle::LineTextAlign::Center);
        QVERIFY(s.activeColor.isValid());

        // The theme changes the colours only.
        m.setOnPrimaryContainer(QColor(10, 20, 30));
        // The colour is given by the theme at run time, and the stored size of 22 must survive the
        // change.
        QCOMPARE(m.lyricStyle().activeColor, QColor(10, 20, 30));
        QCOMPARE(m.lyricStyle().activeFontSize, 22.0);
        QCOMPARE(p.getString("textStyleFontSize"), std::nullopt); // nothing written back
    }

    void editorChangesTheScreenAtOnceAndStores()
    {
        PlayerScreenState screen;
        LyricStyleEditor editor;
        // The link is made by the owner of the two objects; the editor does not know the screen.
        connect(&editor, &LyricStyleEditor::styleEdited, &screen, &PlayerScreenState::applyEditedStyle);
        editor.start(screen.lyricStyle());
        // These are the defaults of an empty store: size 18, the second height choice and the
        // first choice for both alignments.
        QCOMPARE(editor.activeFontSize(), 18.0);
        QCOMPARE(editor.heightIndex(), 1);
        QCOMPARE(editor.lineAlignIndex(), 0);
        QCOMPARE(editor.contentAlignIndex(), 0);

        Preferences &p = Preferences::instance();
        QStringList written;
        QObject scope; // the store outlives this function; what it tells must not
        // Only the one key is recorded, so other keys stored along with it would not disturb the
        // comparison.
        connect(&p, &Preferences::changed, &scope, [&](const QString &key) {
            if (key == "activeStyleFontSize")
                written << *p.getString(key);
        });
        for (double v : {19.0, 20.0, 21.0, 22.0}) // a drag from 18 to 22
            editor.setActiveFontSize(v);
        // Each step of the drag is stored, not just the last, and whole sizes are written with one
        // decimal.
        QCOMPARE(written, (QStringList{"19.0", "20.0", "21.0", "22.0"}));
        QCOMPARE(screen.lyricStyle().activeFontSize, 22.0);

        // The choices are indexes into fixed lists: line alignment 1 is center, content alignment
        // 2 is end and height 2 is 2.0. The store holds names and decimals instead of indexes.
        editor.chooseLineAlign(1);
        editor.chooseContentAlign(2);
        editor.chooseHeight(2);
        editor.setTranslationFontSize(30);
        QCOMPARE(p.getString("lineTextAlign"), QString("TextAlign.center"));
        QCOMPARE(p.getString("contentAlignment"), QString("CrossAxisAlignment.end"));
        QCOMPARE(p.getString("activeStyleHeight"), QString("2.0"));
        QCOMPARE(p.getString("translationStyleFontSize"), QString("30.0"));
        QCOMPARE(screen.lyricStyle().lineTextAlign, LyricStyle::LineTextAlign::Center);
        QCOMPARE(screen.lyricStyle().contentAlignment, LyricStyle::ContentAlignment::End);
        QCOMPARE(screen.lyricStyle().activeLineHeight, 2.0);

        // A second start does not reset the dialog's own style.
        editor.start(LyricStyle{});
        QCOMPARE(editor.activeFontSize(), 22.0);
        // The other player opens with what was stored.
        PlayerScreenState other;
        // Both kinds of player read the same keys, so what was edited on a message screen also
        // applies to hymns.
        other.setKind(PlayerScreenState::Kind::Hymn);
        QCOMPARE(other.lyricStyle().translationFontSize, 30.0);
        QCOMPARE(other.lyricStyle().activeFontSize, 22.0);
    }

    void browseHint_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("hint");
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("key");
        // Text can be read only when the item is a message and has a number. Each row that misses
        // one of the two shows the hint and has an empty language and key.
        QTest::newRow("hymn") << "hymn"
                              << "12" << true << ""
                              << "";
        // A number alone is not enough: the chapter has one, but its category is not a message.
        QTest::newRow("bible chapter") << "bible"
                                       << "3" << true << ""
                                       << "";
        QTest::newRow("nothing playing") << ""
                                         << "" << true << ""
                                         << "";
        QTest::newRow("message without number") << "message-zh"
                                                << "" << true << ""
                                                << "";
        QTest::newRow("message-zh") << "message-zh"
                                    << "S-1001" << false << "zh"
                                    << "S-1001|zh";
        QTest::newRow("message-en") << "message-en"
                                    << "S-1001" << false << "en"
                                    << "S-1001|en";
        // A plain "message" category names no language and is treated as Chinese. The key joins
        // number and language, so the same number in two languages gives two keys.
        QTest::newRow("older message") << "message"
                                       << "S-0101" << false << "zh"
                                       << "S-0101|zh";
    }
    void browseHint()
    {
        QFETCH(QString, category);
        QFETCH(QString, number);
        QFETCH(bool, hint);
        QFETCH(QString, lang);
        QFETCH(QString, key);
        test::PlaybackFixture f;
        // The empty category stands for nothing playing, so no item is loaded and the tab is read
        // in its initial state.
        if (!category.isEmpty()) {
            QVariantMap item = f.toneItem(1, 5, category);
            item.insert(ItemKey::number, number);
            runSync(f.hub->loadPlaylistAndSet({item}, 0));
            QVERIFY(test::waitUntil([&] { return f.hub->hasCurrentSong(); }));
        }
        BrowseTabState m;
        QCOMPARE(m.showHint(), hint);
        // The hint text is filled in for all rows; showHint() alone tells whether it applies.
        QCOMPARE(m.hint(), QString("播放一篇讲道后可在此阅读全文"));
        QCOMPARE(m.lang(), lang);
        QCOMPARE(m.readerKey(), key);
        QCOMPARE(m.dateCode(), hint ? QString() : number);
        QCOMPARE(m.fontSize(), 18.0);
        m.setStyleFontSize(24);
        QCOMPARE(m.fontSize(), 24.0);
        // The key identifies the text being read. If it took in the size, a size change would look
        // like a new text.
        QCOMPARE(m.readerKey(), key); // a new size keeps the view
    }

    void sheetPlaceholderAndLastSheet()
    {
        test::PlaybackFixture f;
        SheetTabState m;
        // Each call queues the same tone with another sheet, so the tab has to follow the sheet
        // text and cannot rely on the tone being a different one.
        const auto play = [&f](const QString &sheet) {
            QVariantMap item = f.toneItem(1, 5);
            item.insert(ItemKey::hymnPic, sheet);
            runSync(f.hub->loadPlaylistAndSet({item}, 0));
        };
        QVERIFY(m.showPlaceholder());
        play("To be edited, welcome to join us");
        // The placeholder was already showing, so waiting for it would prove nothing. The wait is
        // for the song instead.
        QVERIFY(test::waitUntil([&] { return f.hub->hasCurrentSong(); }));
        QVERIFY(m.showPlaceholder());
        play("# Amazing grace\n\nHow **sweet** the sound");
        QVERIFY(test::waitUntil([&] { return !m.showPlaceholder(); }));
        QVERIFY(m.html().contains("Amazing grace"));
        runSync(f.hub->stop()); // playback stopped: the last sheet stays
        QVERIFY(test::waitUntil([&] { return !f.hub->hasCurrentSong(); }));
        QVERIFY(m.sheetText().startsWith("# Amazing"));
        // A current item without a sheet clears the old one, whereas a stop with no item leaves it
        // in place.
        play(QString());
        QVERIFY(test::waitUntil([&] { return m.showPlaceholder(); }));
    }

    void sheetMarkdown()
    {
        // Mixes what must come through (table, strike-through, web link, web picture) with
        // pictures from local and built-in addresses and a raw HTML tag.
        const QString md = "Verse\n\n| a | b |\n|---|---|\n| 1 | 2 |\n\n"
                           "[site](https://example.org) ~~old~~\n\n"
                           "![web](https://example.org/score.png)\n\n"
                           "![local](file:///etc/passwd)\n\n"
                           "![res](qrc:/Orvella/x.png)\n\n"
                           "<img src=\"data:image/png;base64,AAAA\">";
        const QString html = SheetTabState::markdownToHtml(md, 20, 1.5);
        QVERIFY(html.contains("<table")); // GitHub tables
        QVERIFY(html.contains("line-through")); // strike-through
        QVERIFY(html.contains("href=\"https://example.org\""));
        QVERIFY(html.contains("https://example.org/score.png"));
        // Searched for in the whole output: these came from markdown images, whose addresses are
        // not repeated as visible text.
        QVERIFY(!html.contains("file:"));
        QVERIFY(!html.contains("qrc:"));
        // Raw HTML is shown as its characters, so "data:image" may stand in the text. Only the
        // tags are searched.
        QVERIFY(!markupOf(html).contains("data:image"));
        // 1.5 × the size of 20, in pixels: not a share of the font's own line spacing.
        QVERIFY2(html.contains("line-height:30; -qt-line-height-type: fixed"), qPrintable(html));
    }

    // Raw HTML in a sheet reaches no local resource: not in the rich text the view gets, not
    // while the sheet is converted.
    void sheetLoadsNothingButTheWeb_data()
    {
        QTest::addColumn<QString>("markup");
        QTest::addColumn<bool>("webKept"); // a web address in the same place reaches the view
        // The address under test replaces %1, so each row runs once with a local file and once
        // with a web address.
        QTest::newRow("cell background") << "<table><tr><td background=\"%1\">x</td></tr></table>" << true;
        QTest::newRow("table background") << "<table background=\"%1\"><tr><td>x</td></tr></table>" << true;
        // False means that a web address is not required to survive in this place; the test then
        // makes no claim about it either way.
        QTest::newRow("paragraph background") << "<p style=\"background-image: url(%1)\">x</p>" << false;
        QTest::newRow("span background") << "a <span style=\"background-image: url(%1)\">x</span>" << false;
        QTest::newRow("image tag") << "<img src=\"%1\">" << false;
        QTest::newRow("markdown image") << "![x](%1)" << true;
    }
    void sheetLoadsNothingButTheWeb()
    {
        QFETCH(QString, markup);
        QFETCH(bool, webKept);
        // A real picture, so that a document that loads local files would find it.
        const QString png = QDir(m_home->root()).filePath("bg.png");
        QImage img(4, 4, QImage::Format_RGB32);
        img.fill(Qt::red);
        QVERIFY(img.save(png));
        const QString local = QUrl::fromLocalFile(png).toString();
        const QString html = SheetTabState::markdownToHtml("Sheet\n\n" + markup.arg(local), 18, 1.5);
        // Tags only, since a row whose markup is shown as text may print the file name to the
        // reader.
        QVERIFY2(!markupOf(html).contains("bg.png"), qPrintable(html));
        QVERIFY(html.contains("Sheet"));

        SheetDocument doc;
        // The raw markup goes in without the conversion, so this checks that the document refuses
        // the file by itself. The picture exists, so an invalid result is a refusal and not a
        // missing file.
        doc.setHtml(markup.arg(local));
        QVERIFY(!doc.resource(QTextDocument::ImageResource, QUrl(local)).isValid());
        QVERIFY(!doc.resource(QTextDocument::ImageResource, QUrl("qrc:/qt-project.org/qmldir")).isValid());

        // The same markup with a web address keeps it: the view loads those.
        const QString web = SheetTabState::markdownToHtml(markup.arg("https://example.org/bg.png"), 18, 1.5);
        if (webKept)
            QVERIFY2(web.contains("https://example.org/bg.png"), qPrintable(web));
    }

    // Found by fuzzing: a background taken off a fragment while the block's fragments were
    // walked split them under the walk (a read of freed memory).
    void sheetBackgroundNextToOtherInlineText()
    {
        // The literal is split after \xa6 because a hex escape takes in all hex digits that
        // follow, and the b of "ble" would become part of it.
        const QByteArray sheet(
            "#~A  a</tr></t\xa6"
            "ble>\x0a"
            "<p style=\"background-image:url(data:ng;base64,AAAimage/png;base64,AAAA)\">p</p><i - |\x1e"
            "");
        // The lone byte \xa6 is not valid UTF-8, so fromUtf8 puts a replacement character there
        // and the conversion gets a proper string.
        const QString html = SheetTabState::markdownToHtml(QString::fromUtf8(sheet), 18, 1.5);
        // Getting here shows that the walk over the fragments ended; the tags must also have lost
        // the background's address.
        QVERIFY(!markupOf(html).contains("data:"));
        QVERIFY(html.contains("a"));
    }

private:
    // Assigned anew by each init(), so a test's home stays in place through its cleanup().
    std::unique_ptr<test::TestHome> m_home;
};

// The macro supplies main(), and the moc include below serves the Q_OBJECT class defined in this
// .cpp.
QTEST_MAIN(TestPlayerScreens)
#include "tst_player_screens.moc"
