#pragma once

#include <QCoroTask>
#include <QString>
#include <QVariantList>

namespace orv {

class PageManager;

// Starts a tapped list 500 ms after the last tap; an earlier pending start is dropped.
void playerPlayProcessDebounce(QVariantList items, int index);

class PlayerInvoke
{
public:
    static PageManager *pageManager();
    // Starts the list at `index` and plays: the saved position is dropped, the new list is
    // loaded unshuffled and shuffled again around the started entry when shuffle was on.
    // An empty list does nothing; an index past the end starts the last entry.
    static QCoro::Task<> init(int index, QVariantList items);
};

// Loads a saved list at the saved entry and second without playing, and puts back the saved
// shuffle ("true") and repeat ("RepeatState.…") state.
QCoro::Task<> playerPlayBack(QVariantList items, int index, QString time, QString repeatState, QString shuffleMode);

} // namespace orv
