#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace orv {

// The message page: which of its three tabs (Play, All, Years) is shown, and the search action.
// Tabs change only by a tap on the tab bar.
class MessagePageState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int currentTab READ currentTab NOTIFY currentTabChanged)
public:
    static constexpr int kTabCount = 3;
    explicit MessagePageState(QObject *parent = nullptr) : QObject(parent) {}

    int currentTab() const { return m_tab; }
    Q_INVOKABLE void tabTapped(int index);
    // Opens the full-screen message search over the page; it starts with an empty query.
    Q_INVOKABLE void openSearch();

signals:
    void currentTabChanged();

private:
    int m_tab = 0;
};

} // namespace orv
