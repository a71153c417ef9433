#pragma once

#include <QCoroTask>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

namespace orv {

// A book's recorded chapters as a playback queue (id = book × 1000 + chapter) and the position
// of one chapter in it. The page builds it when a chapter starts; the start-up restore builds
// it again for the saved item.
class BibleChapterQueue
{
public:
    QVariantList items;
    int index = 0;

    // The category and list key the entries carry: "bible", "bible-<version>".
    static const QString kCategory;
    static QString listKey(const QString &version);
    // The version of a list key ("bible-kjv" → "kjv"); none for another list.
    static std::optional<QString> versionOfList(const QString &listKey);

    // The queue entry of one recorded chapter.
    static QVariantMap item(const QString &version, const QString &bookName, qint64 bookNumber, int chapter,
                            const QString &audioUrl, const QString &artist, const QString &cover);
    // The book's chapters that have an address, starting at chapter (the first one when the
    // chapter has none). None when the book has no recording; a file that cannot be read
    // throws.
    static QCoro::Task<std::optional<BibleChapterQueue>> forBook(QString version, QString bookName, qint64 bookNumber,
                                                                 int chapter);
};

} // namespace orv
