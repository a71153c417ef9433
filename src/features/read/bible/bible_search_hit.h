#pragma once

#include <QList>
#include <QObject>
#include <QString>

namespace orv {

// One verse found by the Bible search; its properties are what a hit card reads.
struct BibleSearchHit
{
    Q_GADGET
    Q_PROPERTY(QString bookName MEMBER bookName)
    Q_PROPERTY(int chapter MEMBER chapter)
    Q_PROPERTY(int verse MEMBER verse)
    Q_PROPERTY(QString verseText MEMBER verseText)
    Q_PROPERTY(QString reference READ reference)

public:
    QString bookName;
    int chapter = 0;
    int verse = 0;
    QString verseText;

    QString reference() const;
    bool operator==(const BibleSearchHit &) const = default;
};

} // namespace orv
