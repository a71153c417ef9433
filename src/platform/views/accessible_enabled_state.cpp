#include "platform/views/accessible_enabled_state.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QQuickItem>

namespace orv {

namespace {

// Qt's own node for a control, told as it is except for its state, which adds "disabled" while
// the control is. The cache holds both nodes and deletes them in any order when the application
// ends, so this one finds Qt's by its id each time (none once it is gone) and takes it along when
// it goes itself.
class EnabledStateNode : public QAccessibleInterface
{
public:
    explicit EnabledStateNode(QAccessibleInterface *inner) : m_innerId(QAccessible::uniqueId(inner)) {}
    ~EnabledStateNode() override { QAccessible::deleteAccessibleInterface(m_innerId); }

    bool isValid() const override
    {
        QAccessibleInterface *i = inner();
        return i && i->isValid();
    }
    QObject *object() const override
    {
        QAccessibleInterface *i = inner();
        return i ? i->object() : nullptr;
    }
    QWindow *window() const override
    {
        QAccessibleInterface *i = inner();
        return i ? i->window() : nullptr;
    }
    QList<QPair<QAccessibleInterface *, QAccessible::Relation>> relations(QAccessible::Relation match) const override
    {
        QAccessibleInterface *i = inner();
        return i ? i->relations(match) : QList<QPair<QAccessibleInterface *, QAccessible::Relation>>();
    }
    QAccessibleInterface *focusChild() const override
    {
        QAccessibleInterface *i = inner();
        return i ? i->focusChild() : nullptr;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        QAccessibleInterface *i = inner();
        return i ? i->childAt(x, y) : nullptr;
    }
    QAccessibleInterface *parent() const override
    {
        QAccessibleInterface *i = inner();
        return i ? i->parent() : nullptr;
    }
    QAccessibleInterface *child(int index) const override
    {
        QAccessibleInterface *i = inner();
        return i ? i->child(index) : nullptr;
    }
    int childCount() const override
    {
        QAccessibleInterface *i = inner();
        return i ? i->childCount() : 0;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        QAccessibleInterface *i = inner();
        return i ? i->indexOfChild(child) : -1;
    }
    QString text(QAccessible::Text t) const override
    {
        QAccessibleInterface *i = inner();
        return i ? i->text(t) : QString();
    }
    void setText(QAccessible::Text t, const QString &text) override
    {
        if (QAccessibleInterface *i = inner())
            i->setText(t, text);
    }
    QRect rect() const override
    {
        QAccessibleInterface *i = inner();
        return i ? i->rect() : QRect();
    }
    QAccessible::Role role() const override
    {
        QAccessibleInterface *i = inner();
        return i ? i->role() : QAccessible::NoRole;
    }
    QAccessible::State state() const override
    {
        QAccessibleInterface *i = inner();
        if (!i)
            return {};
        QAccessible::State s = i->state();
        const auto *item = qobject_cast<const QQuickItem *>(i->object());
        if (item && !item->isEnabled()) {
            s.disabled = true;
            s.focusable = false;
        }
        return s;
    }
    QColor foregroundColor() const override
    {
        QAccessibleInterface *i = inner();
        return i ? i->foregroundColor() : QColor();
    }
    QColor backgroundColor() const override
    {
        QAccessibleInterface *i = inner();
        return i ? i->backgroundColor() : QColor();
    }
    void *interface_cast(QAccessible::InterfaceType t) override
    {
        QAccessibleInterface *i = inner();
        return i ? i->interface_cast(t) : nullptr;
    }

private:
    QAccessibleInterface *inner() const { return QAccessible::accessibleInterface(m_innerId); }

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
