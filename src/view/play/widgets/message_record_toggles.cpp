/*
 * Mirrors two database marks of one item into flags and flips them on request. Changing the item
 * or the active state drops pending answers and queues one refresh, which reads both marks. A
 * toggle writes the opposite of the flag shown, then reads both marks back, so the flags are set
 * from a read and not from the assumed success of a write. Each task holds two tickets across its
 * waits: one tells whether the object still lives, the other whether its answer still belongs to
 * the item.
 */
#include "view/play/widgets/message_record_toggles.h"

#include <QLoggingCategory>
#include <QTimer>

#include "audio_helpers/page_manager.h"
#include "common/service_locator.h"
#include "db_helpers/message_lang.h"
#include "db_helpers/some_operate_sql.h"
#include "db_helpers/sql_manager.h"
#include "platform/views/notify.h"
#include "platform/async/run_detached.h"

Q_LOGGING_CATEGORY(lcToggles, "orvella.play.toggles", QtWarningMsg)

namespace orv {

namespace {
SqlManager &catalog()
{
    if (getIt().isRegistered<SqlManager>())
        return getIt().get<SqlManager>();
    // Built on the first call that finds no registered manager, then reused for later ones.
    static SqlManager stateless; // it keeps no state: any instance reaches the same file
    return stateless;
}
} // namespace

MessageRecordToggles::MessageRecordToggles(QObject *parent) : QObject(parent)
{
    // A mark the hub wrote by itself (the listened mark near the end) shows at once.
    if (getIt().isRegistered<PageManager>())
        connect(&getIt().get<PageManager>(), &PageManager::recordsChanged, this, &MessageRecordToggles::refresh);
}

void MessageRecordToggles::setActive(bool v)
{
    // The branch is taken only on a real change, so setting the same value again neither drops a
    // running answer nor queues a refresh.
    if (assignNotify(this, m_active, v, &MessageRecordToggles::activeChanged))
        itemMoved();
}

void MessageRecordToggles::setCategory(const QString &v)
{
    if (assignNotify(this, m_category, v, &MessageRecordToggles::categoryChanged))
        itemMoved();
}

void MessageRecordToggles::setNumber(const QString &v)
{
    if (assignNotify(this, m_number, v, &MessageRecordToggles::numberChanged))
        itemMoved();
}

QString MessageRecordToggles::lang() const
{
    return langFromCategory(m_category);
}

void MessageRecordToggles::itemMoved()
{
    // Whatever is under way belongs to the item before; its answer must not land here.
    m_items.drop();
    // Category and number usually change together: one refresh for both.
    if (m_refreshQueued)
        return;
    m_refreshQueued = true;
    // With this as context the timer does not fire into a destroyed object. Setting category and
    // then number in one go drops pending answers twice but refreshes once, after both values are
    // in place.
    QTimer::singleShot(0, this, [this] {
        // Cleared before the refresh, so an item change made by a handler during it can queue the
        // next one.
        m_refreshQueued = false;
        refresh();
    });
}

void MessageRecordToggles::setBusy(int delta)
{
    // Busy is a count because a refresh and a toggle can overlap. With 0, 1, 2, 1, 0 the signal
    // fires only on the first step and the last.
    const bool before = busy();
    m_busy += delta;
    if (before != busy())
        emit busyChanged();
}

void MessageRecordToggles::apply(const Ticket &item, const Flags &f)
{
    if (!item)
        return; // the item changed meanwhile
    assignNotify(this, m_listened, f.listened, &MessageRecordToggles::listenedChanged);
    assignNotify(this, m_favorite, f.favorite, &MessageRecordToggles::favoriteChanged);
}

// Static and with parameters by value: the coroutine frame owns its strings, so the read can
// finish after the object is gone or its item has changed.
QCoro::Task<MessageRecordToggles::Flags> MessageRecordToggles::readStored(QString category, QString number,
                                                                          QString lang)
{
    SqlManager &sql = catalog();
    Flags f;
    auto listenedQuery = sql.queryByWhere(QStringLiteral("listened"), QStringLiteral("number = ? AND lang = ?"),
                                          QVariantList{number, lang});
    const SqlRows listenedRows = co_await listenedQuery;
    // Any matching row means the mark is set; the contents of the row are not looked at.
    f.listened = !listenedRows.isEmpty();
    auto collectQuery = sql.checkCollect(category, number);
    const SqlRows collectRows = co_await collectQuery;
    f.favorite = !collectRows.isEmpty();
    co_return f;
}

void MessageRecordToggles::refresh()
{
    runDetachedTask("refresh of the record toggles", refreshNow());
}

QCoro::Task<> MessageRecordToggles::refreshNow()
{
    const Ticket self = Ticket::whileAlive(this);
    const Ticket item = m_items.newest();
    // With nothing to look up, both flags are cleared without a query and without turning busy,
    // but settled still goes out for those who wait for it.
    if (!m_active || m_number.isEmpty()) {
        apply(item, Flags{});
        emit settled();
        co_return;
    }
    setBusy(1);
    // settle() hands a failure back as a value, so the busy count below is lowered after an error
    // as well.
    auto reading = settle(readStored(m_category, m_number, lang()));
    const Settled<Flags> read = co_await reading;
    if (!read.ok())
        qCWarning(lcToggles) << "refresh failed:" << qUtf8Printable(errorWords(read.error()));
    // The object may have been destroyed during the wait. Nothing before this check may touch a
    // member; the log line above uses only locals.
    if (!self)
        co_return;
    // The count belongs to the object, not the item, so it is lowered even when apply() then drops
    // the answer as stale.
    setBusy(-1);
    if (read.ok())
        apply(item, read.value()); // a failed refresh leaves the flags as they were
    emit settled();
}

void MessageRecordToggles::toggleListened()
{
    runDetachedTask("listened toggle", toggleListenedNow());
}

void MessageRecordToggles::toggleFavorite()
{
    runDetachedTask("favourite toggle", toggleFavoriteNow());
}

QCoro::Task<> MessageRecordToggles::toggleListenedNow()
{
    return toggleNow(Toggle::Listened);
}

QCoro::Task<> MessageRecordToggles::toggleFavoriteNow()
{
    return toggleNow(Toggle::Favorite);
}

QCoro::Task<> MessageRecordToggles::writeToggle(Toggle which, bool wasOn, QString category, QString number,
                                                QString lang)
{
    // Each mark is deleted when it was on and added when it was off, under the same keys that
    // readStored() looks it up by.
    if (which == Toggle::Listened) {
        if (wasOn) {
            auto del = delListened(number, lang);
            co_await del;
        } else {
            auto add = addListened(number, lang);
            co_await add;
        }
        co_return;
    }
    if (wasOn) {
        auto del = catalog().delByParams(QStringLiteral("collect"), category, number);
        co_await del;
    } else {
        auto add = addLike(category, number);
        co_await add;
    }
}

QCoro::Task<> MessageRecordToggles::toggleNow(Toggle which)
{
    // A favourite is keyed by category and number; a listened mark by number and language.
    if (!m_active || m_number.isEmpty() || m_toggling || (which == Toggle::Favorite && m_category.isEmpty()))
        co_return;
    const Ticket self = Ticket::whileAlive(this);
    const Ticket item = m_items.newest();
    // Copied before the first wait: if the user moves on during the write, the write and the
    // read-back still concern the item that was tapped.
    const QString category = m_category, number = m_number, language = lang();
    const bool wasOn = which == Toggle::Listened ? m_listened : m_favorite;
    // Until this is cleared, a further toggle of either kind returns at once, so two quick taps
    // write once and not twice from the same starting flag.
    m_toggling = true;
    setBusy(1);
    auto writing = settle(writeToggle(which, wasOn, category, number, language));
    const Settled<void> written = co_await writing;
    if (!written.ok())
        qCWarning(lcToggles) << (which == Toggle::Listened ? "listened" : "favourite")
                             << "write failed:" << qUtf8Printable(errorWords(written.error()));
    // Read back even after a failed write, so the flags follow what the database holds in either
    // case.
    auto reading = settle(readStored(category, number, language));
    const Settled<Flags> read = co_await reading;
    if (!read.ok())
        qCWarning(lcToggles) << "read back failed:" << qUtf8Printable(errorWords(read.error()));
    if (!self)
        co_return;
    // Cleared whether or not the item changed meanwhile; otherwise the toggles of the new item
    // would stay blocked.
    m_toggling = false;
    setBusy(-1);
    if (read.ok())
        apply(item, read.value());
    emit settled();
}

} // namespace orv
