#pragma once

#include <QObject>
#include <memory>

namespace orv {

// A subscription to a published value; cancelling it (or destroying it) drops every delivery
// not yet made.
class Subscription
{
public:
    Subscription() = default;
    explicit Subscription(std::unique_ptr<QObject> context) : m_context(std::move(context)) {}
    void cancel() { m_context.reset(); }
    bool isActive() const { return m_context != nullptr; }

private:
    std::unique_ptr<QObject> m_context;
};

} // namespace orv
