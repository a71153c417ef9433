/*
 * Keeps the selected page index in range and passes taps on to the page view, whose own page
 * reports only update the index.
 */
#include "view/home/homepage.h"

namespace orv {

HomePageState::HomePageState(QObject *parent) : QObject(parent) {}

HomePageState::~HomePageState() = default;

void HomePageState::select(int index)
{
    if (index < 0 || index >= pageCount() || index == m_selected)
        return;
    m_selected = index;
    emit selectedIndexChanged();
}

void HomePageState::_onItemTapped(int index)
{
    select(index);
    // Sends the kept index, so a refused tap, say on 3, jumps back to the current page.
    emit jumpToPage(m_selected);
}

void HomePageState::_onItemPage(int index)
{
    select(index);
}

} // namespace orv
