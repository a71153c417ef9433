/*
 * Derives what the Browse tab shows from a category, a number and a font size set from outside. A
 * real change of an input emits the one shared signal, and the getters compute their values afresh
 * when read. The hint decision gates the rest: while it holds, language and reader key are empty.
 */
#include "view/play/widgets/browse_tab_model.h"

#include <cmath>

#include "db_helpers/message_lang.h"

namespace orv {

BrowseTabModel::BrowseTabModel(QObject *parent) : QObject(parent) {}

void BrowseTabModel::setCategory(const QString &v)
{
    if (m_category != v) {
        m_category = v;
        emit changed();
    }
}

void BrowseTabModel::setNumber(const QString &v)
{
    if (m_number != v) {
        m_number = v;
        emit changed();
    }
}

void BrowseTabModel::setStyleFontSize(double v)
{
    if (m_styleFontSize != v) {
        m_styleFontSize = v;
        emit changed();
    }
}

bool BrowseTabModel::showHint() const
{
    return !isMessageCategory(m_category) || m_number.isEmpty();
}

QString BrowseTabModel::hint() const
{
    // The same wording in both interface languages.
    return QStringLiteral("播放一篇讲道后可在此阅读全文");
}

QString BrowseTabModel::lang() const
{
    return showHint() ? QString() : langFromCategory(m_category);
}

QString BrowseTabModel::readerKey() const
{
    if (showHint())
        return QString();
    // Number "12" with language "zh" gives "12|zh", so a change of either makes a new key.
    return m_number + QLatin1Char('|') + lang();
}

double BrowseTabModel::fontSize() const
{
    // The initial 0 counts as unset and gives 18, as do negative, infinite and NaN sizes.
    return (std::isfinite(m_styleFontSize) && m_styleFontSize > 0) ? m_styleFontSize : 18;
}

} // namespace orv
