#include "widget/catalog/catalog_row_list.h"

#include <cstring>

#include "platform/async/off_thread.h"

namespace orv {

namespace {

// A text's length before its bytes, seven bits a byte: one byte for any text under 128 bytes,
// which is nearly every text of a row.
// Writes the length at p (at most five bytes) and returns where it ends.
char *writeLength(char *p, quint32 n)
{
    while (n >= 0x80) {
        *p++ = char(0x80 | (n & 0x7f));
        n >>= 7;
    }
    *p++ = char(n);
    return p;
}

quint32 readLength(const char *&p)
{
    quint32 n = 0;
    for (int shift = 0;; shift += 7) {
        const auto b = quint8(*p++);
        n |= quint32(b & 0x7f) << shift;
        if (!(b & 0x80))
            return n;
    }
}

} // namespace

CatalogRowList::CatalogRowList(const QList<CatalogRow> &rows)
{
    reserve(rows.size());
    for (const CatalogRow &r : rows)
        append(r);
    squeeze();
}

QByteArrayView CatalogRowList::bytes(qsizetype row, Field field) const
{
    const char *p = m_text.constData() + m_starts.at(row);
    for (int f = 0;; ++f) {
        const quint32 n = readLength(p);
        if (f == field)
            return {p, qsizetype(n)};
        p += n;
    }
}

CatalogRow CatalogRowList::at(qsizetype row) const
{
    CatalogRow r;
    r.id = m_ids.at(row);
    QString *const texts[kFields] = {&r.category, &r.number, &r.title,   &r.artist, &r.album, &r.license,
                                     &r.artUri,   &r.url,    &r.hymnPic, &r.lyric1, &r.lyric2};
    const char *p = m_text.constData() + m_starts.at(row);
    for (QString *t : texts) {
        const quint32 n = readLength(p);
        if (n)
            *t = QString::fromUtf8(p, qsizetype(n));
        p += n;
    }
    return r;
}

QList<CatalogRow> CatalogRowList::toList() const
{
    QList<CatalogRow> out;
    out.reserve(size());
    for (qsizetype i = 0; i < size(); ++i)
        out.append(at(i));
    return out;
}

void CatalogRowList::reserve(qsizetype rows)
{
    m_ids.reserve(rows);
    m_starts.reserve(rows);
}

void CatalogRowList::append(const CatalogRow &row)
{
    const std::array<QByteArray, kFields> texts = {row.category.toUtf8(), row.number.toUtf8(), row.title.toUtf8(),
                                                   row.artist.toUtf8(),   row.album.toUtf8(),  row.license.toUtf8(),
                                                   row.artUri.toUtf8(),   row.url.toUtf8(),    row.hymnPic.toUtf8(),
                                                   row.lyric1.toUtf8(),   row.lyric2.toUtf8()};
    std::array<QByteArrayView, kFields> views;
    for (int i = 0; i < kFields; ++i)
        views[i] = texts[i];
    append(row.id, views);
}

void CatalogRowList::append(qint64 id, const std::array<QByteArrayView, kFields> &texts)
{
    m_ids.append(id);
    m_starts.append(quint32(m_text.size()));
    // The row's room at once and its bytes written in place: an append each would cost more
    // than the bytes themselves for rows of short texts.
    qsizetype room = 0;
    for (QByteArrayView t : texts)
        room += 5 + t.size();
    const qsizetype at = m_text.size();
    m_text.resize(at + room);
    char *p = m_text.data() + at;
    for (QByteArrayView t : texts) {
        p = writeLength(p, quint32(t.size()));
        if (!t.isEmpty())
            std::memcpy(p, t.data(), std::size_t(t.size()));
        p += t.size();
    }
    m_text.resize(p - m_text.constData());
}

void CatalogRowList::squeeze()
{
    m_text.squeeze();
    m_starts.squeeze();
    m_ids.squeeze();
}

QCoro::Task<CatalogRowList>
CatalogRowList::fromSqlOffThread(SqlRows rows, std::function<QList<CatalogRow>(const QList<CatalogRow> &)> keep)
{
    // The job takes the only reference to the read rows, so they are freed there as well.
    auto job = [rows = std::move(rows), keep = std::move(keep)]() mutable {
        const SqlRows read = std::exchange(rows, {});
        const QList<CatalogRow> all = CatalogRow::fromSql(read);
        return CatalogRowList(keep ? keep(all) : all);
    };
    auto converted = offThread(std::move(job));
    co_return co_await converted;
}

QVariantList playbackItems(const CatalogRowList &rows, const QString &listKey)
{
    QVariantList out;
    out.reserve(rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i)
        out.append(rows.at(i).toPlaybackItem(listKey));
    return out;
}

} // namespace orv
