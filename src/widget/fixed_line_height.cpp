/*
 * Writes a fixed pixel line height into the blocks of the followed document, when the height is
 * set and again after each content change. The writes are content changes themselves, so
 * m_applying keeps them from starting another pass.
 */
#include "widget/fixed_line_height.h"

#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>

namespace orv {

void FixedLineHeight::setLineHeight(double height)
{
    if (qFuzzyCompare(m_lineHeight, height))
        return;
    m_lineHeight = height;
    emit lineHeightChanged();
    reapply();
}

bool FixedLineHeight::apply(QTextDocument &doc, double height)
{
    bool changed = false;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        QTextBlockFormat f = b.blockFormat();
        // Type and value must both match, since 30 as a proportional height means 30 percent, not
        // 30 pixels.
        if (f.lineHeightType() == QTextBlockFormat::FixedHeight && qFuzzyCompare(f.lineHeight(), height))
            continue;
        f.setLineHeight(height, QTextBlockFormat::FixedHeight);
        // f is a copy, so the new height reaches the document only through a cursor.
        QTextCursor(b).setBlockFormat(f);
        changed = true;
    }
    return changed;
}

void FixedLineHeight::reapply()
{
    // Setting a block's format changes the document again.
    QTextDocument *doc = textDocument();
    if (m_applying || !doc || m_lineHeight <= 0)
        return;
    m_applying = true;
    apply(*doc, m_lineHeight);
    m_applying = false;
}

} // namespace orv
