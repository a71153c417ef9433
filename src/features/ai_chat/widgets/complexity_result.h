#pragma once

#include <QString>

namespace orv {

// What the class test of a custom user id found.
struct ComplexityResult
{
    // At least three of the four character classes occur.
    bool ok = false;
    // The failure text ("❌ " and the missing classes), set when ok is false.
    QString message;
    // Exactly three classes occur: saving asks first.
    bool warn = false;
};

} // namespace orv
