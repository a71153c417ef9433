#include "widget/catalog/stale_list_model.h"

#include "platform/notify.h"

namespace orv {

quint64 StaleListModel::beginLoad()
{
    orv::assignNotify(this, m_loading, true, &StaleListModel::loadingChanged);
    return ++m_ticket;
}

void StaleListModel::endLoad(const QString &failure)
{
    orv::assignNotify(this, m_errorText, failure, &StaleListModel::errorTextChanged);
    orv::assignNotify(this, m_loading, false, &StaleListModel::loadingChanged);
    emit loadFinished();
}

} // namespace orv
