/*
 * Turns a text that grows at its end into list rows, storing only a start and length for each row
 * and copying the characters out of m_text when a row is read. setText chooses between extending
 * the rows and a full reset, and cut does the dividing for both. The pieces are positions in
 * m_text, so text and pieces must change together.
 */
#include "platform/chat/text_pieces.h"

namespace orv {

TextPieceModel::TextPieceModel(QObject *parent) : QAbstractListModel(parent) {}

QList<TextPieceModel::Piece> TextPieceModel::cut(const QString &text, qsizetype from)
{
    QList<Piece> out;
    const qsizetype size = text.size();
    qsizetype start = from;
    while (start < size) {
        const qsizetype bound = start + kMaxPieceChars;
        // From start 0 the search begins at index 799: a line feed at 900 gives a piece of 900
        // characters, and the next starts at 901.
        const qsizetype feed = text.indexOf(u'\n', start + kPieceChars - 1);
        if (feed >= 0 && feed < bound) {
            out.append(Piece{start, feed - start});
            start = feed + 1;
            continue;
        }
        if (size <= bound) {
            // The last piece, still open: what comes may close it at a line feed.
            out.append(Piece{start, size - start});
            break;
        }
        // A line past the bound: after its last blank near the bound, else at the bound itself.
        qsizetype end = bound;
        const qsizetype blank = text.lastIndexOf(u' ', bound - 1);
        // With start 0 the bound is 2000 and a blank counts only from index 800 on. One at 1990
        // ends the piece at 1991, so the blank stays in it and no character is lost.
        if (blank >= bound - (kMaxPieceChars - kPieceChars) && blank > start)
            end = blank + 1;
        else if (text.at(end - 1).isHighSurrogate())
            --end;
        out.append(Piece{start, end - start});
        start = end;
    }
    return out;
}

void TextPieceModel::setText(const QString &text)
{
    if (text == m_text)
        return;
    const int before = count();
    if (!m_pieces.isEmpty() && text.startsWith(m_text)) {
        const int last = before - 1;
        const Piece open = m_pieces.at(last);
        m_text = text;
        // Never empty: the last piece starts before the end of the old text, and the new one is
        // longer.
        const QList<Piece> tail = cut(m_text, open.start);
        m_pieces[last] = tail.first();
        if (tail.size() > 1) {
            // With 3 rows before and a tail of 3 pieces, rows 3 to 4 are new; the tail's first
            // piece takes the place of row 2.
            beginInsertRows({}, before, before + int(tail.size()) - 2);
            m_pieces.append(tail.mid(1));
            endInsertRows();
        }
        // Start and old characters are unchanged, so only a new length means new content. It can
        // also shrink, when an open piece grows past the bound and is cut at a blank.
        if (tail.first().length != open.length) {
            const QModelIndex i = index(last);
            emit dataChanged(i, i, {TextRole});
        }
    } else {
        beginResetModel();
        m_text = text;
        m_pieces = cut(m_text, 0);
        endResetModel();
    }
    if (count() != before)
        emit countChanged();
}

QString TextPieceModel::pieceAt(int row) const
{
    if (row < 0 || row >= m_pieces.size())
        return {};
    const Piece &p = m_pieces.at(row);
    return m_text.mid(p.start, p.length);
}

int TextPieceModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant TextPieceModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || role != TextRole)
        return {};
    return pieceAt(index.row());
}

QHash<int, QByteArray> TextPieceModel::roleNames() const
{
    return {{TextRole, "text"}};
}

} // namespace orv
