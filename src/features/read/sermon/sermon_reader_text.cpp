/*
 * Holds a sermon's blocks and marks and numbers the segments through the whole text; this number,
 * the rank, is what selections, highlights and links use. setBlocks builds the lookup tables
 * between ranks, rows and block numbers, and setAnnotations, which must follow it, resolves stored
 * highlights to ranks. layoutRow decides breaks, colours and padding for a row, and the plain and
 * the rich text are both written from its result. planHighlightChange works out the steps for the
 * store and changes nothing here.
 */
#include "features/read/sermon/sermon_reader_text.h"

#include "features/read/widgets/underline_runs.h"

#include <QColor>

#include <algorithm>

namespace orv {

namespace {

// Two four-per-em spaces, half an em together. They go inside the coloured link, so the background
// reaches a little beyond the letters.
const QString kPad = QStringLiteral("\u2005\u2005");
// The Material icon font's filled bookmark.
const QString kBookmarkGlyph = QString(QChar(0xe866));

// Qt writes the alpha first, as #AARRGGBB, so a translucent colour keeps its transparency.
QString colorHex(const QColor &c)
{
    return c.name(QColor::HexArgb);
}

} // namespace

QString SermonReaderText::indent()
{
    return QStringLiteral("\u2002\u2002\u2004");
}

bool SermonReaderText::_endsWithPunct(const QString &text)
{
    return !text.isEmpty() && QStringLiteral("。！？.!?").contains(text.back());
}

// Blocks with 2, 0 and 3 segments give first ranks 0, 2 and 2 and five places. Marks set earlier
// keep the ranks of the old text until setAnnotations runs again. Where a block number occurs
// twice, the later row is the one found.
void SermonReaderText::setBlocks(QList<SermonBlock> blocks)
{
    m_blocks = std::move(blocks);
    m_firstRank.clear();
    m_places.clear();
    m_rowOfNumber.clear();
    for (int row = 0; row < m_blocks.size(); ++row) {
        m_firstRank.append(int(m_places.size()));
        m_rowOfNumber.insert(m_blocks[row].blockNumber, row);
        for (int s = 0; s < m_blocks[row].segments.size(); ++s)
            m_places.append({row, s});
    }
}

void SermonReaderText::setAnnotations(QList<SermonBookmark> bookmarks, QList<SermonHighlight> highlights)
{
    m_bookmarks = std::move(bookmarks);
    m_bookmarkAt.clear();
    for (int i = 0; i < m_bookmarks.size(); ++i)
        m_bookmarkAt.insert({m_bookmarks[i].blockNumber, m_bookmarks[i].segmentId}, i);
    m_highlights.clear();
    // By value, since the ends may be swapped below.
    for (SermonHighlight h : highlights) {
        int s = rankOf(h.startBlock, h.startSegment);
        int e = rankOf(h.endBlock, h.endSegment);
        // A highlight stored backwards, say from rank 9 to 4, is turned round to 4 to 9, because
        // the range tests expect start before end. When an end is not in the text its rank stays
        // -1, and findHighlight passes the highlight over.
        if (s >= 0 && e >= 0 && e < s) {
            std::swap(h.startBlock, h.endBlock);
            std::swap(h.startSegment, h.endSegment);
            std::swap(s, e);
        }
        m_highlights.append({h, s, e});
    }
}

QList<SermonHighlight> SermonReaderText::highlights() const
{
    QList<SermonHighlight> out;
    for (const RankedHighlight &h : m_highlights)
        out.append(h.highlight);
    return out;
}

int SermonReaderText::rowOfBlock(qint64 blockNumber) const
{
    return m_rowOfNumber.value(blockNumber, -1);
}

int SermonReaderText::rankOf(qint64 blockNumber, qint64 segmentId) const
{
    const int row = rowOfBlock(blockNumber);
    if (row < 0)
        return -1;
    const QList<SermonSegment> &segs = m_blocks[row].segments;
    for (int s = 0; s < segs.size(); ++s)
        if (segs[s].id == segmentId)
            return m_firstRank[row] + s;
    return -1;
}

int SermonReaderText::rankAt(int row, int segment) const
{
    if (row < 0 || row >= m_blocks.size() || segment < 0 || segment >= m_blocks[row].segments.size())
        return -1;
    return m_firstRank[row] + segment;
}

// A rank outside the text gives a default Place, which callers recognise by its negative row.
SermonReaderText::Place SermonReaderText::placeOf(int rank) const
{
    if (rank < 0 || rank >= m_places.size())
        return {};
    return m_places[rank];
}

// The pointer leads into m_blocks and is good until the next setBlocks; the same goes for
// segmentOfRank.
const SermonBlock *SermonReaderText::blockOfRank(int rank) const
{
    const Place p = placeOf(rank);
    return p.row < 0 ? nullptr : &m_blocks[p.row];
}

QPair<qint64, qint64> SermonReaderText::positionOf(int rank) const
{
    const Place p = placeOf(rank);
    // {0, 0} stands for no place, so callers need a valid rank to tell it from a real position.
    if (p.row < 0)
        return {0, 0};
    return {m_blocks[p.row].blockNumber, m_blocks[p.row].segments[p.segment].id};
}

const SermonSegment *SermonReaderText::segmentOfRank(int rank) const
{
    const Place p = placeOf(rank);
    return p.row < 0 ? nullptr : &m_blocks[p.row].segments[p.segment];
}

const SermonReaderText::RankedHighlight *SermonReaderText::findHighlight(int rank) const
{
    if (rank < 0)
        return nullptr;
    // Where highlights overlap, the first in the list gives the colour. The pointer is good until
    // setAnnotations runs again.
    for (const RankedHighlight &h : m_highlights)
        if (h.startRank >= 0 && h.endRank >= 0 && h.startRank <= rank && rank <= h.endRank)
            return &h;
    return nullptr;
}

bool SermonReaderText::hasBookmark(qint64 blockNumber, qint64 segmentId) const
{
    return m_bookmarkAt.contains({blockNumber, segmentId});
}

bool SermonReaderText::hasBookmarkAtRank(int rank) const
{
    const Place p = placeOf(rank);
    if (p.row < 0)
        return false;
    return hasBookmark(m_blocks[p.row].blockNumber, m_blocks[p.row].segments[p.segment].id);
}

QList<SermonReaderText::Segmented> SermonReaderText::layoutRow(int row, const QString &lang) const
{
    QList<Segmented> out;
    if (row < 0 || row >= m_blocks.size())
        return out;
    const SermonBlock &b = m_blocks[row];
    const bool en = lang == QLatin1String("en");
    std::optional<int> previous;
    for (int i = 0; i < b.segments.size(); ++i) {
        const SermonSegment &seg = b.segments[i];
        Segmented s;
        // True while the segment runs straight on from the one before; a line break or a bookmark
        // sign in between ends that, and with it a shared stretch of colour.
        s.continuation = i > 0;
        if (i > 0 && seg.newlinesBefore > 0) {
            s.breakBefore = true;
            s.newlines = seg.newlinesBefore;
            s.continuation = false;
        }
        if (hasBookmark(b.blockNumber, seg.id)) {
            s.bookmark = true;
            s.continuation = false;
        }
        const int rank = m_firstRank[row] + i;
        if (const RankedHighlight *h = findHighlight(rank))
            s.color = h->highlight.colorId;
        // The following segment's colour counts only if it joins on directly. It is left empty
        // before a break or a bookmark sign, so this segment then closes its own colour with
        // padding.
        std::optional<int> next;
        const bool hasNext = i + 1 < b.segments.size();
        if (hasNext) {
            const SermonSegment &n = b.segments[i + 1];
            if (n.newlinesBefore == 0 && !hasBookmark(b.blockNumber, n.id))
                if (const RankedHighlight *nh = findHighlight(rank + 1))
                    next = nh->highlight.colorId;
        }
        s.text = seg.text;
        // The space between English sentences belongs to the earlier segment, so its colour covers
        // the gap.
        if (en && hasNext && b.segments[i + 1].newlinesBefore == 0)
            s.text += QLatin1Char(' ');
        if (s.color) {
            // Equal neighbours merge, and different ones share a single pad, given by the later
            // one. Colours 1, 1, 2 in a row: the first gets a lead, the second nothing, the third
            // a lead and a trail.
            s.lead = (s.continuation && previous == s.color) ? QString() : kPad;
            s.trail = next ? QString() : kPad;
        }
        // Also set when there is no colour, so a plain segment separates two stretches of the same
        // colour.
        previous = s.color;
        out.append(s);
    }
    return out;
}

QString SermonReaderText::blockPlainText(int row, const QString &lang) const
{
    if (row < 0 || row >= m_blocks.size())
        return {};
    QString out = QString::number(m_blocks[row].blockNumber) + indent();
    for (const Segmented &s : layoutRow(row, lang)) {
        if (s.breakBefore)
            out += QString(s.newlines, QLatin1Char('\n')) + indent();
        if (s.bookmark)
            out += QStringLiteral("[*] ");
        out += s.lead + s.text + s.trail;
    }
    return out;
}

QString SermonReaderText::blockRichText(int row, const QString &lang, bool dark, int selFrom, int selTo) const
{
    if (row < 0 || row >= m_blocks.size())
        return {};
    const auto brightness = dark ? HighlightColors::Brightness::Dark : HighlightColors::Brightness::Light;
    QString html = QStringLiteral("<span style=\"white-space:pre-wrap\"><b>")
                   + QString::number(m_blocks[row].blockNumber) + QStringLiteral("</b>") + indent();
    const QList<Segmented> segs = layoutRow(row, lang);
    for (int i = 0; i < segs.size(); ++i) {
        const Segmented &s = segs[i];
        // The rank becomes the link's target, so a tapped link names its segment: in a row whose
        // first rank is 12, the third link is "14".
        const int rank = m_firstRank[row] + i;
        // A break as a line of the same paragraph: a raw new line opens a paragraph that takes
        // the highlight of the segment before it for its own, and Qt paints that across the
        // whole width of its first line, under the indent and past the end of the text.
        if (s.breakBefore)
            html += QStringLiteral("<br />").repeated(s.newlines) + indent();
        if (s.bookmark)
            html += QStringLiteral("<span style=\"font-family:'Material Icons'; font-size:12px; "
                                   "color:#ff5252\">")
                    + kBookmarkGlyph + QStringLiteral("</span> ");
        // No colour of its own: a link takes the text item's link colour, the theme's text colour
        // (Qt's rich text has no "inherit" and drew such links black on the dark theme).
        QString style = QStringLiteral("text-decoration:none");
        if (s.color)
            style +=
                QStringLiteral("; background-color:") + colorHex(HighlightColors::background(*s.color, brightness));
        // The view draws the selection's line dashed where the mark says.
        const bool selected = selFrom >= 0 && rank >= std::min(selFrom, selTo) && rank <= std::max(selFrom, selTo);
        // The padded text is escaped as a whole, so that a "<" or "&" in the sermon is shown and
        // not read as markup.
        html += QStringLiteral("<a href=\"") + QString::number(rank) + QStringLiteral("\"")
                + (selected ? UnderlineRuns::kMarkAttribute : QString()) + QStringLiteral(" style=\"") + style
                + QStringLiteral("\">") + (s.lead + s.text + s.trail).toHtmlEscaped() + QStringLiteral("</a>");
    }
    html += QStringLiteral("</span>");
    return html;
}

// Builds from the bare segments, without block numbers, indents, padding or bookmark signs. Ranks
// beyond either end of the text are cut off.
QString SermonReaderText::copyText(int a, int b, const QString &lang) const
{
    if (a > b)
        std::swap(a, b);
    QString out;
    int previousRow = -1;
    for (int r = std::max(a, 0); r <= b && r < m_places.size(); ++r) {
        const Place p = m_places[r];
        const SermonSegment &seg = m_blocks[p.row].segments[p.segment];
        if (previousRow >= 0) {
            // Within a block the stored line breaks are kept, and English sentences get a space. A
            // change of block gives one new line, however many blocks without segments lie
            // between.
            if (p.row == previousRow) {
                if (seg.newlinesBefore > 0)
                    out += QString(seg.newlinesBefore, QLatin1Char('\n'));
                else if (lang == QLatin1String("en"))
                    out += QLatin1Char(' ');
            } else {
                out += QLatin1Char('\n');
            }
        }
        out += seg.text;
        previousRow = p.row;
    }
    return out;
}

// Joins the segment with up to two that follow, for a bookmark's title. The first follower is
// taken even from the next block or after a line break, so a short last sentence gets some
// context; the second must be in the starting block with no break before it.
QString SermonReaderText::segmentContextTitle(int rank, const QString &lang) const
{
    const SermonSegment *first = segmentOfRank(rank);
    if (!first)
        return {};
    const int row = placeOf(rank).row;
    QString title = first->text;
    bool mark = _endsWithPunct(title);
    int n = 0;
    for (int r = rank + 1; r < m_places.size(); ++r) {
        const Place p = m_places[r];
        const SermonSegment &seg = m_blocks[p.row].segments[p.segment];
        if (n > 0 && p.row != row)
            break;
        if (n > 0 && seg.newlinesBefore > 0)
            break;
        if (lang == QLatin1String("en") && !title.isEmpty() && !mark)
            title += QLatin1Char(' ');
        title += seg.text;
        mark = _endsWithPunct(seg.text);
        if (++n == 2)
            break;
    }
    return title;
}

// Each highlight the selection touches is removed by id, and what sticks out on either side is
// added again in its old colour. With 3 to 9 in colour 2 and colour 4 for 5 to 6, the steps are:
// remove it, add 3 to 4 and 7 to 9 in colour 2, then 5 to 6 in colour 4. Clearing leaves out the
// last step.
QList<SermonReaderText::HighlightStep> SermonReaderText::planHighlightChange(int a, int b,
                                                                             std::optional<int> colorId) const
{
    if (a > b)
        std::swap(a, b);
    QList<HighlightStep> steps;
    for (const RankedHighlight &h : m_highlights) {
        if (!(h.startRank <= b && h.endRank >= a))
            continue;
        const SermonHighlight &hl = h.highlight;
        // A step with an id and zeros removes; the steps with id 0 add a highlight from one place
        // to another.
        steps.append({hl.id, 0, 0, 0, 0, 0});
        const int s = h.startRank, e = h.endRank;
        if (s < a) {
            const int p = a - 1; // the segment before the selection, also across blocks
            if (p >= 0 && p >= s) {
                // The remainder keeps the highlight's own start and gets a new end, one segment
                // before the selection.
                const auto to = positionOf(p);
                steps.append({0, hl.colorId, hl.startBlock, hl.startSegment, to.first, to.second});
            }
        }
        if (e > b) {
            const int n = b + 1;
            if (n < m_places.size() && n <= e) {
                const auto from = positionOf(n);
                steps.append({0, hl.colorId, from.first, from.second, hl.endBlock, hl.endSegment});
            }
        }
    }
    if (colorId) {
        const auto from = positionOf(a), to = positionOf(b);
        steps.append({0, *colorId, from.first, from.second, to.first, to.second});
    }
    return steps;
}

QList<int> SermonReaderText::rowsOfRanks(int a, int b) const
{
    if (a > b)
        std::swap(a, b);
    QList<int> rows;
    a = std::max(a, 0);
    b = std::min(b, int(m_places.size()) - 1);
    // Ranks rise with the rows, so comparing with the last row added is enough to list each once.
    // Rows without segments have no rank and do not appear: with first ranks 0, 2 and 2, ranks 1
    // to 2 give rows 0 and 2.
    for (int r = a; r <= b; ++r)
        if (rows.isEmpty() || rows.back() != m_places[r].row)
            rows.append(m_places[r].row);
    return rows;
}

} // namespace orv
