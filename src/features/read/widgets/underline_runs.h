#pragma once

#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "widget/followed_document.h"

class QTextDocument;

namespace orv {

// The runs of a TextEdit's rich text that are marked for a dashed underline, as document
// positions. Qt's text renderer draws every underline style of rich text as one solid line, so
// a reader marks the run instead (kMarkAttribute on its span or link, with no underline of its
// own) and DashedUnderline draws the dashes.
class UnderlineRuns : public orv::FollowedDocument
{
    Q_OBJECT
    QML_ELEMENT
    // [{start, end}], end exclusive, in document order; runs that touch are joined.
    Q_PROPERTY(QVariantList runs READ runs NOTIFY runsChanged)

public:
    // The mark rides on the tool tip, which a TextEdit never shows.
    static inline const QString kMark = QStringLiteral("dashed-underline");
    static inline const QString kMarkAttribute = QStringLiteral(" title=\"dashed-underline\"");

    explicit UnderlineRuns(QObject *parent = nullptr) : FollowedDocument(parent) {}

    QVariantList runs() const;

    static QList<std::pair<int, int>> markedRuns(const QTextDocument &doc);

signals:
    // Also sent when the text changed under runs that stayed where they were: their lines may
    // have moved.
    void runsChanged();

protected:
    void documentContentsChanged() override;

private:
    QList<std::pair<int, int>> m_runs;
};

} // namespace orv
