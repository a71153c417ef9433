/*
 * Loads a QML root in an application engine and drives it by object name, click and route. Page
 * changes go through the shared router and then poll, with a time limit, until transitions and
 * theme blending are over. Static helpers answer questions of paint order and ancestry from the
 * visual tree alone.
 */
#include "qml_window.h"

#include <QQmlContext>
#include <QQmlExpression>
#include <QtTest>
#include <clocale>

#include "app/app_theme.h"
#include "app/root_view.h"
#include "audio_helpers/audio_handler.h"
#include "common/app_options.h"
#include "app/service_setup.h"
#include "common/service_locator.h"
#include "route/app_route.h"
#include "test_home.h"

namespace orv::test {

void setUpAppServices()
{
    // A registered audio handler marks a process already set up, so later windows change nothing
    // here.
    if (getIt().isRegistered<BaseAudioHandler>())
        return;
    // Only the program path is passed, so a test runner's switches are not among the arguments
    // parsed.
    AppOptions::current() = AppOptions::fromArguments({QCoreApplication::applicationFilePath()});
    if (AppOptions::current().audioOutput.isEmpty())
        AppOptions::current().audioOutput = QStringLiteral("null");
    // libmpv needs the C numeric locale, and Qt's application object sets the user's on Unix, so
    // it is put back before the player is made.
    std::setlocale(LC_NUMERIC, "C");
    runSync(setupServiceLocator());
}

QmlWindow::QmlWindow(const QString &file, QSize size, Activation activation)
    : m_engine(std::make_unique<QQmlApplicationEngine>())
{
    setUpAppServices();
    prepareRootView(*m_engine);
    // Connected before load(), so that errors raised while loading are kept as well.
    QObject::connect(m_engine.get(), &QQmlApplicationEngine::warnings, m_engine.get(),
                     [this](const QList<QQmlError> &ws) {
        for (const QQmlError &e : ws)
            m_errors += e.toString() + QLatin1Char('\n');
    });
    m_engine->load(QUrl(QStringLiteral("qrc:/Orvella/") + file));
    // A failed load leaves no root object; m_window then stays null, which ok() reports.
    if (!m_engine->rootObjects().isEmpty())
        m_window = qobject_cast<QQuickWindow *>(m_engine->rootObjects().first());
    if (m_window) {
        if (size.isValid())
            m_window->resize(size);
        m_window->show();
        if (activation == Activation::Active)
            m_window->requestActivate();
        if (!QTest::qWaitForWindowExposed(m_window))
            qWarning("window not exposed");
        settle();
    }
}

QmlWindow::~QmlWindow()
{
    AppRouter::instance().goHome();
    // Destroyed here and not with the members: m_errors would go before the engine, whose warnings
    // are still appended to it.
    m_engine.reset();
}

QQuickItem *QmlWindow::find(QQuickItem *root, const QString &objectName)
{
    if (!root)
        return nullptr;
    // The walk is depth first, parent before children, and ignores visibility. When a name
    // repeats, the earliest item in that walk wins, even if it is hidden.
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
    // Climbs to the topmost ancestor, so the search is not limited to the content item's own
    // subtree.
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
    // A page just switched to lays its rows out on its next polish: wait for the item to be
    // shown with a size, and for a frame, before clicking it.
    QQuickItem *i = nullptr;
    const bool ready = QTest::qWaitFor(
        [&] {
        i = item(objectName);
        return i && i->isVisible() && i->width() > 0 && i->height() > 0;
        },
        5000);
    if (!ready)
        return false;
    waitForFrame();
    // Looked up again, because events handled during the wait may have destroyed the item found
    // before.
    i = item(objectName);
    if (!i)
        return false;
    click(i);
    return true;
}

bool QmlWindow::waitForFrame() const
{
    if (!m_window)
        return false;
    int frames = 0;
    // The render thread swaps, so the count arrives as a queued call: the context object is
    // destroyed with this frame, and with it any call still queued, before `frames` goes.
    QObject scope;
    QObject::connect(m_window, &QQuickWindow::frameSwapped, &scope, [&] { ++frames; });
    // An idle window swaps no frames, so without this request the wait could run out its 5
    // seconds.
    m_window->update();
    return QTest::qWaitFor([&] { return frames > 0; }, 5000);
}

bool QmlWindow::settle() const
{
    // A root without a route host waits for the theme alone.
    QQuickItem *host = item(QStringLiteral("routeHost"));
    return QTest::qWaitFor(
        [host] { return (!host || !host->property("busy").toBool()) && !AppTheme::instance().animating(); }, 5000);
}

QQuickItem *QmlWindow::currentPage() const
{
    QQuickItem *host = item(QStringLiteral("routeHost"));
    return host ? host->property("currentItem").value<QQuickItem *>() : nullptr;
}

bool QmlWindow::open(const QString &location) const
{
    AppRouter::instance().push(location);
    return settle();
}

bool QmlWindow::goHome() const
{
    AppRouter::instance().goHome();
    return settle();
}

int QmlWindow::countOf(const QString &objectName) const
{
    QQuickItem *list = item(objectName);
    return list ? list->property("count").toInt() : -1;
}

QVariant QmlWindow::evaluate(const QString &expression) const
{
    if (!m_window)
        return {};
    // The root object is the scope, so its properties can be named directly. A failed expression
    // gives an invalid QVariant, the same as having no window.
    QQmlExpression e(qmlContext(m_window), m_window, expression);
    const QVariant v = e.evaluate();
    return e.hasError() ? QVariant() : v;
}

bool QmlWindow::isPaintedOver(const QQuickItem *a, const QQuickItem *b)
{
    QList<const QQuickItem *> pathA, pathB; // root first
    for (const QQuickItem *i = a; i; i = i->parentItem())
        pathA.prepend(i);
    for (const QQuickItem *i = b; i; i = i->parentItem())
        pathB.prepend(i);
    // Finds the depth where the ancestries part. For root, page, button against root, bar, icon it
    // stops at 1, so page and bar are compared. The z of button and icon plays no part, since z
    // only orders siblings.
    qsizetype k = 0;
    while (k < pathA.size() && k < pathB.size() && pathA.at(k) == pathB.at(k))
        ++k;
    // k is 0 for a null item or separate trees; it reaches the end of a path when the items are
    // the same or one holds the other.
    if (k == 0 || k >= pathA.size() || k >= pathB.size())
        return false; // unrelated, or one inside the other
    const QQuickItem *branchA = pathA.at(k), *branchB = pathB.at(k);
    if (branchA->z() != branchB->z())
        return branchA->z() > branchB->z();
    // Index k - 1 is the last shared ancestor, whose children include both branches.
    const QList<QQuickItem *> siblings = pathA.at(k - 1)->childItems();
    return siblings.indexOf(const_cast<QQuickItem *>(branchA)) > siblings.indexOf(const_cast<QQuickItem *>(branchB));
}

bool QmlWindow::isWithin(const QQuickItem *item, const QQuickItem *ancestor)
{
    // Starts at the item itself, so an item is within itself; a null item or ancestor gives false.
    for (const QQuickItem *i = item; i; i = i->parentItem()) {
        if (i == ancestor)
            return true;
    }
    return false;
}

} // namespace orv::test
