#include "view/home/home_page_state.h"

#include "audio_helpers/page_manager.h"
#include "common/service_locator.h"
#include "platform/views/notify.h"

namespace orv {

namespace {
PageManager *pageManager()
{
    // Views built without the process services (a page opened on its own) have no hub.
    return getIt().isRegistered<PageManager>() ? &getIt().get<PageManager>() : nullptr;
}
} // namespace

HomePageState::HomePageState(QObject *parent) : QObject(parent)
{
    // Started, not awaited: a failure inside it must not keep the shell from showing. (The
    // application has started it already; a second init does nothing.) The shell does not end
    // the hub: a rebuilt view must find it running, so it lives as long as the application.
    if (PageManager *pm = pageManager())
        pm->init();
}

HomePageState::~HomePageState() = default;

void HomePageState::select(int index)
{
    if (index >= 0 && index < pageCount())
        assignNotify(this, m_selected, index, &HomePageState::selectedIndexChanged);
}

void HomePageState::_onItemTapped(int index)
{
    select(index);
    emit jumpToPage(m_selected);
}

void HomePageState::_onItemPage(int index)
{
    select(index);
}

} // namespace orv
