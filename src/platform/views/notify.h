#pragma once

#include <utility>

namespace orv {

// The one setter shape of every QML-facing property: store the value and fire its own NOTIFY
// signal only when it changed, so a binding re-reads only what moved. Returns whether it did.
template <typename Owner, typename T, typename V>
bool assignNotify(Owner *owner, T &member, V &&value, void (Owner::*notify)())
{
    if (member == value)
        return false;
    member = std::forward<V>(value);
    (owner->*notify)();
    return true;
}

} // namespace orv
