#pragma once

#include <QCoroTask>
#include <QHash>
#include <QJSValue>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include "platform/routing/route_table.h"
#include <functional>
#include <vector>

namespace orv {

// One navigation stack of pages built from a route table. A view (the host) shows it: the
// router asks the host to push and pop, and the host reports pages it could not build.
class Router : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int depth READ depth NOTIFY stackChanged)
    Q_PROPERTY(bool canPop READ canPop NOTIFY stackChanged)
    Q_PROPERTY(QString currentLocation READ currentLocation NOTIFY stackChanged)
    Q_PROPERTY(bool animated READ animated WRITE setAnimated NOTIFY animatedChanged)
public:
    // notFoundPage: the page a location no route matches resolves to (with its "location").
    Router(RouteTable table, QString notFoundPage, QString initialLocation = QStringLiteral("/"),
           QObject *parent = nullptr);

    const RouteTable &table() const { return m_table; }
    int depth() const { return int(m_stack.size()); }
    bool canPop() const { return m_stack.size() > 1; }
    QString currentLocation() const;
    QStringList locations() const;
    bool animated() const { return m_animated; }
    void setAnimated(bool on);

    // Puts the page of location on top; onPopped runs when that page is popped.
    Q_INVOKABLE void push(const QString &location, const QJSValue &onPopped = QJSValue());
    // Pushes a page directly, outside the table (the reading screens do this).
    Q_INVOKABLE void pushPage(const QString &page, const QVariantMap &properties = {},
                              const QJSValue &onPopped = QJSValue());
    // The same for C++: completes when the pushed page is popped.
    QCoro::Task<> pushAndWait(QString location);
    int pushLocation(const QString &location, std::function<void()> onPopped = {});

    Q_INVOKABLE bool pop();
    // Back to the bottom page.
    Q_INVOKABLE void goHome();

    Q_INVOKABLE QString encode(const QString &value) const { return encodePathSegment(value); }
    Q_INVOKABLE QString location(const QString &pattern, const QVariantMap &values) const
    {
        return buildLocation(pattern, values);
    }
    // Whether the module holds a page file ("src/view/play/widgets/MiniPlayer.qml").
    Q_INVOKABLE static bool pageExists(const QString &page);
    Q_INVOKABLE static QUrl pageUrl(const QString &page);

    // Host side.
    Q_INVOKABLE void attachHost();
    Q_INVOKABLE void discard(int id);

    // What a location resolves to: the page file and its properties.
    struct Resolved
    {
        int routeIndex = -1;
        QString page;
        QVariantMap properties;
        PageTransition transition = PageTransition::Plain;
    };
    Resolved resolve(const QString &location) const;

    const QString &notFoundPage() const { return m_notFoundPage; }

signals:
    // req: id, url, properties, fade, immediate
    void pageRequested(const QVariantMap &req);
    void popRequested(bool fade, bool immediate);
    void resetRequested();
    void popped(int id);
    void stackChanged();
    void animatedChanged();

private:
    struct Entry
    {
        int id = 0;
        QString location;
        Resolved resolved;
        std::function<void()> onPopped;
    };
    int pushResolved(QString location, Resolved r, std::function<void()> onPopped);
    std::function<void()> callbackOf(const QJSValue &fn) const;
    QVariantMap requestOf(const Entry &e, bool immediate) const;
    void finish(Entry &e);

    RouteTable m_table;
    QString m_notFoundPage;
    QString m_initial;
    std::vector<Entry> m_stack;
    int m_nextId = 1;
    bool m_hostAttached = false;
    bool m_animated = true;
};

} // namespace orv
