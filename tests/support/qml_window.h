#pragma once

#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSize>
#include <QString>
#include <memory>

namespace orv::test {

// Registers the process services as start-up does (the playback handler with the audio output
// of the environment, then the lazy entries), once per process. The home shell starts the
// playback hub and its QML reads the hub from the registry, so a window needs them first: a
// lookup that throws inside the QML engine tears the engine down mid-load.
void setUpAppServices();

// The application's root view loaded as it starts, for tests that click through screens.
// One per process: closing the home shell disposes the playback hub for good.
class QmlWindow
{
public:
    // Active: made the active window, as a user's click makes it (keyboard focus, focused
    // controls drawn focused). AsShown: left as the window system shows it.
    enum class Activation { Active, AsShown };

    // Loads qrc:/Orvella/<file> (the root view unless told otherwise), of `size` when one is given.
    explicit QmlWindow(const QString &file = QStringLiteral("src/app/Main.qml"), QSize size = {},
                       Activation activation = Activation::Active);
    ~QmlWindow();

    bool ok() const { return m_window != nullptr; }
    QQuickWindow *window() const { return m_window; }
    QQmlApplicationEngine &engine() { return *m_engine; }

    // The first item with objectName, searched through the visual tree (popups included).
    QQuickItem *item(const QString &objectName) const;
    // A click in the middle of the item.
    void click(QQuickItem *item) const;
    bool click(const QString &objectName) const;
    // Waits for the next swapped frame.
    bool waitForFrame() const;
    // Waits until the page host has finished its transitions and the theme its blend.
    bool settle() const;
    // The page the page host shows.
    QQuickItem *currentPage() const;
    // Pushes the location and waits for the page host to settle.
    bool open(const QString &location) const;
    // Back to the home page, settled.
    bool goHome() const;
    // The count of the list with objectName; -1 when there is none.
    int countOf(const QString &objectName) const;
    // The QML warnings and errors so far.
    QString errors() const { return m_errors; }
    // Evaluates a QML expression in the root object's context ("Material.primary").
    QVariant evaluate(const QString &expression) const;

    static QQuickItem *find(QQuickItem *root, const QString &objectName);
    // Whether `a` is painted over `b`: of the two branches where their ancestries part, a's is
    // later in paint order (a higher z, or the same z and later among its siblings).
    static bool isPaintedOver(const QQuickItem *a, const QQuickItem *b);
    // Whether `item` is `ancestor` or lies inside it.
    static bool isWithin(const QQuickItem *item, const QQuickItem *ancestor);

private:
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QPointer<QQuickWindow> m_window;
    QString m_errors;
};

} // namespace orv::test
