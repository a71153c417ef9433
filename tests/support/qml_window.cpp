#include "qml_window.h"

#include <QQmlComponent>
#include <QtTest>

#include "app/root_view.h"
#include "route/app_route.h"

namespace orv::test {

QmlWindow::QmlWindow(const QString &file) : m_engine(std::make_unique<QQmlApplicationEngine>())
{
    prepareRootView(*m_engine);
    QObject::connect(m_engine.get(), &QQmlApplicationEngine::warnings, m_engine.get(),
                     [this](const QList<QQmlError> &ws) {
                         for (const QQmlError &e : ws)
                             m_errors += e.toString() + QLatin1Char('\n');
                     });
    m_engine->load(QUrl(QStringLiteral("qrc:/Orvella/") + file));
    if (!m_engine->rootObjects().isEmpty())
        m_window = qobject_cast<QQuickWindow *>(m_engine->rootObjects().first());
    if (m_window) {
        m_window->show();
        m_window->requestActivate();
        if (!QTest::qWaitForWindowExposed(m_window))
            qWarning("window not exposed");
        settle();
    }
}

QmlWindow::~QmlWindow()
{
    // The router outlives every window; the next window starts from the home page again.
    AppRouter::instance().goHome();
    m_engine.reset();
}

QQuickItem *QmlWindow::find(QQuickItem *root, const QString &objectName)
{
    if (!root)
        return nullptr;
    if (root->objectName() == objectName)
        return root;
    const auto children = root->childItems();
    for (QQuickItem *c : children) {
        if (QQuickItem *f = find(c, objectName))
            return f;
    }
    return nullptr;
}

QQuickItem *QmlWindow::item(const QString &objectName) const
{
    if (!m_window)
        return nullptr;
    QQuickItem *root = m_window->contentItem();
    while (root && root->parentItem())
        root = root->parentItem();
    return find(root, objectName);
}

void QmlWindow::click(QQuickItem *item) const
{
    const QPointF c = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(m_window, Qt::LeftButton, {}, c.toPoint());
}

bool QmlWindow::click(const QString &objectName) const
{
    QQuickItem *i = item(objectName);
    if (!i)
        return false;
    click(i);
    return true;
}

bool QmlWindow::settle() const
{
    QQuickItem *host = item(QStringLiteral("routeHost"));
    if (!host)
        return true;
    return QTest::qWaitFor([host] { return !host->property("busy").toBool(); }, 5000);
}

} // namespace orv::test
