#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QMap>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace orv {

class SermonReaderText;

// The rows of the sermon reader's lazy list, one per block in list order. A row's rich text is
// built the first time the list asks for it and kept until an annotation or the selection on
// that row changes (or the brightness does); the font size is the Text item's, so a new size
// rebuilds nothing.
class SermonBlockListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the sermon reader")
public:
    enum Role { BlockNumberRole = Qt::UserRole + 1, BlockIdRole, RichTextRole, LinkedRole };
    Q_ENUM(Role)

    // Builds the rich text of a row.
    using Builder = std::function<QString(int row)>;

    explicit SermonBlockListModel(QObject *parent = nullptr) : QAbstractListModel(parent) {}

    void reset(const SermonReaderText *text, QMap<qint64, int> verseCounts, Builder builder);
    void invalidateRows(const QList<int> &rows);
    void invalidateAll();
    // How many rows have had their text built (the rest were never shown).
    int builtCount() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    Q_INVOKABLE int blockNumberAt(int row) const;

private:
    const SermonReaderText *m_text = nullptr;
    QMap<qint64, int> m_verseCounts;
    Builder m_builder;
    mutable QList<QString> m_cache;
    mutable QList<bool> m_built;
};

} // namespace orv
