#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QCoroTask>
#include <QList>
#include <QString>

#include <array>
#include <functional>

#include "widget/catalog/catalog_row.h"

namespace orv {

// The rows of a catalog list as a list holds them while it is shown: every text of every row in
// one UTF-8 buffer, each text behind its length, and a row's texts made into strings only when
// the row is asked for. A list of thousands of rows then holds little more than its texts'
// own bytes, where a list of CatalogRow holds eleven UTF-16 strings a row, each with its own
// allocation and header (some five times the bytes). Copies share the buffers.
class CatalogRowList
{
public:
    // The row's texts, in their stored order.
    enum Field : quint8 { Category, Number, Title, Artist, Album, License, ArtUri, Url, HymnPic, Lyric1, Lyric2 };
    static constexpr int kFields = 11;

    CatalogRowList() = default;
    // Any list of rows, in its order (for the lists made a row at a time).
    CatalogRowList(const QList<CatalogRow> &rows); // NOLINT(google-explicit-constructor)

    qsizetype size() const { return m_ids.size(); }
    bool isEmpty() const { return m_ids.isEmpty(); }
    qint64 id(qsizetype row) const { return m_ids.at(row); }
    // A text of the row as stored, valid while this list (or a copy of it) lives.
    QByteArrayView bytes(qsizetype row, Field field) const;
    QString text(qsizetype row, Field field) const { return QString::fromUtf8(bytes(row, field)); }
    CatalogRow at(qsizetype row) const;
    QList<CatalogRow> toList() const;

    void reserve(qsizetype rows);
    void append(const CatalogRow &row);
    // A row from its texts as UTF-8, in Field order (for a reader that has them as bytes).
    void append(qint64 id, const std::array<QByteArrayView, kFields> &texts);
    // Gives back what growing left over; for a list built once and then only read.
    void squeeze();

    // CatalogRow::fromSql off the GUI thread: a list of thousands of rows takes longer to
    // convert (and to free) than a frame lasts. keep, when given, picks the rows to hand back,
    // also off it.
    static QCoro::Task<CatalogRowList>
    fromSqlOffThread(SqlRows rows, std::function<QList<CatalogRow>(const QList<CatalogRow> &)> keep = {});

    bool operator==(const CatalogRowList &other) const
    {
        return m_ids == other.m_ids && m_starts == other.m_starts && m_text == other.m_text;
    }

    // Rows by value, so that a range-for reads them as CatalogRow.
    class const_iterator
    {
    public:
        const_iterator(const CatalogRowList *list, qsizetype row) : m_list(list), m_row(row) {}
        CatalogRow operator*() const { return m_list->at(m_row); }
        const_iterator &operator++()
        {
            ++m_row;
            return *this;
        }
        bool operator!=(const const_iterator &other) const { return m_row != other.m_row; }

    private:
        const CatalogRowList *m_list;
        qsizetype m_row;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

private:
    QByteArray m_text;
    QList<quint32> m_starts; // where each row's texts begin in m_text
    QList<qint64> m_ids;
};

// Every shown row, in the shown order, as queue items under one list key.
QVariantList playbackItems(const CatalogRowList &rows, const QString &listKey);

} // namespace orv
