#pragma once

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

#include "features/read/data/read_models.h"

namespace orv {

// The last sermon read in a language.
struct SermonLastRead
{
    QString dateCode;
    qint64 lastBlock = 1;
    bool operator==(const SermonLastRead &) const = default;
};

// The last Bible chapter read in a version.
struct BibleLastRead
{
    QString bookName;
    qint64 chapter = 0;
    bool operator==(const BibleLastRead &) const = default;
};

struct BibleHistoryEntry
{
    QString bookName;
    qint64 chapter = 0;
    qint64 lastReadAt = 0;
    bool operator==(const BibleHistoryEntry &) const = default;
};

// One step of a sermon highlight change: delete the row of deleteId, or (deleteId 0) add a
// highlight of colorId between the two positions.
struct SermonHighlightEdit
{
    qint64 deleteId = 0;
    int colorId = 0;
    qint64 fromBlock = 0;
    qint64 fromSegment = 0;
    qint64 toBlock = 0;
    qint64 toSegment = 0;
    bool operator==(const SermonHighlightEdit &) const = default;
};

// The reading screens' one door to the user database: one statement per operation on the
// shared connection, rows turned into records. Values are always bound. Times are the device
// clock's milliseconds since the epoch. Failures of the connection or statement pass through.
class AnnotationDao
{
public:
    // Sermon annotations ("zh" or "en").
    static QCoro::Task<QList<SermonHighlight>> getHighlights(QString lang, QString dateCode);
    static QCoro::Task<QList<SermonBookmark>> getBookmarks(QString lang, QString dateCode);
    static QCoro::Task<QList<SermonBookmark>> listAllBookmarks(QString lang);
    // True when added; false when that place already had a bookmark.
    static QCoro::Task<bool> addBookmark(QString lang, QString dateCode, qint64 blockNumber, qint64 segmentId,
                                         QString title);
    static QCoro::Task<> deleteBookmark(qint64 id);
    static QCoro::Task<> deleteBookmarkAt(QString lang, QString dateCode, qint64 blockNumber, qint64 segmentId);
    // The two ends are ordered by the key block * 100000 + segment id (exchanged only when the
    // end's key is smaller); readers put stored ends in reading order when they load them.
    // Returns the new row id.
    static QCoro::Task<qint64> addHighlight(QString lang, QString dateCode, int colorId, qint64 startBlock,
                                            qint64 startSegment, qint64 endBlock, qint64 endSegment);
    static QCoro::Task<> deleteHighlight(qint64 id);
    // The steps of one highlight change in one transaction: a failure of any step leaves the
    // highlights as they were.
    static QCoro::Task<> changeHighlights(QString lang, QString dateCode, QList<SermonHighlightEdit> edits);
    // With a block: the sermon's history row is written whole. Without: only an existing row
    // moves to the front.
    static QCoro::Task<> upsertSermonHistory(QString lang, QString dateCode, std::optional<qint64> blockNumber);
    static QCoro::Task<std::optional<qint64>> getSermonLastBlock(QString lang, QString dateCode);
    static QCoro::Task<std::optional<SermonLastRead>> getLastSermonHistory(QString lang);
    static QCoro::Task<QStringList> recentSermonDateCodes(QString lang);

    // Bible annotations ("ckjv" or "kjv").
    static QCoro::Task<QList<BibleHighlight>> getBibleHighlights(QString version, QString bookName, qint64 chapter);
    static QCoro::Task<QList<BibleBookmark>> getBibleBookmarks(QString version,
                                                               std::optional<QString> bookName = std::nullopt,
                                                               std::optional<qint64> chapter = std::nullopt);
    static QCoro::Task<bool> addBibleBookmark(QString version, QString bookName, qint64 chapter, qint64 verse,
                                              QString title);
    static QCoro::Task<> deleteBibleBookmark(qint64 id);
    // Stores the smaller verse as the start.
    static QCoro::Task<qint64> addBibleHighlight(QString version, QString bookName, qint64 chapter, qint64 firstVerse,
                                                 qint64 secondVerse, int colorId);
    static QCoro::Task<> deleteBibleHighlight(qint64 id);
    // Deletes the highlights of the ids and adds the new ones in one transaction: a failure
    // leaves the chapter's highlights as they were.
    struct BibleHighlightSpan
    {
        qint64 startVerse = 0;
        qint64 endVerse = 0;
        int colorId = 1;
    };
    static QCoro::Task<> replaceBibleHighlights(QString version, QString bookName, qint64 chapter,
                                                QList<qint64> deleteIds, QList<BibleHighlightSpan> adds);
    static QCoro::Task<> upsertBibleHistory(QString version, QString bookName, qint64 chapter);
    static QCoro::Task<std::optional<BibleLastRead>> getBibleHistory(QString version);
    static QCoro::Task<QList<BibleHistoryEntry>> listBibleHistory(QString version);

    // The key that orders the two ends of a new highlight.
    static qint64 highlightKey(qint64 block, qint64 segment) { return block * 100000 + segment; }
};

} // namespace orv
