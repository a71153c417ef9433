#pragma once

#include <QtQml/qqmlregistration.h>

#include "platform/routing/router.h"

class QQmlEngine;
class QJSEngine;

namespace orv {

// The application's one route table.
RouteTable appRouteTable();

// The process router over that table, created on first use and kept for the whole run, so the
// pages on its stack survive any rebuild of the root view.
class AppRouter : public orv::Router
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Router)
    QML_SINGLETON
public:
    static AppRouter &instance();
    static AppRouter *create(QQmlEngine *, QJSEngine *);

private:
    AppRouter();
};

} // namespace orv
