#pragma once

#include <QStringList>

namespace orv::test {

// Collects the warnings and errors raised while it is installed, passing each on to the handler
// that was there before; QML tests fail on any of them. One at a time.
class WarningRecorder
{
public:
    enum class Scope { QmlOnly, Everything };
    explicit WarningRecorder(Scope scope = Scope::QmlOnly);
    ~WarningRecorder();
    WarningRecorder(const WarningRecorder &) = delete;
    WarningRecorder &operator=(const WarningRecorder &) = delete;

    QStringList &warnings();
};

} // namespace orv::test
