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

QList<MarkdownBlock> markdownBlocks(const QString &text)
{
    QList<MarkdownBlock> blocks;
    if (text.isEmpty())
        return blocks;
    blocks.append(MarkdownBlock{});
    static const QRegularExpression linkDefinition(QStringLiteral(R"((?m)^ {0,3}\[[^\]\n]+\]:)"));
    if (text.contains(linkDefinition)) {
        blocks.last().length = text.size();
        return blocks;
    }

    bool inFence = false;
    Fence fence;
    bool blankSeen = false;
    bool firstLine = true;
    bool hasList = false;
    bool hasQuote = false;
    const qsizetype n = text.size();
    qsizetype pos = 0;
    while (pos < n) {
        const qsizetype nl = text.indexOf(QLatin1Char('\n'), pos);
        const bool complete = nl >= 0;
        const qsizetype next = complete ? nl + 1 : n;
        QStringView line = QStringView(text).mid(pos, (complete ? nl : n) - pos);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const qsizetype lineStart = pos;
        pos = next;

        if (inFence) {
            if (indentOf(line) <= 3 && closesFence(stripIndent(line), fence))
                inFence = false;
            continue;
        }
        if (isBlank(line)) {
            blankSeen = !firstLine;
            continue;
        }
        const int indent = indentOf(line);
        const QStringView rest = stripIndent(line);
        if (blankSeen && indent == 0) {
            const bool undecided = !complete && line.size() < kUndecidedLine;
            const bool moreOfList = hasList && isListItem(rest);
            const bool moreOfQuote = hasQuote && rest.startsWith(QLatin1Char('>'));
            if (!undecided && !moreOfList && !moreOfQuote) {
                blocks.append(MarkdownBlock{lineStart});
                firstLine = true;
                hasList = false;
                hasQuote = false;
            }
        }
        blankSeen = false;
        if (firstLine) {
            blocks.last().startsTable = line.contains(QLatin1Char('|'));
            firstLine = false;
        }
        if (indent <= 3) {
            if (const auto f = openingFence(rest)) {
                inFence = true;
                fence = *f;
            } else if (isListItem(rest)) {
                hasList = true;
            } else if (rest.startsWith(QLatin1Char('>'))) {
                hasQuote = true;
            }
        }
    }
    // A last block that is still only its opening marks ("```", "- ", "> ", "1.") lays out
    // otherwise alone than in its place; it stays with the block above until it holds text.
    if (blocks.size() > 1) {
        const QStringView last = QStringView(text).mid(blocks.last().start);
        static const QString marks = QStringLiteral("`~*+->#|.):=_0123456789");
        if (std::all_of(last.begin(), last.end(), [](QChar c) { return c.isSpace() || marks.contains(c); }))
            blocks.removeLast();
    }
    for (qsizetype i = 0; i < blocks.size(); ++i)
        blocks[i].length = (i + 1 < blocks.size() ? blocks.at(i + 1).start : n) - blocks.at(i).start;
    return blocks;
}

QStringList markdownChunks(const QString &text, qsizetype chunkChars)
{
    const QList<MarkdownBlock> blocks = markdownBlocks(text);
    QStringList chunks;
    qsizetype start = 0;
    for (qsizetype i = 0; i + 1 < blocks.size(); ++i) {
        const qsizetype end = blocks.at(i).start + blocks.at(i).length;
        if (end - start >= chunkChars && !blocks.at(i + 1).startsTable) {
            chunks << text.mid(start, end - start);
            start = end;
        }
    }
    if (start < text.size())
        chunks << text.mid(start);
    return chunks;
}

MarkdownChunkModel::MarkdownChunkModel(QObject *parent) : QAbstractListModel(parent) {}

void MarkdownChunkModel::setMarkdown(const QString &markdown)
{
    if (m_markdown == markdown)
        return;
    m_markdown = markdown;
    emit markdownChanged();

    QStringList next = markdownChunks(m_markdown, kChunkChars);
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
