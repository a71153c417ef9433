/*
 * Judges a user id as typed and words the verdict for display. The input is trimmed and checked in
 * a fixed order, length, then character classes, then guessable forms, and the first check that
 * fails supplies the message. The strength score reuses the class test and the guessable forms but
 * has no say in whether an id is valid. Nothing is kept between calls except constant tables built
 * on first use; the texts are fetched from S at the time of the call.
 */
#include "features/ai_chat/widgets/user_id_validator.h"

#include "generated/l10n.h"

#include <QRegularExpression>
#include <QStringList>

namespace orv {

namespace {

// The third pattern in calculateStrength spells out this same set, so the two must be changed
// together.
const QString &specials()
{
    static const QString s = QStringLiteral("!@#$%^&*(),.?\":{}|<>_-");
    return s;
}

} // namespace

// The ranges are plain ASCII: accented, Chinese or full-width letters and digits belong to no
// class.
bool UserIdValidator::hasClass(const QString &text, Class c)
{
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        switch (c) {
        case Capital:
            if (u >= 'A' && u <= 'Z')
                return true;
            break;
        case Lower:
            if (u >= 'a' && u <= 'z')
                return true;
            break;
        case Digit:
            if (u >= '0' && u <= '9')
                return true;
            break;
        case Special:
            if (specials().contains(ch))
                return true;
            break;
        }
    }
    return false;
}

ComplexityResult UserIdValidator::checkComplexity(const QString &text)
{
    const S &s = S::of();
    const QList<std::pair<Class, QString>> classes{{Capital, s.capitalLetters()},
                                                   {Lower, s.lowercaseLetters()},
                                                   {Digit, s.numberCustomID()},
                                                   {Special, s.specialSymbols()}};
    QStringList missing;
    for (const auto &[c, name] : classes) {
        if (!hasClass(text, c))
            missing << name;
    }
    const int present = int(classes.size() - missing.size());
    ComplexityResult r;
    // Three of the four classes are enough, and exactly three also sets warn. "abcdEF12" lacks a
    // special symbol, so present is 4 - 1 = 3; "abcd1234" has two and gets a message naming
    // capitals and special symbols.
    if (present >= 3) {
        r.ok = true;
        r.warn = present == 3;
        return r;
    }
    r.message = QStringLiteral("❌ ") + s.least3CharacterTypes() + QLatin1Char(' ') + missing.join(QLatin1Char(','));
    return r;
}

bool UserIdValidator::isWeakId(const QString &text)
{
    static const QList<QRegularExpression> patterns = [] {
        QList<QRegularExpression> list;
        for (const char *p : {"^[0-9]+$", "^[a-z]+$", "^(.)\\1+$", "^12345678", "^abcdefgh", "^qwertyui", "^password",
                              "^admin", "^user", "^test", "^guest"})
            list << QRegularExpression(QString::fromLatin1(p));
        return list;
    }();
    // The patterns are written in lower case, so the copy makes "ABCDEFGH" match too. Those
    // without a closing $ test the beginning alone: "User-2024x" is weak although it has all four
    // classes.
    const QString lower = text.toLower();
    for (const QRegularExpression &p : patterns) {
        if (p.match(lower).hasMatch())
            return true;
    }
    return false;
}

int UserIdValidator::calculateStrength(const QString &input)
{
    const QString t = input.trimmed();
    if (t.isEmpty())
        return 0;
    static const QList<QRegularExpression> mixes{
        QRegularExpression(QStringLiteral("[A-Z].*[a-z]|[a-z].*[A-Z]")),
        QRegularExpression(QStringLiteral("[a-zA-Z].*[0-9]|[0-9].*[a-zA-Z]")),
        QRegularExpression(
            QStringLiteral("[a-zA-Z0-9].*[!@#$%^&*(),.?\":{}|<>_\\-]|[!@#$%^&*(),.?\":{}|<>_\\-].*[a-zA-Z0-9]")),
    };
    // Two points per UTF-16 unit, capped at 40 from 20 units on. "Abcd123!" scores 16 for length,
    // 40 for four classes and 15 for three mixes, 71 in all.
    int score = std::min<int>(int(t.size()) * 2, 40);
    for (Class c : {Capital, Lower, Digit, Special})
        score += hasClass(t, c) ? 10 : 0;
    for (const QRegularExpression &m : mixes)
        score += m.match(t).hasMatch() ? 5 : 0;
    if (isWeakId(t))
        score -= 30;
    // The deduction can go below zero: "12345678" gives 16 + 10 - 30 = -4, which becomes 0.
    return std::clamp(score, 0, 100);
}

int UserIdValidator::strengthLevel(int score)
{
    if (score >= 80)
        return 1;
    if (score >= 60)
        return 2;
    if (score >= 40)
        return 3;
    if (score >= 20)
        return 4;
    return 5;
}

QString UserIdValidator::strengthText(int score)
{
    const S &s = S::of();
    switch (strengthLevel(score)) {
    case 1: return s.TextIntensity1();
    case 2: return s.TextIntensity2();
    case 3: return s.TextIntensity3();
    case 4: return s.TextIntensity4();
    default: return s.TextIntensity5();
    }
}

UserIdValidator::Status UserIdValidator::validate(const QString &input)
{
    const S &s = S::of();
    const QString t = input.trimmed();
    Status status;
    if (t.isEmpty())
        return status;
    if (t.size() < kMinimumLength) {
        status.message = QStringLiteral("⚠️ ") + s.IDLengthLeast8() + QStringLiteral("（") + s.CurrentLength()
                         + QLatin1Char(' ') + QString::number(t.size()) + QStringLiteral("）");
        return status;
    }
    const ComplexityResult r = checkComplexity(t);
    if (!r.ok) {
        status.message = r.message;
        return status;
    }
    // Still needed after the class check, because an id with enough classes can begin with a
    // guessable word.
    if (isWeakId(t)) {
        status.message = QStringLiteral("⚠️ ") + s.IDIsTooSimple();
        return status;
    }
    status.valid = true;
    status.message = QStringLiteral("✅ ") + s.IDFormatOK();
    return status;
}

QString UserIdValidator::withoutControls(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        // Tabs and line breaks are in the control category; the Unicode line and paragraph
        // separators have categories of their own and must be named. Ordinary spaces stay.
        if (ch.category() != QChar::Other_Control && ch != QChar::LineSeparator && ch != QChar::ParagraphSeparator)
            out += ch;
    }
    return out;
}

} // namespace orv
