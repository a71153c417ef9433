#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QMetaObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace orv {

// The hits of one search: one shared list of one gadget type, handed from the worker to the tab,
// its cache slot and its cards without a copy. A card reads a hit's properties, so a field
// becomes a value only for the cards that are drawn.
class SearchHitList
{
public:
    SearchHitList() = default;
    template <typename Hit>
    explicit SearchHitList(QList<Hit> hits)
        : m_size(hits.size()), m_type(&Hit::staticMetaObject),
          m_hits(std::make_shared<const QList<Hit>>(std::move(hits))),
          m_at([](const void *list, qsizetype row) -> const void * {
              return &static_cast<const QList<Hit> *>(list)->at(row);
          })
    {}

    qsizetype size() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }
    // The hits' gadget type; null for a list made empty.
    const QMetaObject *type() const { return m_type; }
    // The property of that index of the row's hit (indices of type()).
    QVariant property(qsizetype row, int propertyIndex) const;
    // The hits, when they are of that type; else none.
    template <typename Hit>
    QList<Hit> as() const
    {
        if (m_type != &Hit::staticMetaObject)
            return {};
        return *static_cast<const QList<Hit> *>(m_hits.get());
    }

private:
    qsizetype m_size = 0;
    const QMetaObject *m_type = nullptr;
    std::shared_ptr<const void> m_hits;
    const void *(*m_at)(const void *list, qsizetype row) = nullptr;
};

// A search tab's hits as its list view reads them: a role per property of the hit type, named
// as the property.
class SearchHitModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the search tabs")
public:
    explicit SearchHitModel(const QMetaObject *hitType, QObject *parent = nullptr);

    const SearchHitList &hits() const { return m_hits; }
    void setHits(const SearchHitList &hits);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    const QMetaObject *m_type;
    SearchHitList m_hits;
};

} // namespace orv
