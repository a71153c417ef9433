/*
 * Feeds the verses of one chapter to a view and builds the rich text of a row from its
 * annotations, the selection and the look. Bookmarks, highlights and selection are not stored per
 * row: data() works them out from the verse number on each request, so a setter needs just to
 * store its value and call repaintAll(). setChapter() is the exception and swaps everything inside
 * a model reset. richText() asks data() for the marks, so the text and the single roles agree.
 */
#include "features/read/bible/reader_verse_list_model.h"

#include "features/bible/bible_palette.h"
#include "features/read/widgets/underline_runs.h"

namespace orv {

namespace {

// Opaque colours become #rrggbb. Others become rgba() with the alpha as a fraction of three
// decimals: an alpha of 128 is written as 0.502.
QString cssColor(const QColor &c)
{
    if (c.alpha() == 255)
        return c.name(QColor::HexRgb);
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(c.red())
        .arg(c.green())
        .arg(c.blue())
        .arg(QString::number(c.alphaF(), 'f', 3));
}

} // namespace

QHash<int, QByteArray> ReaderVerseListModel::roleNames() const
{
    return {{VerseRole, "verse"},      {VerseTextRole, "verseText"},   {RichTextRole, "richText"},
            {HasRefRole, "hasRef"},    {BookmarkedRole, "bookmarked"}, {HighlightColorRole, "highlightColor"},
            {SelectedRole, "selected"}};
}

// Both ends of a range count as inside. The result points into the passed list, so it holds only
// as long as that list is left unchanged.
const BibleHighlight *ReaderVerseListModel::findHighlight(const QList<BibleHighlight> &highlights, int verse)
{
    for (const BibleHighlight &h : highlights)
        if (h.startVerse <= verse && verse <= h.endVerse)
            return &h;
    return nullptr;
}

QVariant ReaderVerseListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_verses.size())
        return {};
    const BibleVerse &v = m_verses.at(index.row());
    switch (role) {
    case VerseRole: return v.verse;
    case VerseTextRole: return v.verseText;
    case RichTextRole: return richText(index.row());
    case HasRefRole: return m_refVerses.contains(v.verse);
    case BookmarkedRole:
        return std::any_of(m_bookmarks.cbegin(), m_bookmarks.cend(),
                           [&](const BibleBookmark &b) { return b.verse == v.verse; });
    case HighlightColorRole: {
        const BibleHighlight *h = findHighlight(m_highlights, v.verse);
        return h ? h->colorId : 0;
    }
    // Without a selection both bounds are 0; the first test keeps that state from matching a
    // verse.
    case SelectedRole: return m_selLo > 0 && m_selLo <= v.verse && v.verse <= m_selHi;
    default: return {};
    }
}

// The row must exist, as at() does no range handling. Order matters in the output: verse number,
// bookmark glyph, then the verse span.
QString ReaderVerseListModel::richText(int row) const
{
    const BibleVerse &v = m_verses.at(row);
    const QModelIndex i = index(row);
    QString html = QStringLiteral("<span style=\"font-weight:700; color:%1;\">%2 </span>")
                       .arg(cssColor(BiblePalette::verseNumber(m_dark)))
                       .arg(v.verse);
    if (data(i, BookmarkedRole).toBool()) {
        // The bookmark glyph of the icon font, then a small gap.
        html += QStringLiteral("<span style=\"font-family:'Material Icons'; font-size:%1px; color:%2;\">"
                               "&#xe866;</span><span style=\"font-size:4px;\">&nbsp;</span>")
                    .arg(qRound(m_fontSize * 0.7))
                    .arg(cssColor(m_accent));
    }
    QString style = QStringLiteral("color:%1;").arg(cssColor(BiblePalette::verseText(m_dark)));
    QString text = v.verseText.toHtmlEscaped();
    // Colour id 0 stands for no highlight and skips the block.
    if (const int colorId = data(i, HighlightColorRole).toInt()) {
        style += QStringLiteral(" background-color:%1;")
                     .arg(cssColor(HighlightColors::background(colorId, m_dark ? HighlightColors::Brightness::Dark
                                                                               : HighlightColors::Brightness::Light)));
        // Kept as written: in the normal white-space mode rich text folds the pads into the
        // verse number's blank before them and into one blank after.
        style += QStringLiteral(" white-space:pre-wrap;");
        text = kHighlightPad + text + kHighlightPad;
    }
    // The selection's line is drawn dashed over the text, where the mark says.
    QString mark;
    if (data(i, SelectedRole).toBool()) {
        mark = UnderlineRuns::kMarkAttribute;
        style += QStringLiteral(" text-decoration:none;");
    }
    // The three-argument arg() fills all places in one pass, so a "%1" within the verse text stays
    // as written; chained calls would replace it.
    html += QStringLiteral("<span%1 style=\"%2\">%3</span>").arg(mark, style, text);
    return html;
}

void ReaderVerseListModel::repaintAll()
{
    // No roles are named, which tells views that all of them may have changed. This matters
    // because richText depends on nearly every input.
    if (!m_verses.isEmpty())
        emit dataChanged(index(0), index(int(m_verses.size()) - 1));
}

void ReaderVerseListModel::setIsDark(bool dark)
{
    if (m_dark == dark)
        return;
    m_dark = dark;
    emit isDarkChanged();
    repaintAll();
}

void ReaderVerseListModel::setAccent(const QColor &accent)
{
    if (m_accent == accent)
        return;
    m_accent = accent;
    emit accentChanged();
    repaintAll();
}

void ReaderVerseListModel::setFontSize(double size)
{
    if (qFuzzyCompare(m_fontSize, size))
        return;
    m_fontSize = size;
    emit fontSizeChanged();
    repaintAll();
}

void ReaderVerseListModel::setChapter(const QList<BibleVerse> &verses, const QList<BibleBookmark> &bookmarks,
                                      const QList<BibleHighlight> &highlights, const QSet<int> &refVerses)
{
    const int before = rowCount();
    beginResetModel();
    m_verses = verses;
    m_bookmarks = bookmarks;
    m_highlights = highlights;
    m_refVerses = refVerses;
    // The old bounds are verse numbers of the previous chapter and would mark the same numbers in
    // the new one.
    m_selLo = m_selHi = 0;
    endResetModel();
    if (rowCount() != before)
        emit countChanged();
}

void ReaderVerseListModel::setAnnotations(const QList<BibleBookmark> &bookmarks,
                                          const QList<BibleHighlight> &highlights)
{
    m_bookmarks = bookmarks;
    m_highlights = highlights;
    repaintAll();
}

void ReaderVerseListModel::setSelection(int lo, int hi)
{
    // Bounds without a usable range are reduced to 0..0 first, so 5..3 after an empty selection
    // equals the stored state and causes no repaint.
    if (lo > hi || lo <= 0)
        lo = hi = 0;
    if (lo == m_selLo && hi == m_selHi)
        return;
    m_selLo = lo;
    m_selHi = hi;
    repaintAll();
}

void ReaderVerseListModel::clear()
{
    setChapter({}, {}, {}, {});
}

// Expects the verses in ascending order, since the first number not below the wanted one wins.
// With verses 1, 2 and 4, asking for 3 gives row 2; asking for 9 falls through to the last row,
// also 2.
int ReaderVerseListModel::rowOfVerse(int verse) const
{
    for (int r = 0; r < m_verses.size(); ++r)
        if (m_verses.at(r).verse >= verse)
            return r;
    return int(m_verses.size()) - 1;
}

// A row outside the list gives 0, which setSelection() treats as no selection.
int ReaderVerseListModel::verseAt(int row) const
{
    return row >= 0 && row < m_verses.size() ? m_verses.at(row).verse : 0;
}

} // namespace orv
