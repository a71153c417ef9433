#pragma once

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class QQuickWindow;

namespace orv {

// Whether an item lies within half a window's height of its window: what a long stack of texts
// draws, since the scene graph otherwise rebuilds and uploads the glyphs of every one of them
// whenever one changes.
bool nearWindow(const QQuickItem &item, const QQuickWindow &window);

// Placed inside the item that shows a piece of a long text, it tells on every frame whether that
// item is near the window (nearWindow). Measured before the frame's polish and synchronisation,
// so an item scrolled into view is drawn in the same frame.
class NearWindow : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool near READ isNear NOTIFY nearChanged)
public:
    explicit NearWindow(QQuickItem *parent = nullptr);

    bool isNear() const { return m_near; }

signals:
    void nearChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    void measure();

    QQuickWindow *m_window = nullptr;
    bool m_near = true;
};

} // namespace orv
