/*
 * Gives the fake agent service its answers and keeps the chat sessions of each user in memory. A
 * question passes through the answerer, which finds or creates the session, builds the event lines
 * to stream, and stores the question and answer. The delete handler changes the same session
 * table. Both end with publish(), which hands the user's whole list to the agent again, so a
 * change to the table is visible only after that call.
 */
#include "sample_agent.h"

#include "fake_agent_service.h"
#include "fake_service.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace orv::sample {

namespace {

// One conversation; its messages alternate between the user's question and the assistant's answer,
// in order of time.
struct Session
{
    QString id;
    QJsonArray messages;
};

// Invented answers: which one is picked depends on the question's length.
const char *const kAnswers[] = {
    "这是一个示例回答。示例文本只用来展示界面【ID:1】，并不引用任何真实内容。",
    "A sample answer for trying the chat [ID:2]. Its text is made up, and so are its sources.",
    "示例助手收到了你的问题。第一点：这是示例【ID:1】；第二点：这也是示例 [ID:2]。",
};

// Compact JSON holds no line breaks, so an event stays on one line.
QByteArray eventLine(const QJsonObject &o)
{
    return test::FakeAgentService::line(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// One cited source. citation_id is the number the answers use in their [ID:n] marks.
QJsonObject chunk(int n)
{
    return QJsonObject{{"id", QStringLiteral("chunk-%1").arg(n)},
                       {"content", QStringLiteral("示例引用内容 %1：一段虚构的文字。").arg(n)},
                       {"document_id", QStringLiteral("doc-%1").arg(n)},
                       {"document_name", QStringLiteral("示例文档 %1").arg(n)},
                       {"dataset_id", "sample"},
                       {"image_id", ""},
                       {"positions", QJsonArray()},
                       {"similarity", 0.9},
                       {"vector_similarity", 0.8},
                       {"term_similarity", 0.7},
                       {"citation_id", QString::number(n)}};
}

} // namespace

void populateAgent(test::FakeService &service, QObject *owner)
{
    // Owned by the given owner, so it outlives this function. The table and the counter are shared
    // pointers because the handlers keep using them after the return.
    auto *agent = new test::FakeAgentService(service, QStringLiteral("/agent"), owner);
    agent->setBuiltInQuestions(false);
    auto sessions = std::make_shared<QHash<QByteArray, QList<Session>>>();
    auto serial = std::make_shared<int>(0);

    auto publish = [agent, sessions](const QByteArray &user) {
        QJsonArray list;
        // operator[] adds an empty list for a user not seen before, so a first question needs no
        // special case. The loop runs backwards to list the newest session first.
        const QList<Session> &mine = (*sessions)[user];
        for (auto it = mine.crbegin(); it != mine.crend(); ++it)
            list.append(QJsonObject{{"id", it->id}, {"name", QStringLiteral("示例会话")}, {"message", it->messages}});
        agent->setSessions(user, QJsonDocument(QJsonObject{{"data", list}}).toJson(QJsonDocument::Compact));
    };

    agent->setAnswerer([sessions, serial, publish](const QString &query, const test::FakeService::Request &req)
                           -> std::optional<test::FakeAgentService::Script> {
        const QByteArray user = req.headers.value("x-user-id");
        // A missing or malformed body gives an empty id.
        QString sessionId = QJsonDocument::fromJson(req.body).object().value("sessionId").toString();
        QList<Session> &mine = (*sessions)[user];
        Session *session = nullptr;
        for (Session &s : mine) {
            if (s.id == sessionId)
                session = &s;
        }
        test::FakeAgentService::Script script;
        script.intervalMs = 30;
        // An id that matches none of this user's sessions, such as one already deleted, starts a
        // new session with a new id. The counter is shared by all users, so ids do not repeat
        // between them.
        if (!session) {
            sessionId = QStringLiteral("sample-%1").arg(++*serial);
            mine.append(Session{sessionId, {}});
            // Taken after the append, which may move the list's elements. Nothing is appended to
            // the list after this, so the pointer holds to the end.
            session = &mine.last();
            script.pieces << eventLine(QJsonObject{{"event", "session_created"}, {"sessionId", sessionId}});
        }
        // A question of 7 characters gives 7 % 3 = 1, the English answer.
        const QString answer = QString::fromUtf8(kAnswers[query.size() % 3]);
        const QString thinking = QStringLiteral("先看问题“%1”，再用示例文字回答。").arg(query.left(20));
        script.pieces << eventLine(
            QJsonObject{{"event", "message"}, {"data", QJsonObject{{"content", ""}, {"start_to_think", true}}}});
        // Sent in pieces of 4 characters, and the answer in pieces of 3, to look like text being
        // typed. mid() cuts the last piece short.
        for (qsizetype i = 0; i < thinking.size(); i += 4)
            script.pieces << eventLine(
                QJsonObject{{"event", "message"}, {"data", QJsonObject{{"content", thinking.mid(i, 4)}}}});
        script.pieces << eventLine(
            QJsonObject{{"event", "message"}, {"data", QJsonObject{{"content", ""}, {"end_to_think", true}}}});
        for (qsizetype i = 0; i < answer.size(); i += 3)
            script.pieces << eventLine(
                QJsonObject{{"event", "message"}, {"data", QJsonObject{{"content", answer.mid(i, 3)}}}});
        // The keys match the [ID:1] and [ID:2] marks. Both sources are sent even when the answer
        // cites one.
        const QJsonObject chunks{{"1", chunk(1)}, {"2", chunk(2)}};
        script.pieces << eventLine(QJsonObject{{"event", "message_end"},
                                               {"session_id", sessionId},
                                               {"data", QJsonObject{{"reference", QJsonObject{{"chunks", chunks}}}}}});
        // The whole text in one string, with the thinking in tags; the same string goes into the
        // stored message.
        const QString full = QStringLiteral("<think>%1</think>%2").arg(thinking, answer);
        script.pieces << eventLine(QJsonObject{{"event", "workflow_finished"},
                                               {"data", QJsonObject{{"outputs", QJsonObject{{"content", full}}}}}});

        // Seconds with a fraction, not milliseconds.
        const double now = QDateTime::currentMSecsSinceEpoch() / 1000.0;
        session->messages.append(QJsonObject{{"role", "user"}, {"content", query}, {"create_time", now}});
        session->messages.append(QJsonObject{{"role", "assistant"},
                                             {"content", full},
                                             {"create_time", now},
                                             {"reference", QJsonArray{chunk(1), chunk(2)}}});
        // Runs before the script is returned, so the stored session is complete while the answer
        // is still being streamed.
        publish(user);
        return script;
    });

    agent->setDeleteHandler([sessions, publish](const QByteArray &user, const QByteArray &body) {
        const QJsonObject o = QJsonDocument::fromJson(body).object();
        QList<Session> &mine = (*sessions)[user];
        // delete_all wins over a list of ids.
        if (o.value("delete_all").toBool()) {
            mine.clear();
        } else {
            const QJsonArray ids = o.value("ids").toArray();
            // Ids the user does not have are passed over.
            mine.removeIf([&ids](const Session &s) { return ids.contains(s.id); });
        }
        publish(user);
    });
}

} // namespace orv::sample
