#include "platform/views/accessible_enabled_state.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QQuickItem>

namespace orv {

namespace {

// Qt's own node for a control, told as it is except for its state, which adds "disabled" while
// the control is. Owns the node it wraps: the cache holds both, and the wrapped one goes with
// this one.
class EnabledStateNode : public QAccessibleInterface
{
public:
    explicit EnabledStateNode(QAccessibleInterface *inner) : m_inner(inner), m_innerId(QAccessible::uniqueId(inner))
    {
    }
    ~EnabledStateNode() override { QAccessible::deleteAccessibleInterface(m_innerId); }

    bool isValid() const override { return m_inner->isValid(); }
    QObject *object() const override { return m_inner->object(); }
    QWindow *window() const override { return m_inner->window(); }
    QList<QPair<QAccessibleInterface *, QAccessible::Relation>> relations(QAccessible::Relation match) const override
    {
        return m_inner->relations(match);
    }
    QAccessibleInterface *focusChild() const override { return m_inner->focusChild(); }
    QAccessibleInterface *childAt(int x, int y) const override { return m_inner->childAt(x, y); }
    QAccessibleInterface *parent() const override { return m_inner->parent(); }
    QAccessibleInterface *child(int index) const override { return m_inner->child(index); }
    int childCount() const override { return m_inner->childCount(); }
    int indexOfChild(const QAccessibleInterface *child) const override { return m_inner->indexOfChild(child); }
    QString text(QAccessible::Text t) const override { return m_inner->text(t); }
    void setText(QAccessible::Text t, const QString &text) override { m_inner->setText(t, text); }
    QRect rect() const override { return m_inner->rect(); }
    QAccessible::Role role() const override { return m_inner->role(); }
    QAccessible::State state() const override
    {
        QAccessible::State s = m_inner->state();
        const auto *item = qobject_cast<const QQuickItem *>(m_inner->object());
        if (item && !item->isEnabled()) {
            s.disabled = true;
            s.focusable = false;
        }
        return s;
    }
    QColor foregroundColor() const override { return m_inner->foregroundColor(); }
    QColor backgroundColor() const override { return m_inner->backgroundColor(); }
    void *interface_cast(QAccessible::InterfaceType t) override { return m_inner->interface_cast(t); }

private:
    QAccessibleInterface *m_inner;
    QAccessible::Id m_innerId;
};

bool g_askingQt = false;

// Consulted before Qt Quick's own factory (the one installed last is asked first): it lets
// Qt make its node for a control and wraps it.
QAccessibleInterface *enabledStateFactory(const QString &, QObject *object)
{
    if (g_askingQt || !object || !object->inherits("QQuickControl"))
        return nullptr;
    g_askingQt = true;
    QAccessibleInterface *inner = QAccessible::queryAccessibleInterface(object);
    g_askingQt = false;
    return inner ? new EnabledStateNode(inner) : nullptr;
}

} // namespace

void installAccessibleEnabledState()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(enabledStateFactory);
}

} // namespace orv
