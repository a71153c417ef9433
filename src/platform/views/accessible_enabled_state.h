#pragma once

namespace orv {

// Qt Quick 6.4 reports every control to assistive tools as enabled, also one that is greyed out
// and takes no press: this puts the control's own enabled state into what they are told. Call
// once after the application object exists and before the first view is built.
void installAccessibleEnabledState();

} // namespace orv
