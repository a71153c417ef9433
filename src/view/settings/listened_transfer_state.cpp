/*
 * Keeps the setting for automatic listened marks and deletes all marks on request. A switch is
 * stored first and published after, while the deletion runs detached and signals its end only if
 * the object still exists.
 */
#include "view/settings/listened_transfer_state.h"


#include "common/service_locator.h"
#include "db_helpers/app_preferences.h"
#include "db_helpers/sql_manager.h"
#include "platform/views/notify.h"
#include "platform/async/run_detached.h"
#include "platform/async/stale_result.h"

namespace orv {

ListenedTransferState::ListenedTransferState(QObject *parent) : QObject(parent), m_sql(&getIt().get<SqlManager>())
{
    // _fetchListened
    m_autoMark = noteListenOn();
}

void ListenedTransferState::switchListenedSetting()
{
    const bool next = !m_autoMark;
    setNoteListenOn(next);
    assignNotify(this, m_autoMark, next, &ListenedTransferState::autoMarkChanged);
}

void ListenedTransferState::resetRecords()
{
    // A copy for the closure, which then needs the object only behind the ticket.
    SqlManager *sql = m_sql;
    runDetached("reset the listening records", [alive = Ticket::whileAlive(this), this, sql]() -> QCoro::Task<> {
        auto deleted = sql->deleteAll(QStringLiteral("listened"));
        co_await deleted;
        if (alive)
            emit resetFinished();
    });
}

} // namespace orv
