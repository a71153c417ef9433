#include <QQmlContext>
#include <QQmlProperty>
#include <QClipboard>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QtQml/qqmlextensionplugin.h>
#include <QSignalSpy>
#include <QWheelEvent>
#include <QAccessible>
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

Q_IMPORT_QML_PLUGIN(OrvellaPlugin)

using namespace orv;
using orv::test::FakeAgentService;

namespace {

QByteArray sseEvent(const QJsonObject &o)
{
    return FakeAgentService::line(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

} // namespace

// The chat page in the running root view, offscreen, against the fake agent service: sending by
// Enter, the button and the examples, Stop, Copy, the reference links and the reference sheet.
class TestChatPage : public test::QmlTest
{
    Q_OBJECT
    std::unique_ptr<FakeAgentService> m_agent;

    QQuickItem *page() const
    {
        QQuickItem *host = m_ui->item("routeHost");
        return host ? host->property("currentItem").value<QQuickItem *>() : nullptr;
    }
    ChatBloc *bloc() const { return page() ? page()->property("bloc").value<ChatBloc *>() : nullptr; }
    QQuickItem *input() const { return m_ui->item("chatInput"); }
    QStringList questions() const
    {
        QStringList out;
        for (const auto &r : m_agent->requestDetails()) {
            if (r.method == QLatin1String("POST"))
                out << QJsonDocument::fromJson(r.body).object().value("query").toString();
        }
        return out;
    }
    void typeInto(const QString &text)
    {
        input()->forceActiveFocus();
        for (const QChar c : text)
            QTest::keyClick(m_ui->window(), c.toLatin1());
    }
    // The items of objectName under the answer rows, newest last.
    QList<QQuickItem *> items(const QString &name) const
    {
        QList<QQuickItem *> out;
        QQuickItem *list = m_ui->item("chatList");
        std::function<void(QQuickItem *)> walk = [&](QQuickItem *i) {
            if (i->objectName() == name)
                out << i;
            for (QQuickItem *c : i->childItems())
                walk(c);
        };
        if (list)
            walk(list);
        std::sort(out.begin(), out.end(), [](QQuickItem *a, QQuickItem *b) {
            return a->mapToScene({0, 0}).y() < b->mapToScene({0, 0}).y();
        });
        return out;
    }
    int visibleCount(const QString &name) const
    {
        const QList<QQuickItem *> all = items(name);
        return int(std::count_if(all.cbegin(), all.cend(), [](QQuickItem *i) { return i->isVisible(); }));
    }
    QQuickItem *lastVisible(const QString &name) const
    {
        QQuickItem *found = nullptr;
        for (QQuickItem *i : items(name)) {
            if (i->isVisible())
                found = i;
        }
        return found;
    }
    // What the accessibility tree tells of a Markdown view: the names of its pieces, in order.
    static QString toldText(QQuickItem *view)
    {
        QString told;
        std::function<void(QQuickItem *)> walk = [&](QQuickItem *i) {
            if (i->objectName() == QLatin1String("markdownChunk")) {
                if (QAccessibleInterface *piece = QAccessible::queryAccessibleInterface(i))
                    told += piece->text(QAccessible::Name);
            }
            for (QQuickItem *c : i->childItems())
                walk(c);
        };
        walk(view);
        return told;
    }
    // Clicks the first character of `text` in a Markdown view (in the piece that shows it).
    void clickText(QQuickItem *view, const QString &text)
    {
        QQuickItem *edit = nullptr;
        QString all;
        int at = -1;
        QList<QQuickItem *> pieces;
        std::function<void(QQuickItem *)> walk = [&](QQuickItem *i) {
            if (i->objectName() == QLatin1String("markdownChunk"))
                pieces << i;
            for (QQuickItem *c : i->childItems())
                walk(c);
        };
        walk(view);
        for (QQuickItem *piece : pieces) {
            QMetaObject::invokeMethod(piece, "getText", Q_RETURN_ARG(QString, all), Q_ARG(int, 0),
                                      Q_ARG(int, piece->property("length").toInt()));
            at = int(all.indexOf(text));
            if (at >= 0) {
                edit = piece;
                break;
            }
        }
        QVERIFY2(edit, qPrintable(text));
        QRectF r;
        QMetaObject::invokeMethod(edit, "positionToRectangle", Q_RETURN_ARG(QRectF, r), Q_ARG(int, at + 1));
        const QPointF p = edit->mapToScene(QPointF(r.x() + 1, r.y() + r.height() / 2));
        QTest::mouseClick(m_ui->window(), Qt::LeftButton, {}, p.toPoint());
    }

    // A stored session of 40 questions and their answers, of very different heights and far
    // from any estimate of the list's, opened; back once the list has let go of its newest question.
    void openLongSession()
    {
        QJsonArray messages;
        for (int i = 0; i < 40; ++i) {
            QString answer;
            for (int p = 0; p < 1 + (i * 7) % 9; ++p)
                answer +=
                    QStringLiteral("Paragraph %1 of answer %2, long enough to wrap over several lines of the view "
                                   "and so to take a height the list learns only once it has laid it out.\n\n")
                        .arg(p)
                        .arg(i);
            messages.append(QJsonObject{{"role", "user"}, {"content", QStringLiteral("Question %1").arg(i)}});
            messages.append(QJsonObject{{"role", "assistant"}, {"content", answer}});
        }
        const QJsonObject session{{"id", "long"}, {"message", messages}};
        m_agent->setSessions("page-user", QJsonDocument(QJsonObject{{"data", QJsonArray{session}}}).toJson());
        bloc()->loadSessions();
        QTRY_COMPARE(bloc()->sessions().size(), 1);
        QSignalSpy glides(m_ui->item("chatView"), SIGNAL(glidingChanged()));
        bloc()->selectSession(QStringLiteral("long"));
        QTRY_COMPARE(bloc()->chatController()->count(), 80);
        QTRY_VERIFY_WITH_TIMEOUT(glides.count() >= 2 && !gliding(), 10000);
    }
    // Sends a question and waits until the list has taken it into view and let go of it.
    void sendAndGlide(const QString &text)
    {
        QSignalSpy glides(m_ui->item("chatView"), SIGNAL(glidingChanged()));
        typeInto(text);
        QTest::keyClick(m_ui->window(), Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(glides.count() >= 2 && !gliding() && !chatList()->property("moving").toBool(), 10000);
    }
    bool gliding() const { return m_ui->item("chatView")->property("gliding").toBool(); }
    QQuickItem *chatList() const { return m_ui->item("chatList"); }
    QQuickItem *scrollBar() const
    {
        for (QQuickItem *c : chatList()->childItems()) {
            if (c->inherits("QQuickScrollBar"))
                return c;
        }
        return nullptr;
    }
    // The question's bubble in the list's own coordinates; empty when it is not made or hidden.
    QRectF questionRect(const QString &text) const
    {
        for (QQuickItem *b : items(QStringLiteral("userBubble"))) {
            const QList<QQuickItem *> labels = b->childItems();
            if (labels.isEmpty() || labels.first()->property("text").toString() != text || !b->isVisible())
                continue;
            return b->mapRectToItem(chatList(), QRectF(0, 0, b->width(), b->height()));
        }
        return {};
    }
    bool questionInView(const QString &text) const
    {
        const QRectF r = questionRect(text);
        return !r.isEmpty() && r.top() >= -0.5 && r.bottom() <= chatList()->height() + 0.5;
    }
    // Where the list is and where its questions are, for a failure's message.
    QString where() const
    {
        QQuickItem *list = chatList();
        QString out = QStringLiteral("contentY %1 of %2 (origin %3), height %4;")
                          .arg(list->property("contentY").toDouble())
                          .arg(list->property("contentHeight").toDouble())
                          .arg(list->property("originY").toDouble())
                          .arg(list->height());
        for (QQuickItem *b : items(QStringLiteral("userBubble"))) {
            const QRectF r = b->mapRectToItem(list, QRectF(0, 0, b->width(), b->height()));
            out +=
                QStringLiteral(" [%1 at %2..%3]")
                    .arg(b->childItems().value(0) ? b->childItems().value(0)->property("text").toString() : QString())
                    .arg(r.top())
                    .arg(r.bottom());
        }
        return out;
    }

private slots:
    void initTestCase()
    {
        startApp();
        m_agent = std::make_unique<FakeAgentService>();
        m_agent->setAnswerer([](const QString &q, const test::FakeService::Request &) {
            std::optional<FakeAgentService::Script> s;
            if (q == QLatin1String("think")) {
                // A long thinking, then more of it until the client leaves.
                s.emplace();
                s->pieces << sseEvent({{"event", "message"}, {"data", QJsonObject{{"start_to_think", true}}}});
                for (int i = 0; i < 24; ++i) {
                    const QString line = QStringLiteral("思考的第%1段，some reasoning words. ").arg(i).repeated(30) + u'\n';
                    s->pieces << sseEvent({{"event", "message"}, {"data", QJsonObject{{"content", line}}}});
                }
                s->pings = true;
                s->ping = sseEvent({{"event", "message"}, {"data", QJsonObject{{"content", QStringLiteral("再想一想，some more thoughts here and there.\n")}}}});
                s->intervalMs = 20;
                return s;
            }
            if (q != QLatin1String("refs"))
                return s;
            s.emplace();
            // Chunk 4 has neither a document name nor a content.
            const QJsonObject chunks{{"3", QJsonObject{{"document_name", "Doc"}, {"content", "Body"}}},
                                     {"4", QJsonObject{{"content", QJsonValue::Null}}}};
            s->pieces << sseEvent({{"event", "message"}, {"data", QJsonObject{{"content", "See [ID:3], [ID:4] or "}}}})
                      << sseEvent(
                             {{"event", "message"}, {"data", QJsonObject{{"content", "[web](http://127.0.0.1:1/x)"}}}})
                      << sseEvent({{"event", "message_end"},
                                   {"data", QJsonObject{{"reference", QJsonObject{{"chunks", chunks}}}}}})
                      << sseEvent({{"event", "done"}});
            return s;
        });
        Preferences &p = Preferences::instance();
        p.setString(PrefKey::aiBaseUrl, m_agent->baseUrl().toString());
        p.setString(PrefKey::agentId, QStringLiteral("A1"));
        p.setString(PrefKey::aiChatUserId, QStringLiteral("page-user"));
        AiApiService::init();
        openRootView();
    }
    void cleanupTestCase() { m_ui.reset(); }
    void init()
    {
        m_agent->clearRequests();
        AppRouter::instance().push(QStringLiteral("/ai-chat"));
        QVERIFY(m_ui->settle());
        QCOMPARE(page()->objectName(), QString("chatPage"));
        QVERIFY(bloc());
    }
    void cleanup() { checkBackHome(); }

    void copyOnlyOnceFinished()
    {
        QVERIFY(m_ui->item("chatWelcome")->isVisible());
        typeInto(QStringLiteral("slow"));
        QTest::keyClick(m_ui->window(), Qt::Key_Return);
        QTRY_VERIFY(bloc()->isStreaming());
        QTRY_COMPARE(questions(), QStringList{"slow"});
        QVERIFY(!m_ui->item("chatWelcome")->isVisible());
        QTRY_VERIFY(lastVisible("answerText"));
        QVERIFY(!lastVisible("copyAnswer")); // nothing to copy while it streams
        QVERIFY(m_ui->click("chatStop"));
        QTRY_VERIFY(!bloc()->isStreaming());

        QGuiApplication::clipboard()->clear();
        typeInto(QStringLiteral("hi"));
        QTest::keyClick(m_ui->window(), Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!bloc()->isStreaming(), 10000);
        QTRY_COMPARE(visibleCount("copyAnswer"), 2);
        QQuickItem *copy = lastVisible("copyAnswer");
        QVERIFY(copy);
        QAccessibleInterface *copyNode = QAccessible::queryAccessibleInterface(copy);
        QVERIFY(copyNode);
        QCOMPARE(copyNode->text(QAccessible::Name), S::of().Copy());
        m_ui->click(copy);
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("答案【id：3】[ID:03]"));
        QTRY_COMPARE(m_ui->item("aiSnack")->property("text").toString(), "✅ " + S::of().CopyClipboard());
    }

    // A long thinking is laid out in pieces, and only while it is shown: collapsed it makes none,
    // expanded a growing thinking keeps the pieces it had and changes only its last.
    void aLongThinkingIsShownInPieces()
    {
        typeInto(QStringLiteral("think"));
        QTest::keyClick(m_ui->window(), Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(lastVisible("thinkingHeader"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(bloc()->chatController()->at(1).customProperties.value("thinkingProcess").toString().size()
                                     > 20'000,
                                 10000);
        QVERIFY(items("thinkingPiece").isEmpty());
        m_ui->click(lastVisible("thinkingHeader"));
        QTRY_VERIFY(items("thinkingPiece").size() > 10);
        const QList<QQuickItem *> first = items("thinkingPiece");
        for (QQuickItem *piece : first)
            QVERIFY(piece->property("text").toString().size() <= 2000);
        const QString firstText = first.first()->property("text").toString();
        QTRY_VERIFY_WITH_TIMEOUT(items("thinkingPiece").size() > first.size() + 1, 10000);
        const QList<QQuickItem *> later = items("thinkingPiece");
        QCOMPARE(later.first(), first.first());
        QCOMPARE(later.first()->property("text").toString(), firstText);
        // The pieces stand one below the other, and those far outside the window are not drawn.
        for (qsizetype i = 1; i < later.size(); ++i)
            QCOMPARE(later[i]->y(), later[i - 1]->y() + later[i - 1]->height());
        QTRY_VERIFY(visibleCount("thinkingPiece") < items("thinkingPiece").size());
        m_ui->click(lastVisible("thinkingHeader"));
        QTRY_VERIFY(items("thinkingPiece").isEmpty());
        QVERIFY(m_ui->click("chatStop"));
        QTRY_VERIFY(!bloc()->isStreaming());
    }

    // A long answer opened takes many frames to lay out: meanwhile the pieces not yet laid out
    // hold about the height they will take, so the list's length, and the scroll bar's thumb,
    // stay where they are instead of growing for seconds, and the end the bar reaches is the end.
    void aLongAnswerHasItsHeightBeforeItIsLaidOut()
    {
        QString answer;
        for (int i = 0; answer.size() < 200'000; ++i)
            answer += QStringLiteral("第%1段：一段很长的回答，用来测量显示。It mixes English words and 中文 in one "
                                     "paragraph, long enough to wrap over several lines of the view.\n\n")
                          .arg(i)
                          .repeated(1 + i % 3);
        const QJsonArray messages{QJsonObject{{"role", "user"}, {"content", "long"}},
                                  QJsonObject{{"role", "assistant"}, {"content", answer}}};
        m_agent->setSessions("page-user", QJsonDocument(QJsonObject{{"data", QJsonArray{QJsonObject{
                                                                         {"id", "longanswer"}, {"message", messages}}}}})
                                              .toJson());
        bloc()->loadSessions();
        QTRY_COMPARE(bloc()->sessions().size(), 1);
        bloc()->selectSession(QStringLiteral("longanswer"));
        QTRY_VERIFY(lastVisible("answerText") && lastVisible("answerText")->property("chunkCount").toInt() > 100);
        QQuickItem *view = lastVisible("answerText");
        const int pieces = view->property("chunkCount").toInt();
        // From the first frame on, which lays out the first pieces.
        QTRY_VERIFY(view->property("renderCount").toInt() >= 1);
        QVERIFY2(view->property("renderCount").toInt() < pieces / 2, "laid out before it could be measured");
        const qreal before = view->height();
        QTRY_VERIFY_WITH_TIMEOUT(view->property("renderCount").toInt() >= pieces, 30000);
        QVERIFY(m_ui->waitForFrame());
        const qreal after = view->height();
        QVERIFY2(std::abs(after - before) < after * 0.2, qPrintable(QStringLiteral("%1 px, then %2 px").arg(before).arg(after)));
        // The scroll bar's thumb dragged to the bottom shows the answer's end.
        QQuickItem *list = chatList();
        QQuickItem *bar = scrollBar();
        QVERIFY(bar);
        const QPoint top = bar->mapToScene({bar->width() / 2, 4}).toPoint();
        const QPoint bottom = bar->mapToScene({bar->width() / 2, bar->height() + 40}).toPoint();
        QTest::mousePress(m_ui->window(), Qt::LeftButton, {}, top);
        for (int i = 1; i <= 10; ++i)
            QTest::mouseMove(m_ui->window(), top + (bottom - top) * i / 10);
        QTest::mouseRelease(m_ui->window(), Qt::LeftButton, {}, bottom);
        QTRY_VERIFY2(list->property("atYEnd").toBool(), qPrintable(where()));
        bloc()->newChat();
    }

    // A first click on the question box, wherever it lands (the hint's lower half, the box's
    // rounded padding), puts the cursor in the input.
    void aClickAnywhereInTheQuestionBoxFocusesTheInput_data()
    {
        QTest::addColumn<qreal>("fraction"); // of the box's height, from its top
        QTest::newRow("upper half") << 0.3;
        QTest::newRow("lower half") << 0.75;
        QTest::newRow("bottom padding") << 0.95;
    }
    void aClickAnywhereInTheQuestionBoxFocusesTheInput()
    {
        QFETCH(qreal, fraction);
        QQuickItem *box = m_ui->item("chatInputBox");
        QVERIFY(box);
        m_ui->window()->contentItem()->forceActiveFocus();
        QVERIFY(!input()->hasActiveFocus());
        const QPointF at = box->mapToScene({box->width() / 2, box->height() * fraction});
        QTest::mouseClick(m_ui->window(), Qt::LeftButton, {}, at.toPoint());
        QTRY_VERIFY(input()->hasActiveFocus());
        QTest::keyClick(m_ui->window(), 'q');
        QCOMPARE(input()->property("text").toString(), QStringLiteral("q"));
        input()->setProperty("text", QString());
    }

    void enterSendsTheTrimmedTextAndNothingBlank()
    {
        typeInto(QStringLiteral("   "));
        QTest::keyClick(m_ui->window(), Qt::Key_Return);
        QTest::keyClick(m_ui->window(), Qt::Key_Enter);
        QCOMPARE(input()->property("text").toString(), QStringLiteral("   "));
        input()->setProperty("text", QString());
        typeInto(QStringLiteral("a"));
        QTest::keyClick(m_ui->window(), Qt::Key_Return, Qt::ShiftModifier);
        typeInto(QStringLiteral("b"));
        QCOMPARE(input()->property("text").toString(), QStringLiteral("a\nb"));
        QCOMPARE(bloc()->chatController()->count(), 0);
        QTest::keyClick(m_ui->window(), Qt::Key_Return);
        QTRY_COMPARE(questions(), QStringList{"a\nb"});
        QCOMPARE(input()->property("text").toString(), QString());
        QCOMPARE(bloc()->chatController()->at(0).text, QStringLiteral("a\nb"));
        QTRY_VERIFY_WITH_TIMEOUT(!bloc()->isStreaming(), 10000);
    }

    void enterWhileAnsweringSendsNothingAndStopEndsIt()
    {
        typeInto(QStringLiteral("slow"));
        QVERIFY(m_ui->click("chatSend"));
        QTRY_VERIFY(m_ui->item("chatStop") && m_ui->item("chatStop")->isVisible());
        QVERIFY(!m_ui->item("chatSend")->isVisible());
        QVERIFY(m_ui->item("typingIndicator")->isVisible());
        typeInto(QStringLiteral("again"));
        QTest::keyClick(m_ui->window(), Qt::Key_Return);
        QCOMPARE(input()->property("text").toString(), QStringLiteral("again"));
        QTRY_COMPARE(questions(), QStringList{"slow"});
        QCOMPARE(bloc()->chatController()->count(), 2);
        QVERIFY(m_ui->click("chatStop"));
        QTRY_VERIFY(!bloc()->isStreaming());
        QCOMPARE(bloc()->chatController()->at(1).text, ChatBloc::stoppedText());
        QTRY_VERIFY(m_ui->item("chatSend")->isVisible());
        QTRY_VERIFY(lastVisible("copyAnswer")); // a stopped answer can be copied
        QCOMPARE(questions(), QStringList{"slow"});
    }

    void anExampleSendsAndNoWelcomeAfterANewConversation()
    {
        QVERIFY(m_ui->item("chatWelcome")->isVisible());
        QVERIFY(m_ui->click("chatExample1"));
        QTRY_COMPARE(questions(), QStringList{S::of().whatMe()});
        QTRY_VERIFY_WITH_TIMEOUT(!bloc()->isStreaming(), 10000);
        QVERIFY(!m_ui->item("chatWelcome")->isVisible());
        QVERIFY(m_ui->click("newConversation"));
        QTRY_COMPARE(bloc()->chatController()->count(), 0);
        QVERIFY(!m_ui->item("chatWelcome")->isVisible());
        QCOMPARE(bloc()->currentSessionIdValue(), QVariant());
    }

    // A growing answer reaches its view as the model's pieces: the view binds no text, and an
    // update tells only what changed (the text, not the references or the author).
    void aStreamingAnswerIsShownFromTheModelsPieces()
    {
        ChatMessageModel *model = bloc()->chatController();
        QSignalSpy updates(model, &QAbstractItemModel::dataChanged);
        typeInto(QStringLiteral("slowtext"));
        QTest::keyClick(m_ui->window(), Qt::Key_Return);
        QTRY_VERIFY(bloc()->isStreaming());
        QTRY_VERIFY(model->count() == 2 && model->at(1).text.startsWith(QStringLiteral("慢慢")));
        QTRY_VERIFY(lastVisible("answerText"));
        QQuickItem *answer = lastVisible("answerText");
        QCOMPARE(answer->property("pieces").value<QObject *>(), model->piecesAt(1));
        QCOMPARE(answer->property("markdown").toString(), QString());
        const qsizetype grown = model->at(1).text.size();
        QTRY_VERIFY(model->at(1).text.size() > grown);
        QCOMPARE(model->piecesAt(1)->markdown(), model->at(1).text);
        // A screen reader reads the answer while it grows.
        QTRY_VERIFY(toldText(answer).startsWith(QStringLiteral("慢慢")));
        QVERIFY(!updates.isEmpty());
        for (const QList<QVariant> &u : std::as_const(updates)) {
            const QList<int> roles = u.at(2).value<QList<int>>();
            QVERIFY(!roles.isEmpty());
            QVERIFY(!roles.contains(ChatMessageModel::ReferencesRole));
            QVERIFY(!roles.contains(ChatMessageModel::AuthorIdRole));
        }
        QVERIFY(m_ui->click("chatStop"));
        QTRY_VERIFY(!bloc()->isStreaming());
    }

    // A new question under a long conversation whose answers the list has not laid out yet ends
    // fully in view once the list has let go of it: sent with the list at the conversation's end,
    // and at its beginning, the whole conversation away.
    void aNewQuestionEndsInViewUnderALongConversation_data()
    {
        QTest::addColumn<bool>("fromTheTop");
        QTest::newRow("from the end") << false;
        QTest::newRow("from the top") << true;
    }
    void aNewQuestionEndsInViewUnderALongConversation()
    {
        QFETCH(bool, fromTheTop);
        openLongSession();
        QQuickItem *list = chatList();
        QVERIFY2(questionInView(QStringLiteral("Question 39")), qPrintable(where()));
        if (fromTheTop) {
            QMetaObject::invokeMethod(list, "positionViewAtBeginning");
            QTRY_VERIFY2(questionInView(QStringLiteral("Question 0")), qPrintable(where()));
        }

        sendAndGlide(QStringLiteral("newest"));
        QTRY_VERIFY(!bloc()->isStreaming());
        QVERIFY2(questionInView(QStringLiteral("newest")), qPrintable(where()));
        QVERIFY(m_ui->click("newConversation"));
    }

    // Once the question is in view, its answer growing below it leaves the list where it is.
    void anAnswerGrowingBelowTheQuestionLeavesTheListWhereItIs()
    {
        openLongSession();
        QQuickItem *list = chatList();
        sendAndGlide(QStringLiteral("slowtext"));
        QVERIFY(bloc()->isStreaming());
        QVERIFY2(questionInView(QStringLiteral("slowtext")), qPrintable(where()));
        const qreal at = list->property("contentY").toReal();
        const QString before = where();
        QQuickItem *answer = lastVisible(QStringLiteral("answerText"));
        QVERIFY(answer);
        const qreal height = answer->height();
        // Three more lines of answer below.
        QTRY_VERIFY_WITH_TIMEOUT(answer->height() > height + 60, 20000);
        // (Less than half a pixel: the list's own rounding at its end.)
        QVERIFY2(std::abs(list->property("contentY").toReal() - at) < 0.5, qPrintable(before + "\n" + where()));
        QVERIFY(m_ui->click("chatStop"));
        QTRY_VERIFY(!bloc()->isStreaming());
        QVERIFY(m_ui->click("newConversation"));
    }

    // The user's own scroll while the question glides in is not fought: the list stays where the
    // user took it, by the wheel or by the scroll bar's thumb (dragged between two frames).
    void theUsersScrollEndsTheGlide_data()
    {
        QTest::addColumn<bool>("byBar");
        QTest::newRow("the wheel") << false;
        QTest::newRow("the scroll bar") << true;
    }
    void theUsersScrollEndsTheGlide()
    {
        QFETCH(bool, byBar);
        openLongSession();
        QQuickItem *list = chatList();
        QSignalSpy glides(m_ui->item("chatView"), SIGNAL(glidingChanged()));
        typeInto(QStringLiteral("slowtext"));
        QTest::keyClick(m_ui->window(), Qt::Key_Return);
        QTRY_VERIFY(!glides.isEmpty());
        QVERIFY(gliding());
        if (byBar) {
            // The thumb taken up by what moves the text half the list's height.
            QQuickItem *bar = scrollBar();
            QVERIFY(bar);
            const qreal thumb = (bar->property("position").toReal() + bar->property("size").toReal() / 2) * bar->height();
            const qreal dy = list->height() / 2 * bar->height() / list->property("contentHeight").toReal();
            const QPointF from = bar->mapToScene({bar->width() / 2, thumb});
            QTest::mousePress(m_ui->window(), Qt::LeftButton, {}, from.toPoint());
            for (int i = 1; i <= 10; ++i)
                QTest::mouseMove(m_ui->window(), (from - QPointF(0, dy * i / 10)).toPoint());
            QTest::mouseRelease(m_ui->window(), Qt::LeftButton, {}, (from - QPointF(0, dy)).toPoint());
            const qreal taken = list->property("contentY").toReal();
            QTRY_VERIFY2(!gliding(), qPrintable(where()));
            QVERIFY2(std::abs(list->property("contentY").toReal() - taken) < 0.5,
                     qPrintable(QStringLiteral("taken to %1; ").arg(taken) + where()));
        } else {
            const QPoint at = list->mapToScene(list->boundingRect().center()).toPoint();
            QWheelEvent wheel(at, m_ui->window()->mapToGlobal(at), {}, QPoint(0, 600), Qt::NoButton, {},
                              Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(m_ui->window(), &wheel);
        }
        QTRY_VERIFY2(!gliding() && !list->property("moving").toBool(), qPrintable(where()));
        const qreal left = list->property("contentY").toReal();
        QVERIFY2(!questionInView(QStringLiteral("slowtext")), qPrintable(where()));
        // The answer grows and the rows settle; the list is not pulled back to the question.
        ChatMessageModel *model = bloc()->chatController();
        const qsizetype grown = model->at(model->count() - 1).text.size();
        QTRY_VERIFY_WITH_TIMEOUT(model->at(model->count() - 1).text.size() > grown + 150, 20000);
        QVERIFY2(std::abs(list->property("contentY").toReal() - left) < 0.5, qPrintable(where()));
        QVERIFY(m_ui->click("chatStop"));
        QTRY_VERIFY(!bloc()->isStreaming());
        QVERIFY(m_ui->click("newConversation"));
    }

    // The input's own buttons speak the interface's language, and follow a switch at once.
    void theSendAndStopButtonsFollowTheLanguage()
    {
        QQuickItem *send = m_ui->item("chatSend");
        QQuickItem *stop = m_ui->item("chatStop");
        QVERIFY(send && stop);
        const auto names = [&] {
            // Each button's tooltip and accessible name, read as its own file names them.
            QStringList out;
            for (QQuickItem *b : {send, stop}) {
                const QString tip = QQmlProperty::read(b, QStringLiteral("ToolTip.text"), qmlContext(b)).toString();
                const QString name = QQmlProperty::read(b, QStringLiteral("Accessible.name"), qmlContext(b)).toString();
                out << (tip == name ? tip : tip + u'|' + name);
            }
            return out;
        };
        const QString before = S::of().sendMessage() == QLatin1String("Send message") ? "en" : "zh";
        S::load("en");
        const QString enNames = names().join(u',');
        S::load("zh");
        const QString chinese = names().join(u',');
        S::load(before);
        QCOMPARE(enNames, QStringLiteral("Send message,Stop generating"));
        QCOMPARE(chinese, QStringLiteral("Send message,Stop generating"));
    }

    void aReferenceLinkOpensItsSheetAndAWebLinkNothing()
    {
        typeInto(QStringLiteral("refs"));
        QTest::keyClick(m_ui->window(), Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!bloc()->isStreaming(), 10000);
        QTRY_VERIFY(lastVisible("answerText"));
        QQuickItem *answer = lastVisible("answerText");
        QTRY_VERIFY(answer->property("renderCount").toInt() > 0);
        QVERIFY(m_ui->waitForFrame());

        clickText(answer, QStringLiteral("web"));
        QVERIFY(m_ui->waitForFrame());
        QQuickItem *sheet = m_ui->item("referenceContent");
        QVERIFY(!sheet || !sheet->isVisible());

        clickText(answer, QStringLiteral("📄ID:3"));
        QTRY_VERIFY(m_ui->item("referenceContent") && m_ui->item("referenceContent")->isVisible());
        QCOMPARE(m_ui->item("referenceContent")->property("text").toString(), QStringLiteral("Body"));
        QCOMPARE(m_ui->item("referenceDocument")->property("text").toString(), QStringLiteral("Doc"));
        // Where the close button sits in the sheet: its right end, and its middle against the heading's.
        const auto closePlace = [&] {
            QQuickItem *close = m_ui->item("referenceClose");
            QQuickItem *heading = m_ui->item("referenceHeading");
            const QRectF c = close->mapRectToScene(QRectF(0, 0, close->width(), close->height()));
            const QRectF h = heading->mapRectToScene(QRectF(0, 0, heading->width(), heading->height()));
            return QPointF(c.right(), c.center().y() - h.center().y());
        };
        QVERIFY(m_ui->waitForFrame());
        const QPointF withName = closePlace();
        QVERIFY(m_ui->click("referenceClose"));
        QTRY_VERIFY(!m_ui->item("referenceContent") || !m_ui->item("referenceContent")->isVisible());

        // A chunk without a name shows the heading alone, the close button still at the row's end.
        clickText(answer, QStringLiteral("📄ID:4"));
        QTRY_VERIFY(m_ui->item("referenceContent") && m_ui->item("referenceContent")->isVisible());
        QCOMPARE(m_ui->item("referenceContent")->property("text").toString(), S::of().NoContent());
        QVERIFY(!m_ui->item("referenceDocument")->isVisible());
        QVERIFY(m_ui->waitForFrame());
        const QPointF withoutName = closePlace();
        QCOMPARE(withoutName.x(), withName.x());
        QVERIFY2(qAbs(withoutName.y()) <= 1, qPrintable(QString::number(withoutName.y())));
        QVERIFY(m_ui->click("referenceClose"));
        QTRY_VERIFY(!m_ui->item("referenceContent") || !m_ui->item("referenceContent")->isVisible());
    }
};

QTEST_MAIN(TestChatPage)
#include "tst_chat_page.moc"
