/*
 * Drives the chat page's session list with synthetic mouse events while a fake agent service
 * answers the requests. A test hands the service a JSON list through openChat, which opens the
 * page and the sheet; it then clicks or swipes rows and checks both sides, what the QML items show
 * and which requests arrived. The window and the service live for the whole run, so init gives
 * every test a fresh user id, and the request counters look at that id alone. Replies and
 * animations come later than the click that causes them, hence the polling with the QTRY macros.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

#include "common/pref_keys.h"
#include "fake_agent_service.h"
#include "features/ai_chat/bloc/chat_bloc.h"
#include "features/ai_chat/data/api_service.h"
#include "generated/l10n.h"
#include "platform/files/preferences.h"
#include "qml_test.h"
#include "qml_window.h"
#include "route/app_route.h"
#include "test_home.h"

// Refers to the plugin by symbol so that a static build links it in; without it the plugin's QML
// types would be missing at run time.
Q_IMPORT_QML_PLUGIN(OrvellaPlugin)

using namespace orv;
using orv::test::FakeAgentService;

// The sessions sheet over the chat page, offscreen, against the fake agent service: the empty
// state, the rows, opening one, and deleting one by a swipe and a confirmation.
class TestSessionsSheet : public test::QmlTest
{
    Q_OBJECT
    std::unique_ptr<FakeAgentService> m_agent;
    // Kept as bytes because it is compared with the raw x-user-id header of the recorded requests.
    QByteArray m_user;
    int m_run = 0;

    // Null while there is no route host. The current item follows the route, so it is looked up on
    // every call rather than stored.
    QQuickItem *page() const
    {
        QQuickItem *host = m_ui->item("routeHost");
        return host ? host->property("currentItem").value<QQuickItem *>() : nullptr;
    }
    ChatBloc *bloc() const { return page() ? page()->property("bloc").value<ChatBloc *>() : nullptr; }
    // This test's own: a reload that an earlier test set off can still arrive after its end.
    int listRequests() const
    {
        // The comparison is a bool, so a matching request adds 1 and another adds 0.
        int n = 0;
        for (const auto &r : m_agent->requestDetails())
            n += r.method == QLatin1String("GET") && r.headers.value("x-user-id") == m_user;
        return n;
    }
    // Bodies in order of arrival. Comparing the result with a one-element list checks the id sent
    // and also that a single deletion has gone out so far.
    QStringList deleteBodies() const
    {
        QStringList out;
        for (const auto &r : m_agent->requestDetails()) {
            if (r.method == QLatin1String("DELETE") && r.headers.value("x-user-id") == m_user)
                out << QString::fromUtf8(r.body);
        }
        return out;
    }
    // The sheet shows either the rows or the empty state, so one visible item of the two is
    // enough. An item that is not found counts as hidden.
    bool sheetOpen() const
    {
        QQuickItem *s = m_ui->item("sessionsList");
        QQuickItem *e = m_ui->item("sessionsEmpty");
        return (s && s->isVisible()) || (e && e->isVisible());
    }
    // The answer is registered before the route is pushed because the page asks for the list as it
    // opens: one GET is expected before the history button is clicked. Tests therefore start with
    // listRequests() at 1, and a later reload shows as 2.
    void openChat(const QByteArray &sessions)
    {
        m_agent->setSessions(m_user, sessions);
        AppRouter::instance().push(QStringLiteral("/ai-chat"));
        QVERIFY(m_ui->settle());
        QVERIFY(bloc());
        QTRY_COMPARE(listRequests(), 1);
        QVERIFY(m_ui->click("chatHistory"));
        QTRY_VERIFY(sheetOpen());
        QVERIFY(m_ui->waitForFrame());
    }
    // A drag across the row, from near its end towards its start (or the other way).
    void swipe(QQuickItem *row, bool towardsStart)
    {
        const qreal y = row->height() / 2;
        // Starts 20 pixels inside one edge and stops 10 short of the other. In a row 400 wide,
        // towards the start runs from x 380 to 10, the other way from 20 to 390.
        const qreal from = towardsStart ? row->width() - 20 : 20;
        const qreal to = towardsStart ? 10 : row->width() - 10;
        QPoint p = row->mapToScene({from, y}).toPoint();
        QTest::mousePress(m_ui->window(), Qt::LeftButton, {}, p);
        // Many small moves, so that the row sees a drag and not a jump. In a row 400 wide a step
        // towards the start is (10 - 380) / 20 = -18.5 pixels. The press was already made at i =
        // 0, and i = 20 lands on the release point.
        for (int i = 1; i <= 20; ++i) {
            const qreal x = from + (to - from) * i / 20.0;
            QTest::mouseMove(m_ui->window(), row->mapToScene({x, y}).toPoint());
        }
        QTest::mouseRelease(m_ui->window(), Qt::LeftButton, {}, row->mapToScene({to, y}).toPoint());
    }
    // Three entries in spite of the name. The first has "id", two messages and no name; the second
    // has "session_id" and a name but no messages; the third has no id at all. The 35-character
    // message is longer than the 30 characters a title keeps.
    QByteArray twoSessions() const
    {
        const QString longTitle(35, QLatin1Char('x'));
        return QJsonDocument(
                   QJsonObject{
                       {"data",
                        QJsonArray{
                            QJsonObject{{"id", "s1"},
                                        {"message", QJsonArray{QJsonObject{{"role", "user"}, {"content", longTitle}},
                                                               QJsonObject{{"role", "assistant"}, {"content", "好"}}}}},
                            QJsonObject{{"session_id", "s2"}, {"name", "Second"}}, QJsonObject{{"name", "No id"}}}}})
            .toJson(QJsonDocument::Compact);
    }

private slots:
    void initTestCase()
    {
        startApp();
        m_agent = std::make_unique<FakeAgentService>();
        Preferences &p = Preferences::instance();
        // Address and agent id are stored before the root view opens, so the pages find the fake
        // service from the start.
        p.setString(PrefKey::aiBaseUrl, m_agent->baseUrl().toString());
        p.setString(PrefKey::agentId, QStringLiteral("A1"));
        openRootView();
    }
    // m_ui is inherited and would outlive m_agent, which goes with this class's own members. The
    // reset takes the window down while the service still exists.
    void cleanupTestCase() { m_ui.reset(); }
    void init()
    {
        // A user of its own per test: no cached session of another test is in the way.
        m_user = "sheet-user-" + QByteArray::number(++m_run);
        Preferences::instance().setString(PrefKey::aiChatUserId, QString::fromLatin1(m_user));
        // Comes after the id is stored, so that the requests carry this test's user.
        AiApiService::init();
        m_agent->clearRequests();
        // Undoes the 500 that aRefusedDeletionPutsTheRowBack leaves on the shared service.
        m_agent->setDeleteStatus(200);
    }
    void cleanup() { checkBackHome(); }

    void anEmptyHistory()
    {
        openChat(R"({"data":[]})");
        QTRY_VERIFY(m_ui->item("sessionsEmpty")->isVisible());
        QCOMPARE(m_ui->item("sessionsTotal")->property("text").toString(), S::of().total() + " 0");
    }

    void rowsShowTitleCountAndTheCurrentOne()
    {
        openChat(twoSessions());
        QTRY_VERIFY(m_ui->item("sessionRow2"));
        // The entry without an id is counted too.
        QCOMPARE(m_ui->item("sessionsTotal")->property("text").toString(), S::of().total() + " 3");
        QQuickItem *first = m_ui->item("sessionRow0");
        // With no name given, the title comes from the first message: 35 characters are cut to 30
        // and three dots follow.
        QCOMPARE(test::QmlWindow::find(first, "sessionTitle")->property("text").toString(),
                 QString(30, QLatin1Char('x')) + "...");
        QCOMPARE(test::QmlWindow::find(first, "sessionCount")->property("text").toString(), QStringLiteral("2"));
        QCOMPARE(test::QmlWindow::find(m_ui->item("sessionRow1"), "sessionTitle")->property("text").toString(),
                 QStringLiteral("Second"));
        QVERIFY(!first->property("isCurrent").toBool());

        QVERIFY(m_ui->click("sessionRow0"));
        QTRY_VERIFY(!sheetOpen());
        // The two messages that came with the list entry for s1 fill the chat.
        QTRY_COMPARE(bloc()->chatController()->count(), 2);
        QCOMPARE(bloc()->currentSessionIdValue(), QVariant(QStringLiteral("s1")));
        // Choosing a row closed the sheet, so it is opened again to see which row is now marked.
        QVERIFY(m_ui->click("chatHistory"));
        QTRY_VERIFY(sheetOpen());
        QTRY_VERIFY(m_ui->item("sessionRow0")->property("isCurrent").toBool());
        QVERIFY(!m_ui->item("sessionRow1")->property("isCurrent").toBool());

        // A row with "session_id" alone opens by it.
        QVERIFY(m_ui->click("sessionRow1"));
        QTRY_COMPARE(bloc()->currentSessionIdValue(), QVariant(QStringLiteral("s2")));
        // Its messages were not in the list's cache: the rebuild asks the service again.
        QTRY_VERIFY(!bloc()->isLoading());
        // The first request is the one from openChat, the second is for s2.
        QTRY_COMPARE(listRequests(), 2);
    }

    void aSessionWithoutAnyIdCannotBeOpened()
    {
        openChat(twoSessions());
        QTRY_VERIFY(m_ui->item("sessionRow2"));
        QVERIFY(!m_ui->item("sessionRow2")->property("canOpen").toBool());
        QVERIFY(m_ui->click("sessionRow2"));
        QVERIFY(m_ui->waitForFrame());
        QVERIFY(sheetOpen());
        // An invalid QVariant stands for no open session, so the click changed nothing.
        QCOMPARE(bloc()->currentSessionIdValue(), QVariant());
        swipe(m_ui->item("sessionRow2"), true);
        QVERIFY(m_ui->waitForFrame());
        // The dialog may not exist yet, so a missing item is as good as a hidden one.
        QQuickItem *dialog = m_ui->item("deleteSessionText");
        QVERIFY(!dialog || !dialog->isVisible());
        QVERIFY(deleteBodies().isEmpty());
    }

    void aConfirmedSwipeDeletesAndReloads()
    {
        openChat(twoSessions());
        QTRY_VERIFY(m_ui->item("sessionRow0"));
        swipe(m_ui->item("sessionRow0"), true);
        QTRY_VERIFY(m_ui->item("deleteSessionText") && m_ui->item("deleteSessionText")->isVisible());
        QCOMPARE(m_ui->item("deleteSessionText")->property("text").toString(),
                 S::of().confirmDeletion() + " \"" + QString(30, QLatin1Char('x')) + "...\" ?");
        // What the service lists after the deletion.
        m_agent->setSessions(m_user, R"({"data":[{"session_id":"s2","name":"Second"}]})");
        QVERIFY(m_ui->click("deleteSessionConfirm"));
        QTRY_COMPARE(deleteBodies(), QStringList{R"({"ids":["s1"]})"});
        QTRY_COMPARE(listRequests(), 2);
        // A total of 1 proves the reload: taking s1 out of the three rows already shown would have
        // left 2.
        QTRY_COMPARE(m_ui->item("sessionsTotal")->property("text").toString(), S::of().total() + " 1");
        QTRY_COMPARE(test::QmlWindow::find(m_ui->item("sessionRow0"), "sessionTitle")->property("text").toString(),
                     QStringLiteral("Second"));
    }

    // The list reloads under the open dialog (an answer ended) with the rows in another order:
    // the session asked about is the one deleted, not the one now at its index.
    void aConfirmationDeletesTheSessionItAskedAbout()
    {
        openChat(twoSessions());
        QTRY_VERIFY(m_ui->item("sessionRow0"));
        swipe(m_ui->item("sessionRow0"), true);
        QTRY_VERIFY(m_ui->item("deleteSessionText") && m_ui->item("deleteSessionText")->isVisible());
        m_agent->setSessions(m_user, R"({"data":[{"session_id":"s2","name":"Second"},{"id":"s1","name":"First"}]})");
        // Moves s1 from row 0 to row 1 while the dialog is still asking about it.
        bloc()->loadSessions();
        QTRY_COMPARE(listRequests(), 2);
        QTRY_COMPARE(test::QmlWindow::find(m_ui->item("sessionRow0"), "sessionTitle")->property("text").toString(),
                     QStringLiteral("Second"));
        QVERIFY(m_ui->item("deleteSessionText")->isVisible());
        m_agent->setSessions(m_user, R"({"data":[{"session_id":"s2","name":"Second"}]})");
        QVERIFY(m_ui->click("deleteSessionConfirm"));
        // Deleting by the remembered row number 0 would send s2 here.
        QTRY_COMPARE(deleteBodies(), QStringList{R"({"ids":["s1"]})"});
        QTRY_COMPARE(m_ui->item("sessionsTotal")->property("text").toString(), S::of().total() + " 1");
        QTRY_COMPARE(test::QmlWindow::find(m_ui->item("sessionRow0"), "sessionTitle")->property("text").toString(),
                     QStringLiteral("Second"));
    }

    void aDeclinedSwipeSlidesBackAndTheOtherWayDoesNothing()
    {
        openChat(twoSessions());
        QTRY_VERIFY(m_ui->item("sessionRow0"));
        swipe(m_ui->item("sessionRow0"), false);
        QVERIFY(m_ui->waitForFrame());
        QVERIFY(!m_ui->item("deleteSessionText") || !m_ui->item("deleteSessionText")->isVisible());
        swipe(m_ui->item("sessionRow0"), true);
        QTRY_VERIFY(m_ui->item("deleteSessionText") && m_ui->item("deleteSessionText")->isVisible());
        QVERIFY(m_ui->click("deleteSessionCancel"));
        QQuickItem *row = m_ui->item("sessionRow0");
        // The row slides back over time, so its position is polled until it reaches 0, the resting
        // place.
        QTRY_COMPARE(row->property("swipe").value<QObject *>()->property("position").toReal(), 0.0);
        QCOMPARE(m_ui->item("sessionsTotal")->property("text").toString(), S::of().total() + " 3");
        QVERIFY(deleteBodies().isEmpty());
    }

    void aRefusedDeletionPutsTheRowBack()
    {
        openChat(twoSessions());
        QTRY_VERIFY(m_ui->item("sessionRow0"));
        m_agent->setDeleteStatus(500);
        swipe(m_ui->item("sessionRow0"), true);
        QTRY_VERIFY(m_ui->item("deleteSessionText") && m_ui->item("deleteSessionText")->isVisible());
        // Set up before the click, so that the signal cannot be missed.
        QSignalSpy failed(bloc(), &ChatBloc::sessionDeleteFailed);
        QVERIFY(m_ui->click("deleteSessionConfirm"));
        QTRY_COMPARE(deleteBodies(), QStringList{R"({"ids":["s1"]})"});
        QTRY_COMPARE(failed.count(), 1);
        QTRY_COMPARE(m_ui->item("sessionsTotal")->property("text").toString(), S::of().total() + " 3");
        QTRY_COMPARE(test::QmlWindow::find(m_ui->item("sessionRow0"), "sessionTitle")->property("text").toString(),
                     QString(30, QLatin1Char('x')) + "...");
        // Still the one request from openChat: the row returns without asking the service again.
        QCOMPARE(listRequests(), 1);
    }
};

QTEST_MAIN(TestSessionsSheet)
#include "tst_sessions_sheet.moc"
