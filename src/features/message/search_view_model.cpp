#include "features/message/search_view_model.h"

#include "db_helpers/sql_manager.h"
#include "platform/sql/sqlite_db.h"
#include "widget/catalog/catalog_row_reader.h"

namespace orv {

bool SearchViewModel::matches(const CatalogRow &row, const QString &loweredQuery)
{
    const QString joined = row.number + QLatin1Char(' ') + row.title + QLatin1Char(' ') + row.license;
    return joined.toLower().contains(loweredQuery);
}

QList<CatalogRow> SearchViewModel::filter(const QList<CatalogRow> &rows, const QString &query)
{
    const QString lowered = query.toLower();
    QList<CatalogRow> kept;
    for (const CatalogRow &r : rows)
        if (matches(r, lowered))
            kept.append(r);
    return kept;
}

namespace {

bool isAscii(QByteArrayView bytes)
{
    for (const char c : bytes) {
        if (uchar(c) >= 0x80)
            return false;
    }
    return true;
}

// The rule on a row's stored texts. Where they and the query are ASCII, lower-casing is that of
// A to Z alone and the texts are compared as bytes; any other text (where lower-casing can even
// give ASCII, as the Kelvin sign does) goes through QString as the rule says.
class RowMatcher
{
public:
    explicit RowMatcher(const QString &query) : m_lowered(query.toLower())
    {
        m_asciiQuery = true;
        for (const QChar c : std::as_const(m_lowered))
            m_asciiQuery = m_asciiQuery && c.unicode() < 0x80;
        if (m_asciiQuery)
            m_needle = m_lowered.toLatin1();
    }

    bool operator()(QByteArrayView number, QByteArrayView title, QByteArrayView place)
    {
        if (m_asciiQuery && isAscii(number) && isAscii(title) && isAscii(place)) {
            m_bytes.resize(0);
            m_bytes.append(number.data(), number.size()).append(' ');
            m_bytes.append(title.data(), title.size()).append(' ');
            m_bytes.append(place.data(), place.size());
            char *p = m_bytes.data();
            for (qsizetype k = 0; k < m_bytes.size(); ++k) {
                if (p[k] >= 'A' && p[k] <= 'Z')
                    p[k] = char(p[k] - 'A' + 'a');
            }
            return QByteArrayView(m_bytes).contains(m_needle);
        }
        const QString joined =
            QString::fromUtf8(number) + QLatin1Char(' ') + QString::fromUtf8(title) + QLatin1Char(' ') +
            QString::fromUtf8(place);
        return joined.toLower().contains(m_lowered);
    }

private:
    QString m_lowered;
    bool m_asciiQuery = false;
    QByteArray m_needle;
    QByteArray m_bytes;
};

} // namespace

CatalogRowList SearchViewModel::filter(const CatalogRowList &rows, const QString &query)
{
    using F = CatalogRowList::Field;
    RowMatcher matches(query);
    QList<qsizetype> kept;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (matches(rows.bytes(i, F::Number), rows.bytes(i, F::Title), rows.bytes(i, F::License)))
            kept.append(i);
    }
    // Every row found: the list itself, which shares its buffers.
    if (kept.size() == rows.size())
        return rows;
    CatalogRowList out;
    out.reserve(kept.size());
    for (const qsizetype i : std::as_const(kept)) {
        std::array<QByteArrayView, CatalogRowList::kFields> texts;
        for (int f = 0; f < CatalogRowList::kFields; ++f)
            texts[f] = rows.bytes(i, F(f));
        out.append(rows.id(i), texts);
    }
    out.squeeze();
    return out;
}

QCoro::Task<CatalogRowList> SearchViewModel::getSuggest(QString query)
{
    if (query.isEmpty())
        co_return {};
    // The found rows carry every column of the row and an empty hymnPic. The whole catalog is
    // read straight into list rows and filtered on the database worker, in one visit there:
    // typing must not stall the GUI thread.
    auto opened = SqlManager::createDatabase();
    std::shared_ptr<SqliteDatabase> db = co_await opened;
    const CatalogSql::Statement s = CatalogSql::selectOrdered(QStringLiteral("message"), QStringLiteral("DESC"));
    auto found = db->run([s, query](SqlConnection &c) { return filter(readCatalogRows(c, s.sql, s.args), query); });
    co_return co_await found;
}

} // namespace orv
