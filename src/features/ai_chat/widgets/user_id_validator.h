#pragma once

#include <QString>

#include <optional>

#include "features/ai_chat/widgets/complexity_result.h"

namespace orv {

// The rules a custom user id of the AI assistant is held to: its length, four character
// classes, a list of easily guessed forms, and a strength score. Texts come from S in the
// current language.
class UserIdValidator
{
public:
    UserIdValidator() = delete;

    static constexpr int kMinimumLength = 8;

    enum Class { Capital, Lower, Digit, Special };
    static bool hasClass(const QString &text, Class c);

    static ComplexityResult checkComplexity(const QString &text);
    static bool isWeakId(const QString &text);
    // 0..100 for the trimmed id.
    static int calculateStrength(const QString &text);
    // 1 (strong) .. 5 (very weak), the band of a score.
    static int strengthLevel(int score);
    static QString strengthText(int score);

    struct Status
    {
        // The status line with its leading mark; none for an empty input.
        std::optional<QString> message;
        bool valid = false;
    };
    // The status of the input as typed (it is trimmed first).
    static Status validate(const QString &input);

    // The input without control characters (a pasted line break or tab), so no stored id can
    // break the request header that carries it.
    static QString withoutControls(const QString &text);
};

} // namespace orv
