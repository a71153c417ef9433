/*
 * Keeps the index of the shown tab between 0 and 2, ignoring a tap outside that range, and pushes
 * the search page on request.
 */
#include "features/message/message_page_state.h"

#include "platform/views/notify.h"
#include "route/app_pages.h"
#include "route/app_route.h"

namespace orv {

void MessagePageState::tabTapped(int index)
{
    if (index >= 0 && index < kTabCount)
        orv::assignNotify(this, m_tab, index, &MessagePageState::currentTabChanged);
}

void MessagePageState::openSearch()
{
    AppRouter::instance().pushPage(AppPages::messageSearch());
}

} // namespace orv
