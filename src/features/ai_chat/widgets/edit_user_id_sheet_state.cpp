/*
 * Runs the user id editor, from typing or generating an id to storing it. Typed text passes
 * through boundedInput(), setInput(), which rates it, and validateInput(), which sets the status.
 * save() makes its own checks and may stop for two questions, first the weak id and then the
 * complexity; the answer methods resume it from m_pendingId and m_pendingComplexity. m_saving is
 * true while a question is open, which blocks a second save and lets answers without a waiting
 * save be ignored.
 */
#include "features/ai_chat/widgets/edit_user_id_sheet_state.h"

#include "common/pref_keys.h"
#include "features/ai_chat/data/api_service.h"
#include "features/ai_chat/widgets/user_id_validator.h"
#include "generated/l10n.h"
#include "platform/views/notify.h"
#include "platform/files/preferences.h"

#include <QUuid>

namespace orv {

namespace {

// The id without control characters, cut to the length bound on a character boundary: a cut
// through a surrogate pair would store a lone half that UTF-8 cannot carry, so the id sent
// would differ from the one stored and shown.
QString boundedInput(const QString &text)
{
    QString clean = UserIdValidator::withoutControls(text);
    if (clean.size() > EditUserIdSheetState::kMaximumLength) {
        qsizetype keep = EditUserIdSheetState::kMaximumLength;
        // With a pair at indexes 49 and 50, keep drops from 50 to 49 and the whole pair goes.
        // Reading at(keep) is within bounds because the text is longer than keep.
        if (clean.at(keep - 1).isHighSurrogate() && clean.at(keep).isLowSurrogate())
            --keep;
        clean.truncate(keep);
    }
    return clean;
}

} // namespace

EditUserIdSheetState::EditUserIdSheetState(QObject *parent) : QObject(parent) {}

void EditUserIdSheetState::open(const QString &currentUserId, bool useUuid)
{
    assignNotify(this, m_currentUserId, currentUserId, &EditUserIdSheetState::currentUserIdChanged);
    // The mode comes first: the branch below reads it, and validateInput() does nothing in UUID
    // mode.
    setUseUuid(useUuid);
    // Drops a save left waiting by an earlier opening. With m_saving false, a late answer to its
    // question no longer stores anything.
    m_pendingId.clear();
    setSaving(false);
    const QString input = boundedInput(currentUserId);
    if (m_input != input)
        setInput(input);
    if (m_useUuid)
        generateNewUuid();
    else
        validateInput();
}

void EditUserIdSheetState::setInputText(const QString &text)
{
    const QString clean = boundedInput(text);
    // Compared with the cleaned text, so a dropped character causes no new validation. With 50
    // characters in the field, typing one more at the end gives the same m_input, and only the
    // field needs resetting.
    if (clean != m_input) {
        setInput(clean);
        validateInput();
    } else if (clean != text) {
        emit inputTextChanged(); // the field shows the cleaned text again
    }
}

// Takes text that boundedInput() has already cleaned, and updates the rating and the requirement
// rows. The status is left to the caller, since it depends on the mode.
void EditUserIdSheetState::setInput(const QString &clean)
{
    using V = UserIdValidator;
    m_input = clean;
    emit inputTextChanged();
    const int score = V::calculateStrength(clean);
    assignNotify(this, m_strength, score, &EditUserIdSheetState::strengthChanged);
    assignNotify(this, m_strengthLevel, V::strengthLevel(score), &EditUserIdSheetState::strengthLevelChanged);
    assignNotify(this, m_lengthMet, clean.size() >= V::kMinimumLength, &EditUserIdSheetState::lengthMetChanged);
    assignNotify(this, m_capitalMet, V::hasClass(clean, V::Capital), &EditUserIdSheetState::capitalMetChanged);
    assignNotify(this, m_lowerMet, V::hasClass(clean, V::Lower), &EditUserIdSheetState::lowerMetChanged);
    assignNotify(this, m_digitMet, V::hasClass(clean, V::Digit), &EditUserIdSheetState::digitMetChanged);
    assignNotify(this, m_specialMet, V::hasClass(clean, V::Special), &EditUserIdSheetState::specialMetChanged);
}

void EditUserIdSheetState::setStatus(const QString &message, bool valid)
{
    // canSave() is computed from m_useUuid and m_isValid and has no stored value to compare, so it
    // is read before and after the change. In UUID mode it stays true whatever the validity, and
    // no signal goes out.
    const bool couldSave = canSave();
    assignNotify(this, m_statusMessage, message, &EditUserIdSheetState::statusMessageChanged);
    // The field shows the failure without its mark; warnings are not field errors.
    const QString error = message.contains(QStringLiteral("❌")) ? QString(message).remove(QStringLiteral("❌ "))
                                                                : QString();
    assignNotify(this, m_fieldError, error, &EditUserIdSheetState::fieldErrorChanged);
    assignNotify(this, m_isValid, valid, &EditUserIdSheetState::isValidChanged);
    if (couldSave != canSave())
        emit canSaveChanged();
}

void EditUserIdSheetState::setUseUuid(bool on)
{
    const bool couldSave = canSave();
    assignNotify(this, m_useUuid, on, &EditUserIdSheetState::useUuidChanged);
    if (couldSave != canSave())
        emit canSaveChanged();
}

void EditUserIdSheetState::setSaving(bool on)
{
    assignNotify(this, m_saving, on, &EditUserIdSheetState::savingChanged);
}

void EditUserIdSheetState::validateInput()
{
    if (m_useUuid)
        return;
    const UserIdValidator::Status status = UserIdValidator::validate(m_input);
    setStatus(status.message.value_or(QString()), status.valid);
}

void EditUserIdSheetState::generateNewUuid()
{
    assignNotify(this, m_generatedUuid, QUuid::createUuid().toString(QUuid::WithoutBraces),
                 &EditUserIdSheetState::generatedUuidChanged);
    setStatus(QString(), true);
}

void EditUserIdSheetState::chooseUuid()
{
    setUseUuid(true);
    generateNewUuid();
}

// Coming from UUID mode, m_isValid still holds the true set by generateNewUuid(), so canSave()
// does not yet speak for the typed text. save() therefore tests the id itself.
void EditUserIdSheetState::chooseManual()
{
    setUseUuid(false);
}

void EditUserIdSheetState::save()
{
    if (m_saving)
        return; // one save at a time: a second tap waits for the first's dialogs
    const S &s = S::of();
    // Only the typed id is trimmed; the rating and the requirement rows count its outer blanks.
    const QString id = m_useUuid ? m_generatedUuid : m_input.trimmed();
    if (id.isEmpty()) {
        emit errorShown(s.UserIDCannotBeEmpty());
        return;
    }
    m_pendingId = id;
    if (m_useUuid) {
        store();
        return;
    }
    // Measures the trimmed id, so an input that meets the length row only through its outer blanks
    // is refused here.
    if (id.size() < UserIdValidator::kMinimumLength) {
        emit errorShown(s.IDLengthLeast8());
        return;
    }
    // Kept in a member because askComplexityOrStore() may need it only after the weak-id question
    // is answered.
    m_pendingComplexity = UserIdValidator::checkComplexity(id);
    if (!m_pendingComplexity.ok) {
        // The notice shows the text without its mark, so the leading "❌ " (two characters) is cut
        // off.
        emit errorShown(QString(m_pendingComplexity.message).remove(0, QStringLiteral("❌ ").size()));
        return;
    }
    // Must come before the questions: a directly connected handler may answer while the signal is
    // being emitted, and the answer methods return at once unless m_saving is true.
    setSaving(true);
    if (UserIdValidator::isWeakId(id)) {
        emit askWeakWarning();
        return;
    }
    askComplexityOrStore();
}

void EditUserIdSheetState::answerWeakWarning(bool proceed)
{
    if (!m_saving)
        return;
    if (!proceed) {
        setSaving(false);
        return;
    }
    askComplexityOrStore();
}

// Second stage of a custom id's save, reached directly or after the weak-id question, so one save
// can ask both.
void EditUserIdSheetState::askComplexityOrStore()
{
    if (m_pendingComplexity.warn) {
        emit askComplexityWarning();
        return;
    }
    store();
}

void EditUserIdSheetState::answerComplexityWarning(bool proceed)
{
    if (!m_saving)
        return;
    if (!proceed) {
        setSaving(false);
        return;
    }
    store();
}

// Last step of each successful save. The values are written and m_saving is cleared before saved()
// goes out, so its handlers find the new id in the preferences and the editor ready for another
// save.
void EditUserIdSheetState::store()
{
    const QString id = m_pendingId;
    const bool mode = m_useUuid;
    Preferences &prefs = Preferences::instance();
    prefs.setString(PrefKey::aiChatUserId, id);
    prefs.setBool(PrefKey::aiChatUserIdMode, mode);
    prefs.flush();
    setSaving(false);
    assignNotify(this, m_currentUserId, id, &EditUserIdSheetState::currentUserIdChanged);
    const S &s = S::of();
    emit saved(id, mode, mode ? s.text(QStringLiteral("UUIDGenerated")) : s.CustomIDUpdated());
}

} // namespace orv
