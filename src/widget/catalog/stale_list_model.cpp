/*
 * Keeps the loading flag and error text around a load: runLoad calls beginLoad first, and endLoad
 * only for the newest load.
 */
#include "widget/catalog/stale_list_model.h"

#include "platform/views/notify.h"

namespace orv {

void StaleListModel::beginLoad()
{
    orv::assignNotify(this, m_loading, true, &StaleListModel::loadingChanged);
}

void StaleListModel::endLoad(const QString &failure)
{
    // An empty failure clears an earlier error; both properties are set before loadFinished, so
    // its handlers read the final state.
    orv::assignNotify(this, m_errorText, failure, &StaleListModel::errorTextChanged);
    orv::assignNotify(this, m_loading, false, &StaleListModel::loadingChanged);
    emit loadFinished();
}

} // namespace orv
