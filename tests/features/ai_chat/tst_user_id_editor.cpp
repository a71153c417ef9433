/*
 * Checks the editor for the chat user id from typed text to request header. The validator is
 * checked first as plain functions; the sheet state is then driven as the sheet would drive it,
 * with open, a mode choice or input, save, and answers to its questions, and signal spies record
 * what it reports. Saved ids are read back from Preferences, and two tests go on to send a message
 * and read the header at a fake agent service. A new home and a reset of Preferences before each
 * test keep stored ids from reaching the next one.
 */
#include <QtTest>

#include "common/pref_keys.h"
#include "fake_agent_service.h"
#include "features/ai_chat/bloc/chat_bloc.h"
#include "features/ai_chat/data/api_service.h"
#include "features/ai_chat/widgets/edit_user_id_sheet_state.h"
#include "features/ai_chat/widgets/user_id_validator.h"
#include "generated/l10n.h"
#include "platform/files/preferences.h"
#include "test_home.h"

using namespace orv;

// The user-ID editor: the validator's rules as tables, the two modes, the save with its
// confirmations, and the saved id reaching the agent service.
class TestUserIdEditor : public QObject
{
    Q_OBJECT
    std::unique_ptr<test::TestHome> m_home;

private slots:
    // The expected messages below are the English texts, so the language is fixed before they are
    // compared.
    void initTestCase() { S::load(QStringLiteral("en")); }
    void init()
    {
        m_home = std::make_unique<test::TestHome>();
        // Follows the new home, so that the next use of Preferences starts there and not with
        // values held from the test before.
        Preferences::resetInstance();
    }

    void validator_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("valid");
        // True for exactly three of the four character classes: accepted, but worth a question on
        // saving. With fewer the id is refused, with four there is nothing to ask.
        QTest::addColumn<bool>("warn");
        QTest::addColumn<int>("strength");
        QTest::addColumn<QString>("strengthText");
        QTest::newRow("two classes")
            << "abcd1234"
            << "❌ At least 3 character types are required, missing: Capital Letters,Special Symbols" << false << false
            << 41 << "General";
        QTest::newRow("three classes") << "Abcdefg1"
                                       << "✅ The ID format meets the requirements" << true << true << 56 << "General";
        // Long enough and with all four classes, but the weak beginning alone makes it invalid.
        // Strength does not decide this: 43 is above the 41 of the first row.
        QTest::newRow("starts with a weak word")
            << "Test1234!"
            << "⚠️ This ID is too simple and easy to guess" << false << false << 43 << "General";
        QTest::newRow("twenty characters of four classes")
            << "Xq7!Rt2@Lm9#Vb4$Np6%"
            << "✅ The ID format meets the requirements" << true << false << 95 << "Strong";
        QTest::newRow("digits only") << "12345678"
                                     << "❌ At least 3 character types are required, missing: Capital Letters,Lowercase "
                                        "Letters,Special Symbols"
                                     << false << false << 0 << "Very weak";
        // The blanks are trimmed before counting, so 9 typed characters give "Current 5". Two
        // classes would be too few as well, but the length is reported first. With 35 as Weak here
        // and 41 as General above, the border between them lies in that gap.
        QTest::newRow("short with blanks")
            << "  abc12  "
            << "⚠️ ID length should be at least 8 digits（Current 5）" << false << false << 35 << "Weak";
        // No message for an empty field, though it is not valid either.
        QTest::newRow("empty") << ""
                               << "" << false << false << 0 << "Very weak";
        QTest::newRow("one character repeated")
            << "AAAAAAAA"
            << "❌ At least 3 character types are required, missing: Lowercase Letters,Number,Special Symbols" << false
            << false << 0 << "Very weak";
    }
    void validator()
    {
        QFETCH(QString, input);
        QFETCH(QString, status);
        QFETCH(bool, valid);
        QFETCH(bool, warn);
        QFETCH(int, strength);
        QFETCH(QString, strengthText);
        const UserIdValidator::Status s = UserIdValidator::validate(input);
        // The message is optional; none compares equal to the empty text of a row.
        QCOMPARE(s.message.value_or(QString()), status);
        QCOMPARE(s.valid, valid);
        // validate trims for itself, whereas checkComplexity is handed text that is already
        // trimmed.
        QCOMPARE(UserIdValidator::checkComplexity(input.trimmed()).warn, warn);
        QCOMPARE(UserIdValidator::calculateStrength(input), strength);
        QCOMPARE(UserIdValidator::strengthText(strength), strengthText);
    }

    // The two views differ on purpose: the requirement rows look at the text as typed, the status
    // message at the trimmed text. With "  abc12  " the length row is met by 9 characters while
    // the status counts 5 and Save stays off.
    void requirementRowsReadTheUntrimmedInput()
    {
        EditUserIdSheetState state;
        state.open(QString(), false);
        state.setInputText(QStringLiteral("  abc12  "));
        QVERIFY(state.lengthMet()); // 9 characters as typed
        QVERIFY(state.lowerMet());
        QVERIFY(state.digitMet());
        QVERIFY(!state.capitalMet());
        QVERIFY(!state.specialMet());
        QCOMPARE(state.statusMessage(), QStringLiteral("⚠️ ID length should be at least 8 digits（Current 5）"));
        QVERIFY(!state.canSave());
        QVERIFY(state.fieldError().isEmpty()); // a warning, not a field error
        state.setInputText(QStringLiteral("abcd1234"));
        // The class error goes to the field without the mark that the status message puts in
        // front.
        QCOMPARE(state.fieldError(),
                 QStringLiteral("At least 3 character types are required, missing: Capital Letters,Special Symbols"));
    }

    void theFieldTakesNoControlCharactersAndFiftyAtMost()
    {
        EditUserIdSheetState state;
        state.open(QString(), false);
        // The line feed, tab and carriage return are taken out and the text around them closes up.
        state.setInputText(QStringLiteral("Ab1!\ncd\t2\r3"));
        QCOMPARE(state.inputText(), QStringLiteral("Ab1!cd23"));
        state.setInputText(QString(60, QLatin1Char('a')));
        QCOMPARE(state.inputText().size(), EditUserIdSheetState::kMaximumLength);
    }

    // A character of two UTF-16 units across the bound is left out whole; one that ends on the
    // bound is kept. The cut id is the one stored and the one sent.
    void theLengthCutKeepsWholeCharacters_data()
    {
        QTest::addColumn<int>("lead");
        QTest::addColumn<int>("expectedSize");
        // lead is the number of UTF-16 units before the emoji, which takes two. After 49 it would
        // fill units 50 and 51, so it is dropped whole and 49 remain; after 48 it ends exactly on
        // 50 and stays; after 50 nothing of it fits.
        QTest::newRow("pair across the bound") << 49 << 49;
        QTest::newRow("pair ends on the bound") << 48 << 50;
        QTest::newRow("pair past the bound") << 50 << 50;
    }
    void theLengthCutKeepsWholeCharacters()
    {
        QFETCH(int, lead);
        QFETCH(int, expectedSize);
        test::FakeAgentService agent;
        Preferences &prefs = Preferences::instance();
        prefs.setString(PrefKey::aiBaseUrl, agent.baseUrl().toString());
        prefs.setString(PrefKey::agentId, QStringLiteral("A1"));

        const QString base = QStringLiteral("Xq7!Rt2@Lm9");
        const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
        // base has 11 units and four character classes, so the id passes validation; the letters
        // fill it up to lead, for example 38 of them for 49. The final z makes sure there is
        // something to cut in every row.
        const QString typed = base + letters.left(lead - base.size()) + QString::fromUtf8("😀") + "z";
        EditUserIdSheetState state;
        state.open(QString(), false);
        state.setInputText(typed);
        const QString shown = state.inputText();
        QCOMPARE(shown.size(), expectedSize);
        QVERIFY(!shown.back().isHighSurrogate());
        // Half a surrogate pair would not survive the way through UTF-8 and back, so equality
        // shows that no pair was split.
        QCOMPARE(QString::fromUtf8(shown.toUtf8()), shown);
        // The stored id, too, was cut whole when the editor opened on it.
        state.open(typed, false);
        QCOMPARE(state.inputText(), shown);

        QVERIFY(state.isValid());
        state.save();
        QTRY_COMPARE(prefs.getString(PrefKey::aiChatUserId), shown);
        // Run after the save, so that the requests are made with the id just stored.
        AiApiService::init();
        ChatBloc bloc;
        bloc.sendMessage(QStringLiteral("hi"));
        // Ten seconds instead of the usual five, since a whole streamed answer has to finish
        // first.
        QTRY_VERIFY_WITH_TIMEOUT(!bloc.isStreaming(), 10000);
        const auto requests = agent.requestDetails();
        QVERIFY(!requests.isEmpty());
        QCOMPARE(QString::fromUtf8(requests.first().headers.value("x-user-id")), shown);
    }

    void uuidModeOffersANewUuidThatSaveStores()
    {
        EditUserIdSheetState state;
        QSignalSpy saved(&state, &EditUserIdSheetState::saved);
        // The second argument selects the UUID mode. A new UUID is offered at once, and the old id
        // is not what generatedUuid returns.
        state.open(QStringLiteral("old-id"), true);
        const QString first = state.generatedUuid();
        // Version 4 form: the third group begins with 4 and the fourth with 8, 9, a or b.
        static const QRegularExpression v4(
            QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
        QVERIFY2(v4.match(first).hasMatch(), qPrintable(first));
        QVERIFY(state.canSave());
        state.chooseUuid(); // every tap makes a new one
        QVERIFY(state.generatedUuid() != first);
        state.save();
        QCOMPARE(saved.count(), 1);
        // The signal carries the stored id, whether it is a UUID, and the message to show, in that
        // order.
        QCOMPARE(saved.at(0).at(0).toString(), state.generatedUuid());
        QCOMPARE(saved.at(0).at(1).toBool(), true);
        QCOMPARE(saved.at(0).at(2).toString(), QStringLiteral("A new UUID user ID has been generated"));
        QCOMPARE(Preferences::instance().getString(PrefKey::aiChatUserId), state.generatedUuid());
        QCOMPARE(Preferences::instance().getBool(PrefKey::aiChatUserIdMode), true);
    }

    void refusedSaves_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("error");
        // Blanks alone are trimmed away, so they are refused as empty and not as too short.
        QTest::newRow("empty") << "   "
                               << "User ID cannot be empty";
        QTest::newRow("short") << "Ab1!"
                               << "ID length should be at least 8 digits";
        QTest::newRow("two classes")
            << "abcd1234"
            << "At least 3 character types are required, missing: Capital Letters,Special Symbols";
    }
    void refusedSaves()
    {
        QFETCH(QString, input);
        QFETCH(QString, error);
        EditUserIdSheetState state;
        QSignalSpy errors(&state, &EditUserIdSheetState::errorShown);
        QSignalSpy saved(&state, &EditUserIdSheetState::saved);
        // Reached with Save enabled through the mode tiles: the save checks again.
        state.open(input, true);
        // Save was enabled by the UUID mode and the switch leaves it so, even with text that would
        // not pass. The check inside save is therefore what refuses the id.
        state.chooseManual();
        QVERIFY(state.canSave());
        state.save();
        QCOMPARE(errors.count(), 1);
        QCOMPARE(errors.at(0).at(0).toString(), error);
        QCOMPARE(saved.count(), 0);
        // A refusal must leave no trace: the key is not even created.
        QVERIFY(!Preferences::instance().contains(PrefKey::aiChatUserId));
    }

    void confirmationsBeforeAWeakOrThreeClassId_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("asksWeak");
        QTest::addColumn<bool>("asksComplexity");
        // Exactly eight characters, the shortest length accepted.
        QTest::newRow("four classes, not weak") << "Xq7!Rt2@" << false << false;
        QTest::newRow("three classes") << "Abcdefg1" << false << true;
        QTest::newRow("weak, four classes") << "Test1234!" << true << false;
        // Both questions apply, and the weak one comes first; the other is asked only once that is
        // answered with yes.
        QTest::newRow("weak, three classes") << "Test1234" << true << true;
    }
    void confirmationsBeforeAWeakOrThreeClassId()
    {
        QFETCH(QString, input);
        QFETCH(bool, asksWeak);
        QFETCH(bool, asksComplexity);
        // First the round that says no, then the one that says yes. Rows without a question save
        // in both rounds.
        for (const bool decline : {true, false}) {
            // Gives both rounds a fresh Preferences instance, since the checks below look at what
            // this round stored.
            Preferences::resetInstance();
            EditUserIdSheetState state;
            QSignalSpy weak(&state, &EditUserIdSheetState::askWeakWarning);
            QSignalSpy complexity(&state, &EditUserIdSheetState::askComplexityWarning);
            QSignalSpy saved(&state, &EditUserIdSheetState::saved);
            state.open(input, true);
            state.chooseManual(); // Save stays enabled from the UUID mode, weak or not
            state.save();
            if (asksWeak) {
                QCOMPARE(weak.count(), 1);
                // The second question must not appear while the first is still open.
                QCOMPARE(complexity.count(), 0);
                state.answerWeakWarning(!decline);
                if (decline) {
                    QCOMPARE(saved.count(), 0);
                    // No to the first question ends the save, so there is nothing further to check
                    // in this round.
                    continue;
                }
            }
            QCOMPARE(complexity.count(), asksComplexity ? 1 : 0);
            if (asksComplexity) {
                // Nothing may be saved while an answer is still due.
                QCOMPARE(saved.count(), 0);
                state.answerComplexityWarning(!decline);
                if (decline) {
                    QCOMPARE(saved.count(), 0);
                    QVERIFY(!Preferences::instance().contains(PrefKey::aiChatUserId));
                    continue;
                }
            }
            QCOMPARE(saved.count(), 1);
            QCOMPARE(saved.at(0).at(2).toString(), QStringLiteral("Custom user ID has been updated"));
            QCOMPARE(Preferences::instance().getString(PrefKey::aiChatUserId), input);
        }
    }

    void aSavedCustomIdIsSentWithTheNextQuestion()
    {
        test::FakeAgentService agent;
        Preferences &prefs = Preferences::instance();
        prefs.setString(PrefKey::aiBaseUrl, agent.baseUrl().toString());
        prefs.setString(PrefKey::agentId, QStringLiteral("A1"));
        prefs.setString(PrefKey::aiChatUserId, QStringLiteral("first-user"));

        EditUserIdSheetState state;
        state.open(QStringLiteral("first-user"), true);
        state.chooseManual();
        // The blanks are typed on purpose: the id is stored and sent without them, as the
        // comparisons below show.
        state.setInputText(QStringLiteral("  Xq7!Rt2@Lm9  "));
        QVERIFY(state.isValid());
        state.save();
        QCOMPARE(prefs.getString(PrefKey::aiChatUserId), QStringLiteral("Xq7!Rt2@Lm9"));
        // Saving in manual mode also clears the UUID mode flag.
        QCOMPARE(prefs.getBool(PrefKey::aiChatUserIdMode), false);

        // As above, the service is set up after the save; the header must then hold the new id and
        // not "first-user", which was stored before.
        AiApiService::init();
        ChatBloc bloc;
        bloc.sendMessage(QStringLiteral("hi"));
        QTRY_VERIFY_WITH_TIMEOUT(!bloc.isStreaming(), 10000);
        const auto requests = agent.requestDetails();
        QVERIFY(!requests.isEmpty());
        QCOMPARE(requests.first().headers.value("x-user-id"), QByteArray("Xq7!Rt2@Lm9"));
    }
};

QTEST_MAIN(TestUserIdEditor)
#include "tst_user_id_editor.moc"
