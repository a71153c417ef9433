#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace orv {

// What the home shell decides: which of its three pages shows. It also ties the playback hub's
// life to its own: the hub starts when the shell is created and is disposed when it goes.
class HomePageState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY selectedIndexChanged)
    Q_PROPERTY(int pageCount READ pageCount CONSTANT)
public:
    explicit HomePageState(QObject *parent = nullptr);
    ~HomePageState() override;

    int selectedIndex() const { return m_selected; }
    int pageCount() const { return 3; }

    // A tap on a navigation item: the page view jumps there at once.
    Q_INVOKABLE void _onItemTapped(int index);
    // The page view reports that it shows another page.
    Q_INVOKABLE void _onItemPage(int index);

signals:
    void selectedIndexChanged();
    // The page view is asked to jump to index without animation.
    void jumpToPage(int index);

private:
    void select(int index);
    int m_selected = 0;
};

} // namespace orv
