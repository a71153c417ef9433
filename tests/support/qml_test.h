#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSize>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <memory>

#include "qml_warnings.h"
#include "qml_window.h"
#include "test_home.h"

namespace orv::test {

// The base of the QML tests: the set-up they share and the check after each test. Two kinds
// build on it.
// - A root-view test opens the application's window once: startApp() in initTestCase, what the
//   window must find stored, then openRootView(); it clicks through the window and after each
//   test checkBackHome() returns to the home page and fails on any QML warning.
// - A component test shows one QML file at a time in a window of its own (show()), with the
//   QML warnings recorded (recordWarnings()) and checked after each test (checkNoWarnings()).
class QmlTest : public QObject
{
    Q_OBJECT

protected:
    QmlTest() = default;
    ~QmlTest() override;

    // A first start on an empty home folder, with the process services registered as start-up
    // registers them.
    void startApp();
    // The root view (of `size` when one is given), shown and settled; fails the current test
    // when it cannot be built.
    void openRootView(QSize size = {});
    // Back on the home page, settled, with no QML warning raised.
    void checkBackHome();

    // An engine that imports our module from the resources, for a test's own harness.
    static std::unique_ptr<QQmlEngine> newEngine();
    // The engine of the shown files, one such engine.
    QQmlEngine &engine();
    // qrc:/Orvella/<file> made with props in a window of `size`, replacing what was shown before;
    // fit sizes it in the window (by default it fills the window). The window is shown, not yet
    // waited for: a test that needs it on screen waits for its exposure. None, with the reason
    // warned, when the file cannot be built.
    using Fit = std::function<void(QQuickItem *item, QSize size)>;
    QQuickItem *show(const QString &file, const QVariantMap &props = {}, QSize size = {420, 800}, const Fit &fit = {});
    // Destroys the shown item and its window.
    void closeShown();
    // Destroys them and the engine too: the next show() starts on a fresh engine, whose
    // singletons see the services registered since.
    void closeEngine();
    QQuickWindow *window() const { return m_window.get(); }
    // The first item with objectName in the shown window.
    QQuickItem *find(const QString &objectName) const;
    // A click in the middle of the item, in the shown window.
    void click(QQuickItem *item) const;
    // Lets the window draw what changed, then clicks the item with objectName; false, with a
    // warning, when it is not shown.
    bool click(const QString &objectName) const;
    // Waits for `count` frames of the shown window, so positions are current.
    void waitForFrames(int count = 1) const;

    // Records the warnings and errors from now on (QML ones, or every one), forgetting those before.
    void recordWarnings(WarningRecorder::Scope scope = WarningRecorder::Scope::QmlOnly);
    void stopRecording();
    QStringList &warnings();
    // Fails the current test when a warning was recorded.
    void checkNoWarnings();

    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<QmlWindow> m_ui;
    // What show() made; a test that builds its item in another way sets them itself.
    std::unique_ptr<QQuickWindow> m_window;
    std::unique_ptr<QQuickItem> m_shown;

private:
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<WarningRecorder> m_warnings;
};

} // namespace orv::test
