#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickTextDocument>
#include <QQuickWindow>
#include <QWheelEvent>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

#include "common/service_locator.h"
#include "audio_helpers/page_manager.h"
#include "bloc/app_config/app_config_cubit.h"
#include "app/app_theme.h"
#include "features/read/data/annotation_dao.h"
#include "features/read/data/read_db_paths.h"
#include "features/read/data/sermon_db_service.h"
#include "features/read/data/user_annotation_db.h"
#include "features/read/sermon/sermon_library_state.h"
#include "features/read/sermon/sermon_reader_state.h"
#include "features/read/sermon/sermon_search_state.h"
#include "platform/files/preferences.h"
#include "platform/sql/sqlite_db.h"
#include "line_pitch.h"
#include "playback_fixture.h"
#include "qml_test.h"
#include "read_fixture.h"
#include "test_home.h"

Q_IMPORT_QML_PLUGIN(OrvellaPlugin)

using namespace orv;
using namespace orv::test;
namespace rf = orv::test::read_fixture;

namespace {

QStringList generatedBlocks(int n)
{
    QStringList out;
    for (int i = 1; i <= n; ++i)
        out << QStringLiteral("第%1段：神的恩典够我们用，因为祂的能力在人的软弱上显得完全。").arg(i);
    return out;
}

void installSermons(const QString &lang, const QList<rf::SermonRow> &rows)
{
    Preferences::instance().setString("message_zh_url", "http://127.0.0.1:9/message-zh.db");
    if (lang == "en")
        Preferences::instance().setString("message_en_url", "http://127.0.0.1:9/message-en.db");
    rf::MessageDb db;
    db.sermons = rows;
    rf::writeMessageDatabase(ReadDbPaths::sermonFile(lang), db, rf::Tokenizer::Trigram);
}

std::optional<qint64> savedBlock(const QString &lang, const QString &code)
{
    return runSync(AnnotationDao::getSermonLastBlock(lang, code));
}

qint64 savedAt(const QString &code)
{
    auto db = runSync(UserAnnotationDb::instance());
    const SqlRows rows = runSync(db->query("SELECT last_read_at FROM reading_history WHERE date_code = ?", {code}));
    return rows.isEmpty() ? -1 : rows.first().value("last_read_at").toLongLong();
}

} // namespace

// The sermon reading screens on a real window (offscreen) against real content and user
// databases; any QML warning fails a case.
class TestSermonQml : public QmlTest
{
    Q_OBJECT
    std::unique_ptr<PlaybackFixture> m_fixture;

    QQuickItem *load(const QString &file, const QVariantMap &props = {}, QSize size = {420, 720})
    {
        return show(file, props, size);
    }
    // The block row whose top is nearest below the list's top, as the reader shows it.
    static int rowAtTop(QQuickItem *list)
    {
        int row = -1;
        QMetaObject::invokeMethod(list, "indexAt", Q_RETURN_ARG(int, row), Q_ARG(qreal, list->width() / 2),
                                  Q_ARG(qreal, list->property("contentY").toReal() + list->height() * 0.1 + 8));
        return row;
    }
    // The block the reader saves: the row 40 below the viewport's top.
    static int topBlockOf(QQuickItem *list, SermonReaderState *st)
    {
        int row = -1;
        QMetaObject::invokeMethod(list, "indexAt", Q_RETURN_ARG(int, row), Q_ARG(qreal, list->width() / 2),
                                  Q_ARG(qreal, list->property("contentY").toReal() + 40));
        return st->blocks()->blockNumberAt(row);
    }
    // The reader's own scrolling: the text dragged up by `dy` and let go; true once the list
    // has come to rest.
    bool dragUp(QQuickItem *list, int dy)
    {
        QPointF at = list->mapToScene(QPointF(list->width() / 2, list->height() * 0.8));
        QTest::mousePress(window(), Qt::LeftButton, {}, at.toPoint());
        for (int i = 0; i < 20; ++i) {
            at.ry() -= dy / 20.0;
            QTest::mouseMove(window(), at.toPoint());
        }
        QTest::mouseRelease(window(), Qt::LeftButton, {}, at.toPoint());
        return QTest::qWaitFor([list] { return !list->property("moving").toBool(); }, 10000);
    }
    // The reader's own scrolling by `clicks` steps of a mouse wheel, towards the end; true once
    // the list has come to rest.
    bool turnWheel(QQuickItem *list, int clicks)
    {
        const QPointF at = list->mapToScene(QPointF(list->width() / 2, list->height() / 2));
        for (int i = 0; i < clicks; ++i) {
            QWheelEvent wheel(at, window()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(window(), &wheel);
        }
        return QTest::qWaitFor([list] { return !list->property("moving").toBool(); }, 10000);
    }
    // The sermon reader page of Chinese, opened as from the reading home (at the sermon and
    // block last read), with its view's restore done.
    SermonReaderState *openReaderPage()
    {
        QQuickItem *page = load("src/features/read/sermon/SermonReaderPage.qml", {{"lang", "zh"}});
        if (!page || !QTest::qWaitForWindowExposed(window()))
            return nullptr;
        QQuickItem *view = nullptr;
        const auto viewShown = [&] {
            view = page->property("readerView").value<QQuickItem *>();
            return view != nullptr;
        };
        if (!QTest::qWaitFor(viewShown, 10000))
            return nullptr;
        auto *st = view->property("readerState").value<SermonReaderState *>();
        if (!st || !QTest::qWaitFor([st] { return st->restoreDone(); }, 10000))
            return nullptr;
        return st;
    }

private slots:
    void initTestCase() { recordWarnings(); }
    void cleanupTestCase() { stopRecording(); }
    void init()
    {
        SermonDbService::registerIn(getIt());
        m_home = std::make_unique<TestHome>();
        Preferences::resetInstance();
        warnings().clear();
    }
    void cleanup()
    {
        closeShown();
        runSync(getIt().get<SermonDbService>().close()); // while the fixture's registry still holds it
        m_fixture.reset();
        runSync(SqliteDatabase::closeAll());
        checkNoWarnings();
    }

    void theRestoreReachesTheSavedBlockAndEachPauseSaves()
    {
        installSermons("zh",
                       {rf::SermonRow{1, "20010101", "长篇", "2001年1月1日", "010101", "山城", generatedBlocks(3000)}});
        runSync(AnnotationDao::upsertSermonHistory("zh", "20010101", 2500));
        const qint64 before = savedAt("20010101");
        QQuickItem *view = load("src/features/read/sermon/SermonReaderView.qml", {{"dateCode", "20010101"}});
        QVERIFY(view);
        auto *st = view->property("readerState").value<SermonReaderState *>();
        QTRY_VERIFY_WITH_TIMEOUT(st->restoreDone(), 10000);
        QQuickItem *list = find("sermonBlockList");
        QCOMPARE(st->blocks()->blockNumberAt(rowAtTop(list)), 2500);
        QCOMPARE(savedAt("20010101"), before); // nothing written while restoring
        QVERIFY(st->blocks()->builtCount() < 40); // rows on the way were never built

        // A pause after the reader's own scroll writes the block then at the top.
        QVERIFY(QTest::qWaitForWindowExposed(window()));
        QVERIFY(dragUp(list, 300));
        const int first = topBlockOf(list, st);
        QVERIFY2(first > 2500, qPrintable(QString::number(first)));
        QTRY_COMPARE(savedBlock("zh", "20010101"), std::optional<qint64>(first));

        // The wheel is the reader's own scrolling too.
        QVERIFY(turnWheel(list, 3));
        const int wheeled = topBlockOf(list, st);
        QVERIFY2(wheeled > first, qPrintable(QString::number(wheeled)));
        QTRY_COMPARE(savedBlock("zh", "20010101"), std::optional<qint64>(wheeled));

        // Leaving right after a scroll keeps the block then at the top.
        QVERIFY(dragUp(list, 300));
        const int second = topBlockOf(list, st);
        QVERIFY2(second > wheeled, qPrintable(QString::number(second)));
        closeShown();
        QTRY_COMPARE(savedBlock("zh", "20010101"), std::optional<qint64>(second));
    }

    // A new download address for the open library (a file of another name, not downloaded yet)
    // leaves the library open: the reader page moves on to another sermon without the page's
    // failure "讲道库尚未下载…", and a search from the reader still reads the file it shows.
    void aNewAddressKeepsTheOpenLibrary()
    {
        installSermons("zh", {rf::SermonRow{1, "20010101", "第一篇", "", "010101", "", {"第一段", "恩典够我们用"}},
                              rf::SermonRow{2, "20020202", "第二篇", "", "020202", "", {"另一段"}}});
        SermonReaderState *st = openReaderPage();
        QVERIFY(st);
        QCOMPARE(st->status(), SermonReaderState::Status::Shown);
        Preferences::instance().setString("message_zh_url", "http://127.0.0.1:9/message-zh-2.db");
        QObject *ps = m_shown->property("pageState").value<QObject *>();
        QSignalSpy loaded(ps, SIGNAL(loaded()));
        // As the library's choice does.
        QVERIFY(QMetaObject::invokeMethod(ps, "openTarget", Q_ARG(QString, "20010101"), Q_ARG(int, -1)));
        QTRY_VERIFY_WITH_TIMEOUT(!loaded.isEmpty(), 10000);
        QCOMPARE(ps->property("errorText").toString(), QString());
        QCOMPARE(ps->property("sermonDateCode").toString(), QString("20010101"));

        QVERIFY(load("src/features/read/sermon/SermonSearchPage.qml", {{"lang", "zh"}, {"dateCode", "20010101"}}));
        auto *ss = qvariant_cast<SermonSearchState *>(m_shown->property("searchState"));
        ss->allTab()->searchNow("恩典够我");
        QTRY_VERIFY(find("sermonHit:0") && find("sermonHit:0")->isVisible());
        QCOMPARE(ss->allTab()->errorText(), QString());
    }

    // A target whose row is laid out at once is reached by one animated scroll, a distant one
    // by a jump and a short animated settle; either way it ends a tenth of the free height
    // below the top, and nothing is written before the restore is done.
    void theRestoreScrollsToItsTargetAnimated_data()
    {
        QTest::addColumn<int>("target");
        QTest::newRow("near, laid out at once") << 4;
        QTest::newRow("distant, after a jump") << 180;
    }
    void theRestoreScrollsToItsTargetAnimated()
    {
        QFETCH(int, target);
        installSermons("zh", {rf::SermonRow{1, "20010101", "长篇", "", "010101", "", generatedBlocks(200)}});
        runSync(AnnotationDao::upsertSermonHistory("zh", "20010101", target));
        const qint64 before = savedAt("20010101");
        QQuickItem *view = load("src/features/read/sermon/SermonReaderView.qml", {{"dateCode", "20010101"}});
        auto *st = view->property("readerState").value<SermonReaderState *>();
        QTRY_VERIFY(st->status() == SermonReaderState::Status::Shown);
        QQuickItem *list = find("sermonBlockList");
        QSignalSpy moves(list, SIGNAL(contentYChanged()));
        QSignalSpy landed(st, &SermonReaderState::restoreLanded);
        QTRY_COMPARE(landed.count(), 1);
        QVERIFY(!st->restoreDone());
        QVERIFY2(moves.count() > 3, "the last scroll moved in steps"); // a bare jump moves once or twice
        QCOMPARE(st->blocks()->blockNumberAt(rowAtTop(list)), target);
        QTRY_VERIFY(st->restoreDone());
        QCOMPARE(savedAt("20010101"), before);
    }

    void aSegmentTapShowsTheBarAndACancelHidesIt()
    {
        installSermons("zh", {rf::SermonRow{1, "20010101", "题目", "", "010101", "", {"第一段", "第二段"}}});
        QQuickItem *view = load("src/features/read/sermon/SermonReaderView.qml", {{"dateCode", "20010101"}});
        auto *st = view->property("readerState").value<SermonReaderState *>();
        QTRY_VERIFY(st->restoreDone());
        QTRY_VERIFY(find("sermonBlockText"));
        QQuickItem *text = find("sermonBlockText");
        QTRY_VERIFY(text->width() > 0);
        QTest::mouseClick(window(), Qt::LeftButton, {}, text->mapToScene(QPointF(text->width() - 4, 4)).toPoint());
        // The tap landed past the text's end: nothing selected.
        QVERIFY(!st->hasSelection());
        // A tap on the segment's second letter selects it.
        auto *doc = text->property("textDocument").value<QQuickTextDocument *>()->textDocument();
        const int start = int(doc->toPlainText().indexOf("第一段"));
        QRectF first, last;
        QMetaObject::invokeMethod(text, "positionToRectangle", Q_RETURN_ARG(QRectF, first), Q_ARG(int, start));
        QMetaObject::invokeMethod(text, "positionToRectangle", Q_RETURN_ARG(QRectF, last), Q_ARG(int, start + 3));
        QRectF second;
        QMetaObject::invokeMethod(text, "positionToRectangle", Q_RETURN_ARG(QRectF, second), Q_ARG(int, start + 1));
        QTest::mouseClick(window(), Qt::LeftButton, {}, text->mapToScene(second.center()).toPoint());
        QTRY_VERIFY(st->hasSelection());
        // The selected segment's dashed line runs from its first letter to its last.
        QTRY_VERIFY(find("sermonSelectionBar")->isVisible());
        QQuickItem *line = QmlWindow::find(text, "selectionLine");
        QTRY_COMPARE(line->property("strokes").toList().size(), 1);
        const QVariantMap stroke = line->property("strokes").toList().first().toMap();
        QCOMPARE(stroke.value("x").toDouble(), first.x());
        QVERIFY(qAbs(stroke.value("x").toDouble() + stroke.value("width").toDouble() - last.x()) < 1);
        QVERIFY(find("swatch4"));
        QVERIFY(find("swatchNone"));
        click(find("selectionCancel"));
        QTRY_VERIFY(!st->hasSelection());
        QTRY_VERIFY(line->property("strokes").toList().isEmpty());
    }

    void theBrowseTabShowsThePlayingMessage()
    {
        m_fixture = std::make_unique<PlaybackFixture>();
        installSermons("en", {rf::SermonRow{1, "N1", "First", "", "N1", "", generatedBlocks(200)},
                              rf::SermonRow{2, "N2", "Second", "", "N2", "", generatedBlocks(10)}});
        runSync(AnnotationDao::upsertSermonHistory("en", "N1", 150));
        QVERIFY(load("src/view/play/message/PlayMessageBrowse.qml"));
        PageManager *hub = m_fixture->hub;
        runSync(hub->loadPlaylistAndSet(m_fixture->toneList(2, 20, false, "message-en"), 0));
        QTRY_VERIFY(find("sermonReader"));
        QQuickItem *first = find("sermonReader");
        auto *st = first->property("readerState").value<SermonReaderState *>();
        QCOMPARE(st->lang(), QString("en"));
        QCOMPARE(st->dateCode(), QString("N1"));
        QTRY_VERIFY_WITH_TIMEOUT(st->status() != SermonReaderState::Status::Loading, 10000);
        QCOMPARE(st->errorText(), QString());
        QCOMPARE(st->status(), SermonReaderState::Status::Shown);
        QTRY_VERIFY_WITH_TIMEOUT(st->restoreDone(), 10000);
        QCOMPARE(st->blocks()->blockNumberAt(rowAtTop(find("sermonBlockList"))), 150);

        hub->next();
        QTRY_VERIFY(find("sermonReader") && find("sermonReader") != first);
        auto *next = find("sermonReader")->property("readerState").value<SermonReaderState *>();
        QCOMPARE(next->dateCode(), QString("N2"));
        QTRY_VERIFY(next->status() == SermonReaderState::Status::Shown);
    }

    void aSearchHitHandsBackItsBlock()
    {
        installSermons("zh", {rf::SermonRow{1, "20010101", "题目", "", "010101", "", {"第一段", "恩典够我们用"}}});
        QVERIFY(load("src/features/read/sermon/SermonSearchPage.qml", {{"lang", "zh"}}));
        QJSValue chosen = engine().newObject();
        m_shown->setProperty(
            "chosen",
            QVariant::fromValue(
                engine()
                    .evaluate("(function(to) { return function(code, block) { to.code = code; to.block = block } })")
                    .call({chosen})));
        auto *ss = qvariant_cast<SermonSearchState *>(m_shown->property("searchState"));
        ss->allTab()->searchNow("恩典够我");
        QTRY_VERIFY(find("sermonHit:0") && find("sermonHit:0")->isVisible());
        QQuickItem *card = find("sermonHit:0");
        QCOMPARE(card->property("label").toString(), "20010101");
        QCOMPARE(card->property("heading").toString(), "题目 # 2");
        QCOMPARE(card->property("bodyText").toString(), "恩典够我们用");
        click(card);
        QTRY_COMPARE(chosen.property("code").toString(), "20010101");
        QCOMPARE(chosen.property("block").toInt(), 2);
    }

    void aQuotedQueryMarksItsPhrase()
    {
        installSermons("zh", {rf::SermonRow{1, "20010101", "题目", "", "010101", "", {"第一段", "恩典够我们用"}}});
        QVERIFY(load("src/features/read/sermon/SermonSearchPage.qml", {{"lang", "zh"}}));
        auto *ss = qvariant_cast<SermonSearchState *>(m_shown->property("searchState"));
        ss->allTab()->searchNow("\"恩典够我\"");
        QTRY_VERIFY(find("sermonHit:0") && find("sermonHit:0")->isVisible());
        QCOMPARE(find("sermonHit:0")->property("query").toString(), "恩典够我");
    }

    void hitCardsMarkWhatWasFound_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("marked");
        QTest::newRow("plain") << "恩典够我们用"
                               << " 恩典 "
                               << "恩典";
        QTest::newRow("quoted phrase") << "恩典够我们用"
                                       << "\"恩典够\""
                                       << "恩典够";
        QTest::newRow("quotes in the text") << "他说\"恩典\"够用"
                                            << "\"恩典\""
                                            << "\"恩典\"";
        QTest::newRow("a quote and a letter") << "他说\"恩典\"够用"
                                              << "\"恩"
                                              << "\"恩";
        QTest::newRow("quotes alone") << "引号\"\""
                                      << "\"\""
                                      << "\"\"";
    }
    void hitCardsMarkWhatWasFound()
    {
        QFETCH(QString, text);
        QFETCH(QString, query);
        QFETCH(QString, marked);
        const SermonSearchHit hit{"d", "t", 1, text, text};
        QCOMPARE(SermonSearchState::hitCard(hit, query).highlight, marked);
    }

    // Every line of a block is 1.8 × the size high, the header's title 1.4 × its size and the date
    // and place 1.5 ×, whatever the script: a multiple of the size, not of the font's own line
    // spacing (about 1.45 × the size for the Chinese font).
    void linesAreTheirMultipleOfTheSize_data()
    {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<double>("fontSize");
        for (const char *lang : {"zh", "en"})
            for (const double size : {18.0, 30.0})
                QTest::addRow("%s %g", lang, size) << lang << size;
    }
    void linesAreTheirMultipleOfTheSize()
    {
        QFETCH(QString, lang);
        QFETCH(double, fontSize);
        const bool zh = lang == "zh";
        const QString block =
            zh ? QStringLiteral("神的恩典够我们用，因为祂的能力在人的软弱上显得完全。").repeated(6)
               : QStringLiteral("My grace is sufficient for thee, for my strength is made perfect. ").repeated(6);
        const QString place = zh ? QStringLiteral("港湾礼堂，").repeated(12)
                                 : QStringLiteral("Harbour Hall, ").repeated(8);
        const QString title = zh ? QStringLiteral("恩典够用").repeated(6) : QStringLiteral("Grace Enough ").repeated(6);
        installSermons(
            lang, {rf::SermonRow{
                      1, "20010101", title, zh ? "2001年1月1日" : "January 1, 2001", "010101", place, {block, block}}});
        // A verse cites the first block, which then carries the link mark.
        for (const auto &[path, bytes] :
             {std::pair{ReadDbPaths::crossrefsFile(), rf::crossrefsBytes({{rf::verseId(3, 16), 1}})},
              std::pair{ReadDbPaths::bibleFile("ckjv"), rf::bibleBytes("ckjv")},
              std::pair{ReadDbPaths::bibleFile("kjv"), rf::bibleBytes("kjv")}}) {
            QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
        QVERIFY(load("src/features/read/sermon/SermonReaderView.qml",
                     {{"dateCode", "20010101"}, {"lang", lang}, {"fontSize", fontSize}}));
        QTRY_VERIFY(find("sermonBlockText") && find("sermonBlockText")->isVisible());
        QQuickItem *text = find("sermonBlockText");
        QTRY_VERIFY(lineCount(text) >= 2);
        // Rich text lays its lines out in 64ths of a pixel.
        QVERIFY2(qAbs(linePitch(text) - 1.8 * fontSize) <= 1.0 / 64, qPrintable(QString::number(linePitch(text))));
        const QList<std::pair<const char *, double>> header{{"sermonTitle", 1.4 * (fontSize + 6)},
                                                            {"sermonDate", 1.5 * (fontSize + 2)},
                                                            {"sermonPlace", 1.5 * (fontSize + 2)}};
        for (const auto &[name, lineHeight] : header) {
            QQuickItem *label = find(name);
            QVERIFY2(label && label->isVisible(), name);
            QVERIFY2(lineCount(label) >= 1, name);
            QCOMPARE(label->property("contentHeight").toReal(), lineCount(label) * lineHeight);
        }
        QVERIFY(lineCount(find("sermonPlace")) >= 2);
        QCOMPARE(linePitch(find("sermonPlace")), 1.5 * (fontSize + 2));

        // The link mark's icon (15 high) is 0.28 × the size below the row's inset of 8.
        QTRY_VERIFY(find("sermonLinkIcon") && find("sermonLinkIcon")->isVisible());
        QQuickItem *icon = find("sermonLinkIcon");
        QQuickItem *row = find("sermonBlock:1");
        QVERIFY(row);
        const double iconTop = icon->mapToItem(row, QPointF(0, icon->height() / 2)).y() - 7.5;
        QVERIFY2(qAbs(iconTop - (8 + 0.28 * fontSize)) < 0.01, qPrintable(QString::number(iconTop)));
    }

    // A highlight over a line break of its block colours its text on the line after the break,
    // from the pad before it to the pad after it: not the indent before it, nor the line's
    // width beyond it.
    void aHighlightOverALineBreakEndsWithItsText_data()
    {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("theme");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("after");
        for (const char *theme : {"light", "dark"}) {
            QTest::addRow("zh %s", theme) << "zh" << theme << QStringLiteral("神的恩典够我们用")
                                          << QStringLiteral("因为祂的能力");
            QTest::addRow("en %s", theme) << "en" << theme << QStringLiteral("My grace is")
                                          << QStringLiteral("sufficient for thee");
        }
    }
    void aHighlightOverALineBreakEndsWithItsText()
    {
        QFETCH(QString, lang);
        QFETCH(QString, theme);
        QFETCH(QString, first);
        QFETCH(QString, after);
        const QString themeBefore = AppConfigCubit::instance().themeModeName();
        const auto restoreTheme = qScopeGuard([&] { AppConfigCubit::instance().toggleThemeMode(themeBefore); });
        AppConfigCubit::instance().toggleThemeMode(theme);
        QTRY_COMPARE(AppTheme::instance().dark(), theme == "dark");
        installSermons(lang, {rf::SermonRow{1, "20010101", "题目", "", "010101", "", {first + "\n" + after}}});
        // From the line's segment (id 0) to the one after the break (its second line: 1000001).
        constexpr int colorId = 2;
        runSync(AnnotationDao::addHighlight(lang, "20010101", colorId, 1, 0, 1, 1000001));
        QVERIFY(load("src/features/read/sermon/SermonReaderView.qml", {{"dateCode", "20010101"}, {"lang", lang}}));
        QQuickItem *text = nullptr;
        QTRY_VERIFY((text = find("sermonBlockText")) && text->isVisible());
        const auto shownText = [text] {
            QString t;
            QMetaObject::invokeMethod(text, "getText", Q_RETURN_ARG(QString, t), Q_ARG(int, 0),
                                      Q_ARG(int, text->property("length").toInt()));
            return t;
        };
        QTRY_VERIFY(shownText().contains(after));
        const QString shown = shownText();
        const auto rectAt = [text](int pos) {
            QRectF r;
            QMetaObject::invokeMethod(text, "positionToRectangle", Q_RETURN_ARG(QRectF, r), Q_ARG(int, pos));
            return text->mapRectToScene(r);
        };
        // The band runs from the pad before the segment to the one after it, the block's end.
        const QRectF from = rectAt(int(shown.indexOf(after)) - 2);
        const QRectF to = rectAt(int(shown.size()));
        QCOMPARE(from.y(), to.y()); // one line
        const QColor band = HighlightColors::background(
            colorId, theme == "dark" ? HighlightColors::Brightness::Dark : HighlightColors::Brightness::Light);
        const auto isBand = [&](QRgb p) {
            return qAbs(qRed(p) - band.red()) <= 2 && qAbs(qGreen(p) - band.green()) <= 2
                   && qAbs(qBlue(p) - band.blue()) <= 2;
        };
        // Drawn once the theme's colours have settled.
        QImage shot;
        int left = -1, right = -1;
        const int y = int(from.center().y());
        const auto measure = [&] {
            shot = window()->grabWindow().convertToFormat(QImage::Format_RGB32);
            left = right = -1;
            for (int x = 0; x < shot.width(); ++x)
                if (isBand(shot.pixel(x, y))) {
                    if (left < 0)
                        left = x;
                    right = x;
                }
            return left >= 0;
        };
        QTRY_VERIFY(measure());
        QVERIFY2(left >= from.x() - 1 && right <= to.x() + 1,
                 qPrintable(QString("the band runs from %1 to %2 on a line whose highlighted text spans %3 to %4")
                                .arg(left)
                                .arg(right)
                                .arg(from.x())
                                .arg(to.x())));
    }

    // The reading sheets' header keeps 20 from the sides and 16 above and below its row.
    void aReadingSheetsHeaderIsInset()
    {
        installSermons("zh", {rf::SermonRow{1, "20010101", "题目", "", "010101", "", {"第一段"}}});
        QVERIFY(load("src/features/read/sermon/SermonReaderPage.qml", {{"lang", "zh"}, {"dateCode", "20010101"}}));
        QTRY_VERIFY(find("sermonBlockText"));
        QVERIFY(click("sermonMenuButton"));
        QTRY_VERIFY(find("menuBookmarks") && find("menuBookmarks")->isVisible());
        QVERIFY(click("menuBookmarks"));
        QTRY_VERIFY(find("readSheetHeader") && find("readSheetHeader")->isVisible());
        QQuickItem *header = find("readSheetHeader");
        QQuickItem *divider = find("readSheetDivider");
        QQuickItem *column = header->parentItem();
        QTRY_VERIFY(header->width() > 0);
        QCOMPARE(header->x(), 20.0);
        QCOMPARE(column->width() - header->x() - header->width(), 20.0);
        QCOMPARE(header->y(), 16.0);
        QCOMPARE(divider->y() - header->y() - header->height(), 16.0);
        QCOMPARE(divider->width(), column->width());
    }

    // The found sermons have a divider between two rows and none under the last; the grouped
    // list has one under every row.
    void theFoundListHasDividersBetweenRows()
    {
        installSermons("zh", {rf::SermonRow{1, "20010101", "恩典一", "", "010101", "", {"一"}},
                              rf::SermonRow{2, "20010202", "恩典二", "", "010202", "", {"二"}},
                              rf::SermonRow{3, "20010303", "恩典三", "", "010303", "", {"三"}}});
        QQuickItem *page = load("src/features/read/sermon/SermonLibraryPage.qml", {{"lang", "zh"}});
        QVERIFY(page);
        QTRY_VERIFY(find("librarySermon:20010303") && find("librarySermon:20010303")->isVisible());
        const auto dividerShown = [&](const QString &dateCode) {
            QQuickItem *divider = QmlWindow::find(find("librarySermon:" + dateCode), "libraryDivider");
            return divider && divider->isVisible();
        };
        QVERIFY(dividerShown("20010101")); // the last of the grouped list
        auto *ls = page->findChild<SermonLibraryState *>();
        QVERIFY(ls);
        ls->setSearching(true);
        ls->setQuery(QStringLiteral("恩典"));
        QTRY_COMPARE(ls->entries().size(), 3);
        QTRY_VERIFY(find("librarySermon:20010101"));
        const QString last = ls->entries().last().toMap().value("dateCode").toString();
        const QString first = ls->entries().first().toMap().value("dateCode").toString();
        QTRY_VERIFY(find("librarySermon:" + last) && find("librarySermon:" + last)->isVisible());
        QVERIFY(dividerShown(first));
        QVERIFY(!dividerShown(last));
    }

    // A card's badge ("not offered" on a library without an address) stands beside its title
    // from the first show, not over it.
    void aCardsBadgeStandsBesideItsTitle()
    {
        installSermons("zh", {rf::SermonRow{1, "20010101", "题目", "", "010101", "", {"第一段"}}});
        QVERIFY(load("src/features/read/ReadHomePage.qml", {}, {800, 720})); // room for both
        QTRY_VERIFY(find("sermonCard:en"));
        QQuickItem *card = find("sermonCard:en");
        QQuickItem *badge = nullptr;
        QTRY_VERIFY((badge = QmlWindow::find(card, "cardBadge")) && badge->isVisible() && badge->width() > 0);
        QQuickItem *title = QmlWindow::find(card, "cardTitle");
        QVERIFY(title);
        const auto gap = [&] {
            return badge->mapToItem(title->parentItem(), QPointF(0, 0)).x() - (title->x() + title->width());
        };
        QTRY_VERIFY(title->width() > 0);
        QVERIFY2(gap() >= 8 - 0.5, qPrintable(QString("the badge starts %1 after the title").arg(gap())));
        QVERIFY(!title->property("truncated").toBool());
    }

    void pagesLoad_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QVariantMap>("props");
        QTest::addColumn<QString>("shown");
        QTest::newRow("reading home") << "src/features/read/ReadHomePage.qml" << QVariantMap{} << "sermonCard:zh";
        QTest::newRow("reader page") << "src/features/read/sermon/SermonReaderPage.qml" << QVariantMap{{"lang", "zh"}}
                                     << "sermonBlockText";
        QTest::newRow("library") << "src/features/read/sermon/SermonLibraryPage.qml" << QVariantMap{{"lang", "zh"}}
                                 << "librarySermon:20010101";
        QTest::newRow("search") << "src/features/read/sermon/SermonSearchPage.qml"
                                << QVariantMap{{"lang", "zh"}, {"dateCode", "20010101"}} << "sermonSearchField";
    }
    void pagesLoad()
    {
        QFETCH(QString, file);
        QFETCH(QVariantMap, props);
        QFETCH(QString, shown);
        installSermons("zh", {rf::SermonRow{1, "20010101", "题目", "", "010101", "", {"第一段", "第二段"}}});
        // The reading home wide enough for a card's title and its badge side by side.
        QVERIFY(load(file, props, shown == "sermonCard:zh" ? QSize(800, 720) : QSize(420, 720)));
        QTRY_VERIFY(find(shown) && find(shown)->isVisible());
        if (shown == "sermonCard:zh") {
            // A title with room to spare shows whole, whatever its width's fraction.
            QTRY_VERIFY(find("sermonCard:en"));
            QQuickItem *title = QmlWindow::find(find("sermonCard:en"), "cardTitle");
            QVERIFY(title);
            QCOMPARE(title->property("text").toString(), QString("Semons by Halvard"));
            QTRY_VERIFY(title->width() > 0);
            QVERIFY(!title->property("truncated").toBool());
        }
        if (shown == "sermonBlockText") // the "system" font is the application's, not a serif stand-in
            QCOMPARE(find(shown)->property("font").value<QFont>().family(), QGuiApplication::font().family());
    }
};

QTEST_MAIN(TestSermonQml)
#include "tst_sermon_qml.moc"
