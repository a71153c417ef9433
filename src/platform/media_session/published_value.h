#pragma once

#include <QObject>
#include <QPointer>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "platform/media_session/subscription.h"

namespace orv {

// A value with subscribers. The current value is replaced at once; each subscriber gets the
// current value when it subscribes and every later one, each on a later turn of the event loop
// and in the order published.
template <typename T>
class PublishedValue
{
public:
    explicit PublishedValue(T initial = T{}) : m_value(std::move(initial)) {}

    const T &value() const { return m_value; }

    void add(T value)
    {
        m_value = std::move(value);
        m_subscribers.erase(
            std::remove_if(m_subscribers.begin(), m_subscribers.end(), [](const Sub &s) { return s.context.isNull(); }),
            m_subscribers.end());
        for (const Sub &s : m_subscribers)
            deliver(s, m_value);
    }

    Subscription subscribe(std::function<void(const T &)> listener)
    {
        auto context = std::make_unique<QObject>();
        Sub s{QPointer<QObject>(context.get()), std::make_shared<std::function<void(const T &)>>(std::move(listener))};
        m_subscribers.push_back(s);
        deliver(s, m_value);
        return Subscription(std::move(context));
    }

private:
    struct Sub
    {
        QPointer<QObject> context;
        std::shared_ptr<std::function<void(const T &)>> listener;
    };

    static void deliver(const Sub &s, const T &value)
    {
        QMetaObject::invokeMethod(
            s.context.data(), [fn = s.listener, value] { (*fn)(value); }, Qt::QueuedConnection);
    }

    T m_value;
    std::vector<Sub> m_subscribers;
};

} // namespace orv
