/*
 * Cuts a hit's text into plain and matching runs, then writes them as rich text; escaping comes
 * after the cutting, so a query such as "amp" cannot match inside the entity written for an
 * ampersand.
 */
#include "features/read/widgets/highlight_spans.h"

#include "features/read/data/read_models.h"

namespace orv {

QList<HighlightSpan> HighlightSpans::_highlightSpans(const QString &text, const QString &query)
{
    const QString q = trimReadWhiteSpace(query);
    // Must return here: an empty string is found at every position, so from would never advance in
    // the loop.
    if (q.isEmpty())
        return {HighlightSpan{text, false}};
    QList<HighlightSpan> runs;
    qsizetype from = 0;
    // For "Abcab" and "ab": "Ab" is marked, "c" plain, "ab" marked; from is then 5, the size, and
    // no tail is added.
    while (from <= text.size()) {
        const qsizetype at = text.indexOf(q, from, Qt::CaseInsensitive);
        if (at < 0)
            break;
        if (at > from)
            runs.append({text.mid(from, at - from), false});
        runs.append({text.mid(at, q.size()), true});
        from = at + q.size();
    }
    if (from < text.size())
        runs.append({text.mid(from), false});
    // Only an empty text gets here without runs.
    if (runs.isEmpty())
        runs.append({text, false});
    return runs;
}

QString HighlightSpans::richText(const QString &text, const QString &query)
{
    // pre-wrap keeps the text's own blanks and line breaks.
    QString out = QStringLiteral("<span style=\"white-space:pre-wrap\">");
    out.reserve(text.size() + 96);
    for (const HighlightSpan &run : _highlightSpans(text, query)) {
        const QString escaped = run.text.toHtmlEscaped();
        if (run.highlighted)
            out += QStringLiteral("<span style=\"background-color:#FFF176; color:#de000000; "
                                  "font-weight:600\">")
                   + escaped + QStringLiteral("</span>");
        else
            out += escaped;
    }
    out += QStringLiteral("</span>");
    return out;
}

} // namespace orv
