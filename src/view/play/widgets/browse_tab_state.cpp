/*
 * Answers what the Browse tab shows by looking at the playback hub's current song at the moment of
 * reading. Only the font size is stored here; category and number come from the song's extras on
 * each call, and the hint, language and reader key are built from them. The hub's song signal is
 * passed on as the change signals of those derived values.
 */
#include "view/play/widgets/browse_tab_state.h"

#include <cmath>

#include "audio_helpers/page_manager.h"
#include "common/item_keys.h"
#include "common/service_locator.h"
#include "db_helpers/message_lang.h"
#include "platform/views/notify.h"

namespace orv {

BrowseTabState::BrowseTabState(QObject *parent) : QObject(parent)
{
    connect(this, &BrowseTabState::styleFontSizeChanged, this, &BrowseTabState::fontSizeChanged);
    // The hub from the service registry, as every listening surface uses it.
    if (!getIt().isRegistered<PageManager>())
        return;
    // Without a registered hub this pointer stays null; category and number are then empty, which
    // keeps the hint showing.
    m_hub = &getIt().get<PageManager>();
    // Nothing compares old and new values here, so a song change signals all four even when a
    // value stays the same.
    for (auto derived : {&BrowseTabState::showHintChanged, &BrowseTabState::dateCodeChanged,
                         &BrowseTabState::langChanged, &BrowseTabState::readerKeyChanged})
        connect(m_hub, &PageManager::currentSongChanged, this, derived);
}

QString BrowseTabState::category() const
{
    return m_hub && m_hub->hasCurrentSong() ? m_hub->currentSongItem()->extras.value(ItemKey::category).toString()
                                            : QString();
}

QString BrowseTabState::number() const
{
    return m_hub && m_hub->hasCurrentSong() ? m_hub->currentSongItem()->extras.value(ItemKey::number).toString()
                                            : QString();
}

void BrowseTabState::setStyleFontSize(double v)
{
    assignNotify(this, m_styleFontSize, v, &BrowseTabState::styleFontSizeChanged);
}

bool BrowseTabState::showHint() const
{
    // An empty number is enough for the hint, whatever the category, since there is no text to
    // look up.
    return !isMessageCategory(category()) || number().isEmpty();
}

QString BrowseTabState::hint() const
{
    // The same wording in both interface languages.
    return QStringLiteral("播放一篇讲道后可在此阅读全文");
}

QString BrowseTabState::lang() const
{
    return showHint() ? QString() : langFromCategory(category());
}

QString BrowseTabState::readerKey() const
{
    if (showHint())
        return QString();
    return number() + QLatin1Char('|') + lang();
}

double BrowseTabState::fontSize() const
{
    // The finite test is needed beside the sign test, as infinity is also above 0; the initial 0
    // falls back to 18.
    return (std::isfinite(m_styleFontSize) && m_styleFontSize > 0) ? m_styleFontSize : 18;
}

} // namespace orv
