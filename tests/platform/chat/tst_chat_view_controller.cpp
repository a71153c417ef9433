/*
 * Tests the chat view's controller without any view, by calling it directly, giving it a small
 * item model and watching its signals. Two table tests cover the key choice and the sending of
 * text. The other two add and clear rows in a model that plays the message list, then check the
 * welcome state and the scroll requests. The helpers share one role number for the author, so a
 * change to it in one of them has to be made in the other.
 */
#include <QStandardItemModel>
#include <QtTest>

#include "platform/chat/chat_view_controller.h"

using namespace orv;

// The chat view's decisions: what Enter does, what a send takes, when the welcome shows and
// which added rows are scrolled to.
class TestChatViewController : public QObject
{
    Q_OBJECT

    static void append(QStandardItemModel &model, const QString &author)
    {
        // The author is set before the row goes in, so a listener to the insertion already finds
        // it there.
        auto *item = new QStandardItem;
        item->setData(author, Qt::UserRole + 1);
        model.appendRow(item);
    }
    static std::unique_ptr<QStandardItemModel> model()
    {
        auto m = std::make_unique<QStandardItemModel>();
        m->setItemRoleNames({{Qt::UserRole + 1, "authorId"}});
        return m;
    }

private slots:
    void enter_data()
    {
        QTest::addColumn<bool>("shift");
        QTest::addColumn<bool>("composing");
        QTest::addColumn<int>("action");
        QTest::newRow("Enter") << false << false << int(ChatViewController::Send);
        QTest::newRow("Shift+Enter") << true << false << int(ChatViewController::NewLine);
        // Composing wins over Shift: both composing rows expect the key to be left to the input
        // method.
        QTest::newRow("composing") << false << true << int(ChatViewController::LeaveToInputMethod);
        QTest::newRow("Shift while composing") << true << true << int(ChatViewController::LeaveToInputMethod);
    }
    void enter()
    {
        QFETCH(bool, shift);
        QFETCH(bool, composing);
        QFETCH(int, action);
        QCOMPARE(int(ChatViewController::keyAction(shift, composing)), action);
    }

    void submit_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("loading");
        QTest::addColumn<QStringList>("sent");
        QTest::newRow("trimmed") << "  hello \n" << false << QStringList{"hello"};
        QTest::newRow("line breaks inside stay") << "a\nb" << false << QStringList{"a\nb"};
        // Text that trims to nothing counts as empty: no signal and a false return.
        QTest::newRow("blank") << " \n\t " << false << QStringList{};
        QTest::newRow("empty") << "" << false << QStringList{};
        QTest::newRow("while loading") << "hello" << true << QStringList{};
    }
    void submit()
    {
        QFETCH(QString, text);
        QFETCH(bool, loading);
        QFETCH(QStringList, sent);
        ChatViewController c;
        c.setLoading(loading);
        QSignalSpy spy(&c, &ChatViewController::sendRequested);
        // The return value must agree with the signal: true exactly when the row expects something
        // sent.
        QCOMPARE(c.submit(text), !sent.isEmpty());
        QStringList got;
        for (const auto &args : spy)
            got << args.at(0).toString();
        QCOMPARE(got, sent);
    }

    void theWelcomeShowsUntilTheFirstQuestion()
    {
        auto m = model();
        ChatViewController c;
        c.setModel(m.get());
        QVERIFY(c.welcomeVisible());
        append(*m, QStringLiteral("ai")); // a stored session opened
        QVERIFY(!c.welcomeVisible());
        m->clear();
        QVERIFY(c.welcomeVisible()); // emptied again before any question: it comes back
        QVERIFY(c.submit(QStringLiteral("q")));
        QVERIFY(!c.welcomeVisible());
        append(*m, QStringLiteral("user"));
        // The model is as empty as after the first clear above; only the question submitted in
        // between makes the outcome differ.
        m->clear();
        QVERIFY(!c.welcomeVisible()); // never again after a question
    }

    void onlyTheUsersOwnMessagesAreScrolledTo()
    {
        auto m = model();
        ChatViewController c;
        c.setModel(m.get());
        // The user's id is set before any row is added, since each insertion is judged against it.
        c.setCurrentUserId(QStringLiteral("user"));
        QSignalSpy scroll(&c, &ChatViewController::scrollToRequested);
        append(*m, QStringLiteral("user"));
        append(*m, QStringLiteral("ai"));
        m->setData(m->index(1, 0), QStringLiteral("ai"), Qt::UserRole + 1); // an answer update
        append(*m, QStringLiteral("user"));
        // Rows 0 and 2 are the user's and row 1 is not, so two requests come, each carrying the
        // index of its row.
        QCOMPARE(scroll.count(), 2);
        QCOMPARE(scroll.at(0).at(0).toInt(), 0);
        QCOMPARE(scroll.at(1).at(0).toInt(), 2);
    }
};

QTEST_MAIN(TestChatViewController)
#include "tst_chat_view_controller.moc"
