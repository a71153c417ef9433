#pragma once

#include <QObject>
#include <functional>

namespace orv {

// Runs `work` on the GUI thread once the first Qt Quick window shown from now on has put its
// first frame on the screen: for what that frame does not draw, so that the frame does not wait
// for it. The wait belongs to `owner`: it ends unrun with it, and lasts as long as no window shows.
void afterFirstFrame(QObject *owner, std::function<void()> work);

} // namespace orv
