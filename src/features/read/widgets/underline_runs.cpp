/*
 * Walks a document's fragments in order, collects the position ranges whose tool tip equals the
 * mark, and hands them to QML as start/end maps. Each contents change rebuilds the list from
 * scratch and signals it; with no document the list is empty.
 */
#include "features/read/widgets/underline_runs.h"

#include <QTextBlock>
#include <QTextDocument>

namespace orv {

QVariantList UnderlineRuns::runs() const
{
    QVariantList out;
    for (const auto &[start, end] : m_runs)
        out.append(QVariantMap{{QStringLiteral("start"), start}, {QStringLiteral("end"), end}});
    return out;
}

QList<std::pair<int, int>> UnderlineRuns::markedRuns(const QTextDocument &doc)
{
    QList<std::pair<int, int>> runs;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (!f.isValid() || f.charFormat().toolTip() != kMark)
                continue;
            const int start = f.position();
            const int end = start + f.length();
            // A marked span is split into fragments where its format changes: 5 to 8 and 8 to 12
            // become 5 to 12. A block's end takes one position itself, so runs in neighbouring
            // blocks stay apart.
            if (!runs.isEmpty() && runs.last().second == start)
                runs.last().second = end;
            else
                runs.append({start, end});
        }
    }
    return runs;
}

void UnderlineRuns::documentContentsChanged()
{
    const QTextDocument *doc = textDocument();
    m_runs = doc ? markedRuns(*doc) : QList<std::pair<int, int>>{};
    emit runsChanged();
}

} // namespace orv
