#include "platform/markdown/markdown_chunks.h"

#include <QRegularExpression>

#include <algorithm>
#include <optional>

namespace orv {

namespace {

bool isBlank(QStringView line)
{
    for (const QChar c : line) {
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t'))
            return false;
    }
    return true;
}

// Leading columns, a tab counted as reaching the next multiple of four.
int indentOf(QStringView line)
{
    int col = 0;
    for (const QChar c : line) {
        if (c == QLatin1Char(' '))
            ++col;
        else if (c == QLatin1Char('\t'))
            col += 4 - col % 4;
        else
            break;
    }
    return col;
}

QStringView stripIndent(QStringView line)
{
    qsizetype i = 0;
    while (i < line.size() && (line[i] == QLatin1Char(' ') || line[i] == QLatin1Char('\t')))
        ++i;
    return line.mid(i);
}

// "-", "*", "+", "1." or "1)" (up to nine digits) followed by a space, a tab or the line's end.
bool isListItem(QStringView rest)
{
    qsizetype j = 0;
    if (rest.isEmpty())
        return false;
    const QChar c = rest[0];
    if (c == QLatin1Char('-') || c == QLatin1Char('*') || c == QLatin1Char('+')) {
        j = 1;
    } else {
        while (j < rest.size() && j < 9 && rest[j] >= QLatin1Char('0') && rest[j] <= QLatin1Char('9'))
            ++j;
        if (j == 0 || j >= rest.size() || (rest[j] != QLatin1Char('.') && rest[j] != QLatin1Char(')')))
            return false;
        ++j;
    }
    return j >= rest.size() || rest[j] == QLatin1Char(' ') || rest[j] == QLatin1Char('\t');
}

struct Fence
{
    QChar mark;
    qsizetype length = 0;
};

std::optional<Fence> openingFence(QStringView rest)
{
    if (rest.isEmpty() || (rest[0] != QLatin1Char('`') && rest[0] != QLatin1Char('~')))
        return std::nullopt;
    const QChar mark = rest[0];
    qsizetype n = 0;
    while (n < rest.size() && rest[n] == mark)
        ++n;
    if (n < 3)
        return std::nullopt;
    // A backtick fence's info string has no backtick; otherwise the line is inline code.
    if (mark == QLatin1Char('`') && rest.mid(n).contains(QLatin1Char('`')))
        return std::nullopt;
    return Fence{mark, n};
}

bool closesFence(QStringView rest, const Fence &fence)
{
    qsizetype n = 0;
    while (n < rest.size() && rest[n] == fence.mark)
        ++n;
    return n >= fence.length && isBlank(rest.mid(n));
}

// A line whose start is still arriving may yet turn into more of the block above ("1" of
// "12. " under a list), and a bare marker ("- ", "> ") is laid out oddly on its own, so no
// block is closed on a last line shorter than this.
constexpr qsizetype kUndecidedLine = 12;

} // namespace

namespace {

MarkdownBlock blockAt(qsizetype start)
{
    MarkdownBlock b;
    b.start = start;
    return b;
}

// The blocks of text from `from` on, where a block starts; reopen is the opening line of the
// code fence that is open there (empty when none).
QList<MarkdownBlock> blocksFrom(const QString &text, qsizetype from, const QString &reopen)
{
    QList<MarkdownBlock> blocks;
    const qsizetype n = text.size();
    if (from >= n)
        return blocks;
    blocks.append(blockAt(from));
    blocks.last().reopen = reopen;
    static const QRegularExpression linkDefinition(QStringLiteral(R"((?m)^ {0,3}\[[^\]\n]+\]:)"));
    // Searched from the start of a line, so that the pattern's anchor means a line's start.
    const qsizetype lineOf = from == 0 ? 0 : text.lastIndexOf(QLatin1Char('\n'), from - 1) + 1;
    if (text.indexOf(linkDefinition, lineOf) >= 0) {
        blocks.last().length = n - from;
        return blocks;
    }

    bool inFence = false;
    Fence fence;
    QString fenceLine;
    if (!reopen.isEmpty()) {
        if (const auto f = openingFence(stripIndent(reopen))) {
            inFence = true;
            fence = *f;
            fenceLine = reopen;
        }
    }
    bool blankSeen = false;
    bool firstLine = !inFence;
    bool hasList = false;
    bool hasQuote = false;
    // What follows a cut starts afresh, as it does when a piece is read on its own.
    const auto cutAt = [&](qsizetype at) {
        blocks.append(blockAt(at));
        blocks.last().forced = true;
        if (inFence)
            blocks.last().reopen = fenceLine;
        firstLine = !inFence;
        blankSeen = false;
        hasList = false;
        hasQuote = false;
    };
    qsizetype pos = from;
    while (pos < n) {
        // A block past the bound is cut at the start of this line whatever it is.
        if (pos - blocks.last().start >= kMaxBlockChars)
            cutAt(pos);
        const qsizetype nl = text.indexOf(QLatin1Char('\n'), pos);
        const bool complete = nl >= 0;
        qsizetype next = complete ? nl + 1 : n;
        const qsizetype lineStart = pos;
        // A line longer than the bound is cut inside: after the last blank in the quarter
        // before the bound, else at the bound, never inside a surrogate pair. The rest is
        // read as a line of its own on the next round.
        if ((complete ? nl : n) - lineStart > kMaxBlockChars) {
            const qsizetype at = lineStart + kMaxBlockChars;
            qsizetype cut = at;
            for (qsizetype k = at; k > at - kMaxBlockChars / 4; --k) {
                if (text.at(k - 1) == QLatin1Char(' ')) {
                    cut = k;
                    break;
                }
            }
            if (text.at(cut - 1).isHighSurrogate())
                --cut;
            next = -cut; // marks the cut for after this line's reading
        }
        const qsizetype lineEnd = next < 0 ? -next : (complete ? nl : n);
        QStringView line = QStringView(text).mid(lineStart, lineEnd - lineStart);
        if (next >= 0 && line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        pos = next < 0 ? -next : next;
        const bool whole = next >= 0 && complete;

        if (inFence) {
            if (next >= 0 && indentOf(line) <= 3 && closesFence(stripIndent(line), fence))
                inFence = false;
        } else if (isBlank(line)) {
            blankSeen = !firstLine;
        } else {
            const int indent = indentOf(line);
            const QStringView rest = stripIndent(line);
            if (blankSeen && indent == 0) {
                const bool undecided = !whole && next >= 0 && line.size() < kUndecidedLine;
                const bool moreOfList = hasList && isListItem(rest);
                const bool moreOfQuote = hasQuote && rest.startsWith(QLatin1Char('>'));
                if (!undecided && !moreOfList && !moreOfQuote) {
                    blocks.append(blockAt(lineStart));
                    firstLine = true;
                    hasList = false;
                    hasQuote = false;
                }
            }
            blankSeen = false;
            if (firstLine) {
                blocks.last().startsTable = line.contains(QLatin1Char('|'));
                blocks.last().settled = whole;
                firstLine = false;
            }
            if (indent <= 3) {
                if (const auto f = openingFence(rest)) {
                    inFence = true;
                    fence = *f;
                    fenceLine = line.toString();
                } else if (isListItem(rest)) {
                    hasList = true;
                } else if (rest.startsWith(QLatin1Char('>'))) {
                    hasQuote = true;
                }
            }
        }
        if (next < 0)
            cutAt(pos);
    }
    // A last block that is still only its opening marks ("```", "- ", "> ", "1.") lays out
    // otherwise alone than in its place; it stays with the block above until it holds text.
    if (blocks.size() > 1 && !blocks.last().forced) {
        const QStringView last = QStringView(text).mid(blocks.last().start);
        static const QString marks = QStringLiteral("`~*+->#|.):=_0123456789");
        if (std::all_of(last.begin(), last.end(), [](QChar c) { return c.isSpace() || marks.contains(c); }))
            blocks.removeLast();
    }
    for (qsizetype i = 0; i < blocks.size(); ++i)
        blocks[i].length = (i + 1 < blocks.size() ? blocks.at(i + 1).start : n) - blocks.at(i).start;
    return blocks;
}

QList<MarkdownPiece> piecesFrom(const QString &text, qsizetype chunkChars, qsizetype from, const QString &reopen)
{
    const QList<MarkdownBlock> blocks = blocksFrom(text, from, reopen);
    QList<MarkdownPiece> pieces;
    if (blocks.isEmpty())
        return pieces;
    qsizetype start = from;
    QString open = reopen;
    for (qsizetype i = 0; i + 1 < blocks.size(); ++i) {
        const qsizetype end = blocks.at(i).start + blocks.at(i).length;
        const MarkdownBlock &next = blocks.at(i + 1);
        // A block cut for its length starts a piece of its own, and no piece grows past the
        // bound, even over a run of blocks that may be tables.
        if ((end - start >= chunkChars && !next.startsTable && next.settled) || end - start >= kMaxBlockChars
            || next.forced) {
            pieces.append(MarkdownPiece{start, end - start, open});
            start = end;
            open = next.reopen;
        }
    }
    pieces.append(MarkdownPiece{start, text.size() - start, open});
    return pieces;
}

} // namespace

QList<MarkdownBlock> markdownBlocks(const QString &text)
{
    return blocksFrom(text, 0, QString());
}

QString MarkdownPiece::markdown(const QString &text) const
{
    if (reopen.isEmpty())
        return text.mid(start, length);
    QString out = reopen;
    out += QLatin1Char('\n');
    out += QStringView(text).mid(start, length);
    return out;
}

QList<MarkdownPiece> markdownPieces(const QString &text, qsizetype chunkChars)
{
    return piecesFrom(text, chunkChars, 0, QString());
}

QStringList markdownChunks(const QString &text, qsizetype chunkChars)
{
    QStringList chunks;
    for (const MarkdownPiece &p : markdownPieces(text, chunkChars))
        chunks << p.markdown(text);
    return chunks;
}

MarkdownChunkModel::MarkdownChunkModel(QObject *parent) : QAbstractListModel(parent) {}

void MarkdownChunkModel::setMarkdown(const QString &markdown)
{
    if (m_markdown == markdown)
        return;
    const QString previous = std::exchange(m_markdown, markdown);
    const qsizetype previousSize = previous.size();
    emit markdownChanged();

    // Grown at its end: the pieces before the last stay, and only the rest is cut again, read
    // from the last piece's start with the fence that piece continues.
    QList<MarkdownPiece> pieces;
    qsizetype kept = 0;
    if (!m_pieces.isEmpty() && m_markdown.size() > previousSize && m_markdown.startsWith(previous)) {
        const MarkdownPiece last = m_pieces.last();
        kept = m_pieces.size() - 1;
        pieces = m_pieces.mid(0, kept);
        pieces.append(piecesFrom(m_markdown, kChunkChars, last.start, last.reopen));
    } else {
        pieces = markdownPieces(m_markdown, kChunkChars);
    }
    QStringList next;
    next.reserve(pieces.size());
    for (qsizetype i = 0; i < pieces.size(); ++i)
        next << (i < kept ? m_chunks.at(i) : pieces.at(i).markdown(m_markdown));
    m_pieces = std::move(pieces);
    const qsizetype before = m_chunks.size();
    const qsizetype common = std::min(before, next.size());
    for (qsizetype i = 0; i < common; ++i) {
        if (m_chunks.at(i) != next.at(i)) {
            m_chunks[i] = next.at(i);
            emit dataChanged(index(int(i)), index(int(i)), {MarkdownRole});
        }
    }
    if (next.size() > before) {
        beginInsertRows({}, int(before), int(next.size() - 1));
        m_chunks = std::move(next);
        endInsertRows();
    } else if (next.size() < before) {
        beginRemoveRows({}, int(next.size()), int(before - 1));
        m_chunks = std::move(next);
        endRemoveRows();
    }
    if (m_chunks.size() != before)
        emit countChanged();
}

int MarkdownChunkModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_chunks.size());
}

QVariant MarkdownChunkModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_chunks.size() || role != MarkdownRole)
        return {};
    return m_chunks.at(index.row());
}

QHash<int, QByteArray> MarkdownChunkModel::roleNames() const
{
    return {{MarkdownRole, "markdown"}};
}

} // namespace orv
