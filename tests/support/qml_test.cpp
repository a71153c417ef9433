/*
 * Carries the shared steps of the QML tests. Root-view tests work through the window in m_ui,
 * while component tests build one item at a time on an engine made at first use and kept between
 * items. Recorded warnings are held by a recorder that exists only from recordWarnings() to
 * stopRecording().
 */
#include "qml_test.h"

#include <QQmlComponent>
#include <QSignalSpy>
#include <QtTest>

#include "route/app_route.h"

namespace orv::test {

QmlTest::~QmlTest()
{
    // Without this the members would go in reverse order, the engine before the item that was
    // created on it.
    closeShown();
}

void QmlTest::startApp()
{
    // The home folder comes first, so that the services start on it.
    m_home = std::make_unique<TestHome>();
    setUpAppServices();
}

void QmlTest::openRootView(QSize size)
{
    m_ui = std::make_unique<QmlWindow>(QStringLiteral("src/app/Main.qml"), size);
    QVERIFY2(m_ui->ok(), qPrintable(m_ui->errors()));
    QVERIFY(m_ui->settle());
}

void QmlTest::checkBackHome()
{
    QVERIFY(m_ui->goHome());
    QVERIFY2(m_ui->errors().isEmpty(), qPrintable(m_ui->errors()));
}

std::unique_ptr<QQmlEngine> QmlTest::newEngine()
{
    auto engine = std::make_unique<QQmlEngine>();
    engine->addImportPath(QStringLiteral("qrc:/"));
    return engine;
}

QQmlEngine &QmlTest::engine()
{
    if (!m_engine)
        m_engine = newEngine();
    return *m_engine;
}

QQuickItem *QmlTest::show(const QString &file, const QVariantMap &props, QSize size, const Fit &fit)
{
    closeShown();
    m_window = std::make_unique<QQuickWindow>();
    m_window->resize(size);
    QQmlComponent c(&engine(), QUrl(QStringLiteral("qrc:/Orvella/") + file));
    m_shown.reset(qobject_cast<QQuickItem *>(c.createWithInitialProperties(props)));
    if (!m_shown) {
        qWarning() << c.errorString();
        return nullptr;
    }
    m_shown->setParentItem(m_window->contentItem());
    if (fit)
        fit(m_shown.get(), size);
    else
        m_shown->setSize(size);
    m_window->show();
    return m_shown.get();
}

void QmlTest::closeShown()
{
    // The item goes before the window whose content item is its visual parent.
    m_shown.reset();
    m_window.reset();
}

void QmlTest::closeEngine()
{
    closeShown();
    m_engine.reset();
}

QQuickItem *QmlTest::find(const QString &objectName) const
{
    return m_window ? QmlWindow::find(m_window->contentItem(), objectName) : nullptr;
}

void QmlTest::click(QQuickItem *item) const
{
    // An item at scene position (100, 40), sized 60 by 20, is clicked at (130, 50).
    QTest::mouseClick(m_window.get(), Qt::LeftButton, {},
                      item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
}

bool QmlTest::click(const QString &objectName) const
{
    waitForFrames(2);
    QQuickItem *item = find(objectName);
    if (!item || !item->isVisible()) {
        qWarning() << "not shown:" << objectName;
        return false;
    }
    click(item);
    return true;
}

void QmlTest::waitForFrames(int count) const
{
    for (int i = 0; i < count && m_window; ++i) {
        // The spy exists before the update is asked for, so the swap cannot be missed. Each frame
        // waits 2 seconds at most.
        QSignalSpy frame(m_window.get(), &QQuickWindow::frameSwapped);
        m_window->update();
        frame.wait(2000);
    }
}

void QmlTest::recordWarnings(WarningRecorder::Scope scope)
{
    // The old recorder must be gone before the next is made: assigning alone would construct the
    // new one first, which would save record() as its own predecessor and lose the real handler.
    m_warnings.reset();
    m_warnings = std::make_unique<WarningRecorder>(scope);
}

void QmlTest::stopRecording()
{
    m_warnings.reset();
}

QStringList &QmlTest::warnings()
{
    // Keeps the returned reference valid when nothing is being recorded.
    static QStringList none;
    return m_warnings ? m_warnings->warnings() : none;
}

void QmlTest::checkNoWarnings()
{
    QVERIFY2(warnings().isEmpty(), qPrintable(warnings().join(QLatin1Char('\n'))));
}

} // namespace orv::test
