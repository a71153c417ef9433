/*
 * Drives the AI login page through the real QML view and router while two local fake servers play
 * the settings catalogue and the agent. Tests choose the stored preferences and the server
 * replies, open the page, act through clicks or direct calls on its AiLoginState, and read the
 * outcome from the state, the preferences, the notice, the route and the request logs. The view
 * and both servers live for the whole class, so init restores the preferences, replies and logs
 * that a test may have changed.
 */
#include <QClipboard>
#include <QGuiApplication>
#include <QJsonObject>
#include <QQuickItem>
#include <QRegularExpression>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

#include "common/app_options.h"
#include "common/pref_keys.h"
#include "fake_agent_service.h"
#include "fake_service.h"
#include "features/ai_chat/data/api_service.h"
#include "features/ai_chat/pages/ai_login_state.h"
#include "generated/l10n.h"
#include "platform/files/preferences.h"
#include "qml_test.h"
#include "qml_window.h"
#include "route/app_route.h"
#include "test_home.h"

// A statically linked QML plugin has to be imported by name, or its types are not registered with
// the engine.
Q_IMPORT_QML_PLUGIN(OrvellaPlugin)

using namespace orv;
using orv::test::FakeAgentService;
using orv::test::FakeService;

// The AI login page in the running root view, offscreen: the id at first use, the health
// check, the three outcomes of the start button, the refresh of the agent's address, copying
// and the editor sheet.
class TestAiLogin : public test::QmlTest
{
    Q_OBJECT
    std::unique_ptr<FakeService> m_catalog;
    std::unique_ptr<FakeAgentService> m_agent;

    // Looked up on every call, because the current item changes with each push. Null if the route
    // host is not there.
    QQuickItem *page() const
    {
        QQuickItem *host = m_ui->item("routeHost");
        return host ? host->property("currentItem").value<QQuickItem *>() : nullptr;
    }
    // Null while the current page has no loginState property, so a test that leaves the page must
    // take the pointer beforehand.
    AiLoginState *state() const { return page() ? page()->property("loginState").value<AiLoginState *>() : nullptr; }
    // Counts the logged requests whose text contains the operation name, since the last
    // clearRequests.
    int settingsRequests() const
    {
        return int(m_catalog->requests().filter(QStringLiteral("Message.Setting.Wechat")).size());
    }
    int healthRequests() const { return int(m_agent->requests().filter(QStringLiteral("/api/health")).size()); }
    // A hidden notice reads as empty, so text left in it from an earlier message is not taken for
    // a new one.
    QString snack() const
    {
        QQuickItem *s = m_ui->item("aiSnack");
        return s && s->isVisible() ? s->property("text").toString() : QString();
    }
    // Called between two taps, so that the next non-empty snack proves the second tap raised its
    // own notice.
    void hideSnack()
    {
        if (QQuickItem *s = m_ui->item("aiSnack"))
            s->setVisible(false);
    }
    // Without an agent the reply is still valid but has neither address nor agent id, so a refresh
    // succeeds in asking and still finds nothing to connect to.
    void serveSettings(bool withAgent)
    {
        QJsonObject data{{"messageZhVer", "1"}};
        if (withAgent) {
            data.insert("aiBaseUrl", m_agent->baseUrl().toString());
            data.insert("agentId", "A1");
        }
        m_catalog->setOperation(QStringLiteral("Message.Setting.Wechat"), data);
    }
    // Waits for the page to finish loading, which is not the end of the health check. A test that
    // needs a reachable agent waits for agentAvailable as well.
    void openLogin()
    {
        AppRouter::instance().push(QStringLiteral("/ai-login"));
        QVERIFY(m_ui->settle());
        QVERIFY(state());
        QTRY_VERIFY(!state()->isLoading());
    }

private slots:
    void initTestCase()
    {
        startApp();
        m_catalog = std::make_unique<FakeService>();
        m_agent = std::make_unique<FakeAgentService>();
        // Set before the root view opens, so that the view's requests go to the fake catalogue
        // from the start.
        AppOptions::current().catalogUrl = m_catalog->baseUrl().toString();
        openRootView();
    }
    // The view is dropped here while both servers still exist. Left to the destructors, it would
    // outlive them, because members of a derived class are destroyed before those of its base.
    void cleanupTestCase() { m_ui.reset(); }
    void init()
    {
        Preferences &p = Preferences::instance();
        // These keys decide how the page starts. An id left by one test would otherwise be used by
        // the next instead of a new one.
        for (const QString &k :
             {PrefKey::aiChatUserId, PrefKey::aiChatUserIdMode, PrefKey::aiBaseUrl, PrefKey::agentId})
            p.remove(k);
        m_catalog->clearRequests();
        m_agent->clearRequests();
        // A healthy agent is the default; a test that wants another reply sets it after this.
        m_agent->setHealth(200, R"({"status":"ok"})");
        serveSettings(true);
        hideSnack();
    }
    void cleanup() { checkBackHome(); }

    void firstUseMakesAUuid()
    {
        openLogin();
        const QString id = state()->userId();
        // The form of a version 4 UUID in small letters without braces: the third group starts
        // with 4 and the fourth with 8, 9, a or b.
        static const QRegularExpression v4(
            QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
        QVERIFY2(v4.match(id).hasMatch(), qPrintable(id));
        QCOMPARE(Preferences::instance().getString(PrefKey::aiChatUserId), id);
        QCOMPARE(Preferences::instance().getBool(PrefKey::aiChatUserIdMode), true);
        QCOMPARE(m_ui->item("userIdText")->property("text").toString(), id);
        QCOMPARE(m_ui->item("modeBadgeText")->property("text").toString(), S::of().UUIDGeneration());
    }

    // An invalid QVariant means that the key is not stored at all. The column kept tells whether
    // the stored id is used, and mode is the value useUuid must then have.
    void aStoredIdAndMode_data()
    {
        QTest::addColumn<QVariant>("storedId");
        QTest::addColumn<QVariant>("storedMode");
        QTest::addColumn<bool>("kept");
        QTest::addColumn<bool>("mode");
        QTest::newRow("an id without a mode") << QVariant("my-own-id") << QVariant() << true << true;
        QTest::newRow("a custom id") << QVariant("my-own-id") << QVariant(false) << true << false;
        // An empty id counts as none: a UUID is generated and the mode returns to true, although
        // false was stored.
        QTest::newRow("an empty id with mode false") << QVariant("") << QVariant(false) << false << true;
    }
    void aStoredIdAndMode()
    {
        QFETCH(QVariant, storedId);
        QFETCH(QVariant, storedMode);
        QFETCH(bool, kept);
        QFETCH(bool, mode);
        Preferences &p = Preferences::instance();
        p.setString(PrefKey::aiChatUserId, storedId.toString());
        if (storedMode.isValid())
            p.setBool(PrefKey::aiChatUserIdMode, storedMode.toBool());
        openLogin();
        // A generated id has 36 characters, 32 hex digits and 4 hyphens.
        if (kept)
            QCOMPARE(state()->userId(), storedId.toString());
        else
            QCOMPARE(state()->userId().size(), 36);
        QCOMPARE(state()->useUuid(), mode);
        QCOMPARE(m_ui->item("editUserIdTileSubtitle")->property("text").toString(),
                 mode ? S::of().UUIDAutomaticGeneration() : S::of().UsingCustomID());
    }

    void aTapAfterAHealthyCheckOpensTheChat()
    {
        // With the address and agent id already stored, the check runs without asking the
        // catalogue, which is why settingsRequests is 0 at the end.
        Preferences::instance().setString(PrefKey::aiBaseUrl, m_agent->baseUrl().toString());
        Preferences::instance().setString(PrefKey::agentId, QStringLiteral("A1"));
        openLogin();
        // The tap has to wait for this; an earlier one would take the failure path.
        QTRY_VERIFY(state()->agentAvailable());
        // Taken before the click, since state() looks at the current page and that may be the chat
        // page afterwards.
        AiLoginState *login = state();
        const QString id = login->userId();
        QVERIFY(m_ui->click("startAiChat"));
        login->navigateToChat(); // a second tap while the chat page is pushed pushes nothing
        QVERIFY(m_ui->settle());
        QCOMPARE(AppRouter::instance().currentLocation(), QStringLiteral("/ai-chat"));
        // The starting page, the login page and the chat page. A second push would make it 4.
        QCOMPARE(AppRouter::instance().depth(), 3);
        QCOMPARE(settingsRequests(), 0);
        QCOMPARE(AiApiService::userId(), std::optional<QString>(id));
    }

    void aTapDuringTheCheckTakesTheFailurePath()
    {
        Preferences::instance().setString(PrefKey::aiBaseUrl, m_agent->baseUrl().toString());
        Preferences::instance().setString(PrefKey::agentId, QStringLiteral("A1"));
        // Pushes the page without the settle step of openLogin, to catch it as soon as loading
        // ends and before the health check has answered.
        AppRouter::instance().push(QStringLiteral("/ai-login"));
        QTRY_VERIFY(state());
        QTRY_VERIFY(!state()->isLoading());
        // The check has not answered before this turn of the event loop ends.
        QVERIFY(!state()->agentAvailable());
        // A direct call, so that the event loop does not run between the line above and the tap.
        // The notice and the refresh must both be there when it returns.
        state()->navigateToChat();
        QCOMPARE(snack(), S::of().ConnectionFailure());
        QVERIFY(state()->refreshing());
        QTRY_VERIFY(!state()->refreshing());
        // The refresh has made the agent available, but it does not open the chat by itself: the
        // route stays on the login page until the next tap.
        QVERIFY(state()->agentAvailable());
        QCOMPARE(settingsRequests(), 1);
        QCOMPARE(AppRouter::instance().currentLocation(), QStringLiteral("/ai-login"));
        state()->navigateToChat(); // the next tap
        QVERIFY(m_ui->settle());
        QCOMPARE(AppRouter::instance().currentLocation(), QStringLiteral("/ai-chat"));
    }

    void withoutAnAgentEveryTapFailsAndRefreshesOnce()
    {
        serveSettings(false);
        openLogin();
        QVERIFY(!state()->agentAvailable());
        // Each round taps twice but may add only one settings request, so the total equals the
        // round number: 1, then 2. The second round shows that a finished refresh does not block a
        // later one.
        for (int round = 1; round <= 2; ++round) {
            hideSnack();
            QVERIFY(m_ui->click("startAiChat"));
            QCOMPARE(snack(), S::of().ConnectionFailure());
            hideSnack();
            state()->navigateToChat(); // joins the refresh that runs
            QCOMPARE(snack(), S::of().ConnectionFailure());
            QTRY_VERIFY(!state()->refreshing());
            QCOMPARE(settingsRequests(), round);
            QCOMPARE(AppRouter::instance().currentLocation(), QStringLiteral("/ai-login"));
        }
        // Without an address there is nothing to check, so the agent is never asked.
        QCOMPARE(healthRequests(), 0);
    }

    // The body alone decides: 503 with status ok is healthy, while 200 with any other body is not.
    // The last two rows are a text that does not parse and valid JSON that is no object.
    void healthReplies_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("healthy");
        QTest::newRow("ok") << 200 << QByteArray(R"({"status":"ok"})") << true;
        QTest::newRow("an error status with ok") << 503 << QByteArray(R"({"status":"ok"})") << true;
        QTest::newRow("another status text") << 200 << QByteArray(R"({"status":"down"})") << false;
        QTest::newRow("not JSON") << 200 << QByteArray("ok") << false;
        QTest::newRow("an array") << 200 << QByteArray(R"(["ok"])") << false;
    }
    void healthReplies()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, healthy);
        m_agent->setHealth(status, body);
        QCOMPARE(test::runSync(AiLoginState::checkHealth(m_agent->baseUrl())), healthy);
    }

    void copyPutsTheIdOnTheClipboard()
    {
        openLogin();
        // Emptied first, so that text from an earlier copy cannot satisfy the comparison.
        QGuiApplication::clipboard()->clear();
        QVERIFY(m_ui->click("copyUserIdTile"));
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), state()->userId());
        QCOMPARE(snack(), S::of().idHasCopied());
    }

    // A pasted id past the field's 50 units loses the character across the bound whole: no lone
    // half of a surrogate pair is stored, and the id stored is the one shown.
    void theEditorSavesACustomId_data()
    {
        QTest::addColumn<QString>("entered");
        QTest::addColumn<QString>("expected");
        // 11 characters and 38 more make 49. The emoji takes two UTF-16 units, which gives 51, and
        // a plain cut at 50 would keep its first half; the whole emoji must go, leaving 49.
        const QString id49 = QStringLiteral("Xq7!Rt2@Lm9") + QString(38, QLatin1Char('k'));
        QTest::newRow("short") << QStringLiteral("Xq7!Rt2@Lm9") << QStringLiteral("Xq7!Rt2@Lm9");
        QTest::newRow("49 and an emoji") << id49 + QString::fromUtf8("😀") << id49;
    }
    void theEditorSavesACustomId()
    {
        QFETCH(QString, entered);
        QFETCH(QString, expected);
        openLogin();
        QVERIFY(m_ui->click("editUserIdTile"));
        // The sheet opens over time and its tile may not exist yet, so the pointer is tested
        // before its visibility.
        QTRY_VERIFY(m_ui->item("manualModeTile") && m_ui->item("manualModeTile")->isVisible());
        QVERIFY(m_ui->click("manualModeTile"));
        QQuickItem *field = m_ui->item("userIdField");
        QTRY_VERIFY(field->isVisible());
        QGuiApplication::clipboard()->setText(entered);
        // Selecting everything first makes the paste replace the text in the field instead of
        // adding to it. Pasting also takes the field's own input path, which setting the text
        // property would bypass.
        QVERIFY(QMetaObject::invokeMethod(field, "selectAll"));
        QVERIFY(QMetaObject::invokeMethod(field, "paste"));
        QTRY_COMPARE(field->property("text").toString(), expected);
        // This wait is what proves the button usable: the signal invoked below is emitted whether
        // or not the button is enabled.
        QTRY_VERIFY(m_ui->item("editSave")->property("enabled").toBool());
        // The button lies below the fold of the window's height: pressed without the pointer.
        QVERIFY(QMetaObject::invokeMethod(m_ui->item("editSave"), "clicked"));
        QTRY_COMPARE(state()->userId(), expected);
        QVERIFY(!state()->useUuid());
        QCOMPARE(Preferences::instance().getString(PrefKey::aiChatUserId), expected);
        QCOMPARE(Preferences::instance().getBool(PrefKey::aiChatUserIdMode), false);
        QTRY_COMPARE(m_ui->item("userIdText")->property("text").toString(), expected);
        QCOMPARE(m_ui->item("modeBadgeText")->property("text").toString(), S::of().CustomID());
        QCOMPARE(snack(), S::of().CustomIDUpdated());
    }

    // A refused save's red notice is drawn above the editor sheet that raised it.
    void aRefusedSaveShowsItsNoticeAboveTheSheet()
    {
        openLogin();
        QVERIFY(m_ui->click("editUserIdTile"));
        QTRY_VERIFY(m_ui->item("manualModeTile") && m_ui->item("manualModeTile")->isVisible());
        QObject *sheet = page()->findChild<QObject *>(QStringLiteral("editUserIdSheet"));
        QVERIFY(sheet);
        QObject *editor = sheet->property("editState").value<QObject *>();
        QVERIFY(editor);
        // Save reached enabled through the mode tiles with a short id: the save checks again.
        QVERIFY(QMetaObject::invokeMethod(editor, "open", Q_ARG(QString, QStringLiteral("Ab1!")), Q_ARG(bool, true)));
        QVERIFY(QMetaObject::invokeMethod(editor, "chooseManual"));
        // Calls the save itself and not the button, so the refusal has to come from the editor's
        // own check of the id.
        QVERIFY(QMetaObject::invokeMethod(editor, "save"));
        QTRY_VERIFY(!snack().isEmpty());
        // A refused save leaves the sheet open, which the overlap check below depends on.
        QVERIFY(sheet->property("visible").toBool());
        // A frame has to be drawn first, so that the positions and the paint order read below are
        // the current ones.
        QVERIFY(m_ui->waitForFrame());
        QQuickItem *notice = m_ui->item("aiSnack");
        // The notice and the panel have different parents, so the middle of the notice goes
        // through scene coordinates to be tested against the panel.
        const QPointF centre = notice->mapToScene({notice->width() / 2, notice->height() / 2});
        QQuickItem *panel = m_ui->item("sheet"); // the sheet's panel, under the notice's middle
        QVERIFY(panel);
        // Without this overlap the paint order below would prove nothing, since two items drawn
        // apart never cover each other.
        QVERIFY(panel->contains(panel->mapFromScene(centre)));
        QVERIFY2(test::QmlWindow::isPaintedOver(notice, panel), "the notice is drawn behind the sheet");
    }
};

// A GUI application is needed here for the clipboard and the Qt Quick items.
QTEST_MAIN(TestAiLogin)
#include "tst_ai_login.moc"
