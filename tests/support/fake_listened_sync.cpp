/*
 * Teaches a FakeService two operations that store a list under a numeric code and hand it back.
 * Both handlers and this object share one store, so what put() adds is answered by Get, and what
 * Save receives is seen by listOf() and lastCode().
 */
#include "fake_listened_sync.h"

#include <QJsonDocument>
#include <QJsonObject>

#include "fake_service.h"

namespace orv::test {

namespace {

FakeService::Response json(const QJsonObject &o)
{
    FakeService::Response r;
    r.body = QJsonDocument(o).toJson(QJsonDocument::Compact);
    return r;
}

} // namespace

FakeListenedSync::FakeListenedSync(FakeService &service) : m_store(std::make_shared<Store>())
{
    // The handlers hold their own shared pointer, so they keep working on the service after this
    // object is gone.
    auto store = m_store;
    service.setOperationHandler(QStringLiteral("Message.Listened.Save"), [store](const FakeService::Request &req) {
        const QJsonObject body = QJsonDocument::fromJson(req.body).object();
        // A missing or non-string member gets status 400 and uses up no code; the first accepted
        // list gets 100001, the next 100002.
        if (!body.value(QLatin1String("list")).isString() || !body.value(QLatin1String("userid")).isString()) {
            FakeService::Response bad = json({{QStringLiteral("ret"), 400}});
            bad.status = 400;
            return bad;
        }
        const QString code = QString::number(store->next++);
        store->lists.insert(code, body.value(QLatin1String("list")));
        store->lastCode = code;
        return json({{QStringLiteral("data"), QJsonObject{{QStringLiteral("id"), code}}}});
    });
    service.setOperationHandler(QStringLiteral("Message.Listened.Get"), [store](const FakeService::Request &req) {
        const QString code = QJsonDocument::fromJson(req.body).object().value(QLatin1String("userid")).toString();
        QJsonObject data;
        if (store->lists.contains(code))
            data.insert(QStringLiteral("list"), store->lists.value(code));
        return json({{QStringLiteral("data"), data}});
    });
}

// Replaces a list already under the code and leaves lastCode() as it was.
void FakeListenedSync::put(const QString &code, const QJsonValue &list)
{
    m_store->lists.insert(code, list);
}

QJsonValue FakeListenedSync::listOf(const QString &code) const
{
    return m_store->lists.value(code);
}

} // namespace orv::test
