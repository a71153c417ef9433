#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "features/ai_chat/widgets/complexity_result.h"

namespace orv {

// The user-ID editor: a generated UUID or a custom id held to the validator's rules, the
// status, strength and requirement rows of the input, and the save with its two confirmations.
// The sheet asks the user (askWeakWarning, askComplexityWarning) and hands the answer back;
// saving stores the id, then the mode, and reports saved().
class EditUserIdSheetState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString currentUserId READ currentUserId NOTIFY currentUserIdChanged)
    Q_PROPERTY(bool useUuid READ useUuid NOTIFY useUuidChanged)
    Q_PROPERTY(QString generatedUuid READ generatedUuid NOTIFY generatedUuidChanged)
    Q_PROPERTY(QString inputText READ inputText WRITE setInputText NOTIFY inputTextChanged)
    Q_PROPERTY(QString statusMessage READ statusMessage NOTIFY statusMessageChanged)
    Q_PROPERTY(bool isValid READ isValid NOTIFY isValidChanged)
    Q_PROPERTY(QString fieldError READ fieldError NOTIFY fieldErrorChanged)
    // 0..100, and its band: 1 (strong) .. 5 (very weak).
    Q_PROPERTY(int strength READ strength NOTIFY strengthChanged)
    Q_PROPERTY(int strengthLevel READ strengthLevel NOTIFY strengthLevelChanged)
    // The requirement rows, on the input as typed (blanks included).
    Q_PROPERTY(bool lengthMet READ lengthMet NOTIFY lengthMetChanged)
    Q_PROPERTY(bool capitalMet READ capitalMet NOTIFY capitalMetChanged)
    Q_PROPERTY(bool lowerMet READ lowerMet NOTIFY lowerMetChanged)
    Q_PROPERTY(bool digitMet READ digitMet NOTIFY digitMetChanged)
    Q_PROPERTY(bool specialMet READ specialMet NOTIFY specialMetChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY canSaveChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)
    Q_PROPERTY(int maximumLength READ maximumLength CONSTANT)
public:
    static constexpr int kMaximumLength = 50;

    explicit EditUserIdSheetState(QObject *parent = nullptr);

    QString currentUserId() const { return m_currentUserId; }
    bool useUuid() const { return m_useUuid; }
    QString generatedUuid() const { return m_generatedUuid; }
    QString inputText() const { return m_input; }
    // Control characters are dropped, and the text is cut at the field's length.
    void setInputText(const QString &text);
    QString statusMessage() const { return m_statusMessage; }
    bool isValid() const { return m_isValid; }
    QString fieldError() const { return m_fieldError; }
    int strength() const { return m_strength; }
    int strengthLevel() const { return m_strengthLevel; }
    bool lengthMet() const { return m_lengthMet; }
    bool capitalMet() const { return m_capitalMet; }
    bool lowerMet() const { return m_lowerMet; }
    bool digitMet() const { return m_digitMet; }
    bool specialMet() const { return m_specialMet; }
    bool canSave() const { return m_useUuid || m_isValid; }
    bool saving() const { return m_saving; }
    int maximumLength() const { return kMaximumLength; }

    // The sheet opens with the id in use and its mode; in UUID mode a new UUID is ready at once.
    Q_INVOKABLE void open(const QString &currentUserId, bool useUuid);
    // The UUID tile: a new UUID on every tap.
    Q_INVOKABLE void chooseUuid();
    // The manual tile: the mode only; the status stays until the input next changes.
    Q_INVOKABLE void chooseManual();
    Q_INVOKABLE void generateNewUuid();
    Q_INVOKABLE void save();
    // The answers of the two confirmations (a dismissal is false).
    Q_INVOKABLE void answerWeakWarning(bool proceed);
    Q_INVOKABLE void answerComplexityWarning(bool proceed);

signals:
    void currentUserIdChanged();
    void useUuidChanged();
    void generatedUuidChanged();
    void inputTextChanged();
    void statusMessageChanged();
    void isValidChanged();
    void fieldErrorChanged();
    void strengthChanged();
    void strengthLevelChanged();
    void lengthMetChanged();
    void capitalMetChanged();
    void lowerMetChanged();
    void digitMetChanged();
    void specialMetChanged();
    void canSaveChanged();
    void savingChanged();
    // A refused save: the text of the red notice.
    void errorShown(const QString &text);
    void askWeakWarning();
    void askComplexityWarning();
    // Both are stored; notice is the text of the green notice.
    void saved(const QString &userId, bool useUuid, const QString &notice);

private:
    void validateInput();
    void setInput(const QString &clean);
    void setStatus(const QString &message, bool valid);
    void setUseUuid(bool on);
    void askComplexityOrStore();
    void store();
    void setSaving(bool on);

    QString m_currentUserId;
    bool m_useUuid = true;
    QString m_generatedUuid;
    QString m_input;
    QString m_statusMessage;
    bool m_isValid = false;
    QString m_fieldError;
    int m_strength = 0;
    int m_strengthLevel = 5;
    bool m_lengthMet = false;
    bool m_capitalMet = false;
    bool m_lowerMet = false;
    bool m_digitMet = false;
    bool m_specialMet = false;
    bool m_saving = false;
    // The id and the class test of the save that waits for an answer.
    QString m_pendingId;
    ComplexityResult m_pendingComplexity;
};

} // namespace orv
