#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonValue>
#include <QString>

#include <memory>

namespace orv::test {

class FakeService;

// The records exchange of the catalog service on a fake service: "Message.Listened.Save"
// keeps the posted list under a new code and answers it; "Message.Listened.Get" answers the
// list kept under the posted code (no "list" for an unknown code).
class FakeListenedSync
{
public:
    explicit FakeListenedSync(FakeService &service);

    // The list text kept under a code (as if uploaded earlier), or any reply value.
    void put(const QString &code, const QJsonValue &list);
    QJsonValue listOf(const QString &code) const;
    QString lastCode() const { return m_store->lastCode; }

private:
    struct Store
    {
        QHash<QString, QJsonValue> lists;
        QString lastCode;
        int next = 100001;
    };
    std::shared_ptr<Store> m_store;
};

} // namespace orv::test
