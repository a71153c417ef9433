#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

#include "features/read/data/annotation_dao.h"
#include "features/read/data/read_models.h"

namespace orv {

// The loaded text of one sermon with its highlights and bookmarks, in reading order. Every
// segment has a rank counted from 0 over all blocks in list order; positions are compared by
// rank, never by segment id. Rows are kept by their place in the list, so a content file with
// a block number twice shows both rows; a stored position (block number, segment id) names the
// last row with that number.
class SermonReaderText
{
public:
    struct Place
    {
        int row = -1;
        int segment = -1;
    };
    // A highlight with its ends in reading order (exchanged when the store's order differs).
    struct RankedHighlight
    {
        SermonHighlight highlight;
        int startRank = -1;
        int endRank = -1;
    };
    // One step of a highlight change: delete a row, or add one between two positions.
    using HighlightStep = SermonHighlightEdit;

    void setBlocks(QList<SermonBlock> blocks);
    void setAnnotations(QList<SermonBookmark> bookmarks, QList<SermonHighlight> highlights);

    const QList<SermonBlock> &blocks() const { return m_blocks; }
    const QList<SermonBookmark> &bookmarks() const { return m_bookmarks; }
    // After the order fix, in list order.
    QList<SermonHighlight> highlights() const;
    const QList<RankedHighlight> &rankedHighlights() const { return m_highlights; }

    int segmentCount() const { return int(m_places.size()); }
    int rankOf(qint64 blockNumber, qint64 segmentId) const;
    int rankAt(int row, int segment) const;
    Place placeOf(int rank) const;
    const SermonBlock *blockOfRank(int rank) const;
    // (block number, segment id) of the rank; (0, 0) when there is none.
    QPair<qint64, qint64> positionOf(int rank) const;
    const SermonSegment *segmentOfRank(int rank) const;
    // The row index of the last block with the number, or -1.
    int rowOfBlock(qint64 blockNumber) const;

    const RankedHighlight *findHighlight(int rank) const;
    bool hasBookmark(qint64 blockNumber, qint64 segmentId) const;
    bool hasBookmarkAtRank(int rank) const;

    // The rich text of one row (font size comes from the Text item): the block number, the
    // indent, the segments with their highlight bands and bookmark marks, each segment a link
    // whose address is its rank. selFrom..selTo (ranks, -1 for none) are underlined.
    QString blockRichText(int row, const QString &lang, bool dark, int selFrom, int selTo) const;
    // The plain text the rich text shows, for tests of the pads.
    QString blockPlainText(int row, const QString &lang) const;

    // The text of the ranks a..b, joined as the copy puts them on the clipboard.
    QString copyText(int a, int b, const QString &lang) const;
    // The title of a new bookmark at the rank.
    QString segmentContextTitle(int rank, const QString &lang) const;
    // The store calls that give the ranks a..b the colour (none: no colour) and keep the parts
    // of touched highlights outside it.
    QList<HighlightStep> planHighlightChange(int a, int b, std::optional<int> colorId) const;

    // Rows whose text shows any rank of a..b.
    QList<int> rowsOfRanks(int a, int b) const;

    static bool _endsWithPunct(const QString &text);
    static QString indent();

private:
    struct Segmented
    {
        QString text;
        std::optional<int> color; // the highlight's colour, none when plain
        bool bookmark = false;
        bool breakBefore = false;
        int newlines = 0;
        bool continuation = false;
        QString lead;
        QString trail;
    };
    QList<Segmented> layoutRow(int row, const QString &lang) const;

    QList<SermonBlock> m_blocks;
    QList<int> m_firstRank; // per row
    QList<Place> m_places; // per rank
    QHash<qint64, int> m_rowOfNumber; // last row wins
    QList<SermonBookmark> m_bookmarks;
    QHash<QPair<qint64, qint64>, int> m_bookmarkAt;
    QList<RankedHighlight> m_highlights;
};

} // namespace orv
