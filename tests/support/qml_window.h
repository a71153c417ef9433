#pragma once

#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <memory>

namespace orv::test {

// The application's root view loaded as it starts, for tests that click through screens.
class QmlWindow
{
public:
    // Loads qrc:/Orvella/<file> (the root view unless told otherwise).
    explicit QmlWindow(const QString &file = QStringLiteral("src/app/Main.qml"));
    ~QmlWindow();

    bool ok() const { return m_window != nullptr; }
    QQuickWindow *window() const { return m_window; }
    QQmlApplicationEngine &engine() { return *m_engine; }

    // The first item with objectName, searched through the visual tree (popups included).
    QQuickItem *item(const QString &objectName) const;
    // A click in the middle of the item.
    void click(QQuickItem *item) const;
    bool click(const QString &objectName) const;
    // Waits until the page host has finished its transitions.
    bool settle() const;
    QString errors() const { return m_errors; }

    static QQuickItem *find(QQuickItem *root, const QString &objectName);

private:
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QPointer<QQuickWindow> m_window;
    QString m_errors;
};

} // namespace orv::test
