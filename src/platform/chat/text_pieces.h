#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace orv {

// A plain text as consecutive pieces, one row per piece (role "text"), for a view that lays out
// each piece in an item of its own: while the text grows at its end only its last piece changes,
// so only that piece is laid out again, and a long text costs no more per change than a piece.
// A piece closes at the first line feed once it holds kPieceChars characters (the line feed is
// the break between two pieces and belongs to neither), or, in a line running past
// kMaxPieceChars, after the last blank before that bound (at the bound when there is none, never
// between the halves of a surrogate pair). A closed piece never changes while the text grows.
class TextPieceModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the owner of the text")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    static constexpr qsizetype kPieceChars = 800;
    static constexpr qsizetype kMaxPieceChars = 2000;
    enum Role { TextRole = Qt::UserRole + 1 };

    explicit TextPieceModel(QObject *parent = nullptr);

    QString text() const { return m_text; }
    // A text that extends the last one is cut again from its last piece on; any other replaces
    // every piece.
    void setText(const QString &text);
    int count() const { return int(m_pieces.size()); }
    QString pieceAt(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    struct Piece
    {
        qsizetype start = 0;
        qsizetype length = 0;
    };
    // The pieces of text from `from` (a piece's start) to its end.
    static QList<Piece> cut(const QString &text, qsizetype from);

    QString m_text;
    QList<Piece> m_pieces;
};

} // namespace orv
