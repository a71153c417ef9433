/*
 * Renders Markdown into the text document of a target, with fixed pixel sizes, colours from a
 * style and a list of rectangles for the bars beside quotes. A changed text, colour or target
 * marks the item dirty. In a window the work waits for the item's polish, where all documents draw
 * on one budget of characters per frame; without a window it runs from a zero timer. Each render
 * builds and styles a separate document, then replaces the target's content with it.
 */
#include "platform/markdown/markdown_document.h"

#include "platform/views/near_window.h"
#include "platform/views/notify.h"

#include <QAbstractTextDocumentLayout>
#include <QFontDatabase>
#include <QQuickTextDocument>
#include <QQuickWindow>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextTable>
#include <QTimer>
#include <QUrl>

namespace orv {

namespace {

constexpr int kParagraphPx = 15;
constexpr int kLinkPx = 13;
constexpr int kQuotePx = 14;
constexpr int kCodePx = 13;
// Shared by the quote margin in render() and the bar position in updateQuoteBars(), which must
// agree for the bar to stand beside its text.
constexpr qreal kQuoteIndent = 16;

int headingPx(int level)
{
    // Level 2 reads sizes[1], 21 px. The clamp keeps the subscript in the table: level 9 is read
    // as 6 and gives 14 px.
    static const int sizes[] = {24, 21, 18, 16, 15, 14};
    return sizes[std::clamp(level, 1, 6) - 1];
}

QString monospaceFamily()
{
    static const QString family = QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    return family;
}

// Every image whose address is not a web address goes; the text around it stays.
void dropLocalImages(QTextDocument *doc)
{
    // Positions are gathered first, since removing text during the walk would pull fragments from
    // under the iterators.
    QList<int> positions;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (!f.charFormat().isImageFormat())
                continue;
            if (!MarkdownDocument::isWebImage(f.charFormat().toImageFormat().name())) {
                // An image takes one character, and adjacent images with equal formats can share a
                // fragment, so each character of it is listed.
                for (int i = 0; i < f.length(); ++i)
                    positions.append(f.position() + i);
            }
        }
    }
    QTextCursor c(doc);
    // Goes from the last position to the first, so that a removal does not shift those still to
    // come: with 4 and 9 listed, removing 9 leaves 4 where it was.
    for (auto it = positions.crbegin(); it != positions.crend(); ++it) {
        c.setPosition(*it);
        c.setPosition(*it + 1, QTextCursor::KeepAnchor);
        c.removeSelectedText();
    }
}

// Qt 6.4's Markdown reader opens the first cell of a table that follows a quote or a code block
// with an empty block and puts the cell's text into a second one, which takes a paragraph's
// margins instead of the header's weight: that cell's text stands a line below its neighbours.
// The empty block goes, and its weight passes to the text.
void mendSplitCells(QTextTable *table)
{
    for (int row = 0; row < table->rows(); ++row) {
        for (int col = 0; col < table->columns(); ++col) {
            const QTextTableCell cell = table->cellAt(row, col);
            const QTextBlock first = cell.firstCursorPosition().block();
            const QTextBlock next = first.next();
            // Leaves alone a cell whose first block has text and a cell that is simply empty,
            // where the next block is missing or already lies past the cell's end.
            if (!first.text().isEmpty() || !next.isValid() || next.position() > cell.lastPosition())
                continue;
            const QTextCharFormat empty = first.charFormat();
            if (empty.hasProperty(QTextFormat::FontWeight)) {
                QTextCharFormat weight;
                weight.setFontWeight(empty.fontWeight());
                QTextCursor text(next);
                text.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
                text.mergeCharFormat(weight);
            }
            // The joined block would keep the text block's paragraph margins: it takes the cell's.
            const QTextBlockFormat cellFormat = first.blockFormat();
            QTextCursor gap(first);
            // The cursor stands in an empty block, so the character deleted is the block
            // separator, and the text block joins this one.
            gap.deleteChar();
            gap.setBlockFormat(cellFormat);
        }
    }
}

// Descends into every child frame, table or not, so a table nested inside another frame or a cell
// is styled too.
void styleTables(QTextFrame *frame, const MarkdownDocument::Style &style)
{
    for (QTextFrame *child : frame->childFrames()) {
        if (auto *table = qobject_cast<QTextTable *>(child)) {
            mendSplitCells(table);
            QTextTableFormat f = table->format();
            f.setBorder(1);
            f.setBorderBrush(style.rule);
            f.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
            f.setBorderCollapse(true);
            f.setCellPadding(6);
            f.setCellSpacing(0);
            f.setTopMargin(6);
            f.setBottomMargin(6);
            table->setFormat(f);
        }
        styleTables(child, style);
    }
}

// Characters of Markdown laid out in the frame being prepared, by all documents of the GUI
// thread; set back once the frame's polish is over.
qsizetype g_frameChars = 0;

} // namespace

MarkdownDocument::MarkdownDocument(QQuickItem *parent) : QQuickItem(parent) {}

void MarkdownDocument::itemChange(ItemChange change, const ItemChangeData &value)
{
    if (change == ItemSceneChange) {
        // The old window must be let go first, or its frames would keep calling frameDone() on an
        // item that has left it.
        if (m_window)
            disconnect(m_window, nullptr, this, nullptr);
        m_window = value.window;
        if (m_window) {
            connect(m_window, &QQuickWindow::afterAnimating, this, &MarkdownDocument::frameDone);
            // A change made while there was no window is still marked dirty and gets its polish
            // here.
            if (m_dirty)
                polish();
        } else {
            // Without a window there is nothing to measure against, so the item counts as being in
            // view.
            assignNotify(this, m_inWindow, true, &MarkdownDocument::inWindowChanged);
        }
    }
    QQuickItem::itemChange(change, value);
}

void MarkdownDocument::frameDone()
{
    g_frameChars = 0;
    updateInWindow();
    if (m_deferred) {
        // Cleared before the new request, because updatePolish() may put the item off again if
        // others use up the next budget first.
        m_deferred = false;
        polish();
    }
}

void MarkdownDocument::updatePolish()
{
    if (!m_dirty)
        return;
    // An empty text counts as one character, so g_frameChars is above zero after any render.
    const qsizetype chars = std::max<qsizetype>(1, m_markdown.size());
    // The first document of a frame is rendered whatever its length, otherwise a text longer than
    // kFrameChars would never appear. Later ones wait if they would pass the bound: with a bound
    // of 1000 and 600 already counted, a text of 500 is put off.
    if (g_frameChars > 0 && g_frameChars + chars > kFrameChars) {
        m_deferred = true;
        // Asks for another frame, since nothing else may be due to change. m_dirty stays set, so
        // the later polish still finds work to do.
        if (m_window)
            m_window->update();
        return;
    }
    g_frameChars += chars;
    renderNow();
}

void MarkdownDocument::updateInWindow()
{
    // The parent's place is what gets measured, not this item's own. Without a parent or a window
    // the last result stands.
    const QQuickItem *shown = parentItem();
    if (!shown || !m_window)
        return;
    // Measured before the frame's polish and synchronisation, so an item scrolled into view is
    // drawn in the same frame.
    assignNotify(this, m_inWindow, nearWindow(*shown, *m_window), &MarkdownDocument::inWindowChanged);
}

bool MarkdownDocument::isWebImage(const QString &source)
{
    const QUrl url(source);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
           && !url.host().isEmpty();
}

QTextDocument *MarkdownDocument::document() const
{
    return m_target ? m_target->textDocument() : nullptr;
}

void MarkdownDocument::setTarget(QQuickTextDocument *target)
{
    if (m_target == target)
        return;
    // Otherwise the layout of a document no longer shown here would go on triggering bar updates.
    if (QTextDocument *old = document())
        disconnect(old->documentLayout(), nullptr, this, nullptr);
    m_target = target;
    if (QTextDocument *doc = document()) {
        // Each render replaces the whole content, and an undo history would keep the replaced
        // text.
        doc->setUndoRedoEnabled(false);
        connect(doc->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this, [this] {
            // The view's width changed the layout: the bars follow on the next turn.
            if (!m_barsScheduled) {
                // The size can change several times in one turn; the flag folds those signals into
                // a single update.
                m_barsScheduled = true;
                QTimer::singleShot(0, this, [this] {
                    m_barsScheduled = false;
                    updateQuoteBars();
                });
            }
        });
    }
    emit targetChanged();
    schedule();
}

void MarkdownDocument::setMarkdown(const QString &markdown)
{
    if (m_markdown == markdown)
        return;
    m_markdown = markdown;
    emit markdownChanged();
    schedule();
}

// Each use defines a colour setter. Colours are written into the text formats, so a new one needs
// a full render, and an equal one returns early to avoid that.
#define ORV_STYLE_SETTER(Name, member, signal) \
    void MarkdownDocument::Name(const QColor &c) \
    { \
        if (m_style.member == c) \
            return; \
        m_style.member = c; \
        emit signal(); \
        schedule(); \
    }
ORV_STYLE_SETTER(setLinkColor, link, linkColorChanged)
ORV_STYLE_SETTER(setQuoteColor, quote, quoteColorChanged)
ORV_STYLE_SETTER(setCodeBackground, codeBackground, codeBackgroundChanged)
ORV_STYLE_SETTER(setRuleColor, rule, ruleColorChanged)
#undef ORV_STYLE_SETTER

void MarkdownDocument::schedule()
{
    // Set before any polish is requested, because updatePolish() returns at once when nothing is
    // dirty.
    m_dirty = true;
    if (m_window) {
        polish();
        return;
    }
    // Outside a window no polish comes, so a zero timer gathers all changes of one turn into one
    // render.
    if (m_scheduled)
        return;
    m_scheduled = true;
    // The state is read again when the timer fires: the item may have entered a window by then, or
    // already been rendered. With this as context, the call is dropped if the item is gone.
    QTimer::singleShot(0, this, [this] {
        m_scheduled = false;
        if (m_window)
            polish();
        else if (m_dirty)
            renderNow();
    });
}

void MarkdownDocument::renderNow()
{
    QTextDocument *doc = document();
    // m_dirty stays set without a document; setTarget() schedules again once there is one.
    if (!doc)
        return;
    m_dirty = false;
    render(doc, m_markdown, m_style);
    ++m_renders;
    const QTextBlock first = doc->firstBlock();
    const QTextBlock last = doc->lastBlock();
    assignNotify(this, m_leadingMargin, first.isValid() ? first.blockFormat().topMargin() : 0.0,
                 &MarkdownDocument::leadingMarginChanged);
    assignNotify(this, m_trailingMargin, last.isValid() ? last.blockFormat().bottomMargin() : 0.0,
                 &MarkdownDocument::trailingMarginChanged);
    // Comes after the new content is in place, since the bars are measured from its layout, and
    // before rendered(), so that listeners find margins and bars up to date.
    updateQuoteBars();
    emit rendered();
}

void MarkdownDocument::render(QTextDocument *doc, const QString &markdown, const Style &style)
{
    // Built aside and moved in as one edit, so the view lays out and redraws once.
    QTextDocument built;
    built.setUndoRedoEnabled(false);
    built.setDefaultFont(doc->defaultFont());
    built.setMarkdown(markdown, QTextDocument::MarkdownFeatures(QTextDocument::MarkdownDialectGitHub
                                                                | QTextDocument::MarkdownNoHTML));
    // Done before the content moves over, so the target's layout never has to look up these
    // images.
    dropLocalImages(&built);

    // The formats are worked out over the untouched document first and set afterwards: setting
    // one fragment's format can make it equal to its neighbour's, and the document then merges
    // the two and frees the fragment a walk would stand on.
    struct Span
    {
        int position;
        int length;
        QTextCharFormat format;
    };
    QList<std::pair<int, QTextBlockFormat>> blockFormats;
    QList<Span> spans;
    for (QTextBlock b = built.begin(); b.isValid(); b = b.next()) {
        QTextBlockFormat bf = b.blockFormat();
        const int heading = bf.headingLevel();
        const int quoteLevel = bf.intProperty(QTextFormat::BlockQuoteLevel);
        // Any one of these three marks is enough to treat the block as code.
        const bool code = bf.hasProperty(QTextFormat::BlockCodeFence) || bf.nonBreakableLines()
                          || bf.hasProperty(QTextFormat::BlockCodeLanguage);
        if (code) {
            bf.setBackground(style.codeBackground);
            // A percentage of the line's natural height, so 130 means 1.3 times. Headings outside
            // code match neither branch and keep their line height.
            bf.setLineHeight(130, QTextBlockFormat::ProportionalHeight);
        } else if (heading == 0) {
            bf.setLineHeight(160, QTextBlockFormat::ProportionalHeight);
        }
        if (quoteLevel > 0) {
            // Level 2 gives a margin of 32. The indent is zeroed because it would add to that
            // margin and move the text away from its bar, which is placed from the level alone.
            bf.setLeftMargin(kQuoteIndent * quoteLevel);
            bf.setIndent(0);
        }
        blockFormats.append({b.position(), bf});

        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            QTextCharFormat cf = f.charFormat();
            // Images get no span and so keep the format the reader gave them.
            if (cf.isImageFormat())
                continue;
            const bool mono = cf.fontFixedPitch() || code;
            int px = kParagraphPx;
            if (heading > 0)
                px = headingPx(heading);
            else if (quoteLevel > 0)
                px = kQuotePx;
            // The later choice wins: a level 1 heading is 24 px, but inline code within it is 13,
            // and a link is set to kLinkPx further down whatever surrounds it.
            if (mono)
                px = kCodePx;
            // A relative or point size left in the format would compete with the pixel size set at
            // the end.
            cf.clearProperty(QTextFormat::FontSizeAdjustment);
            cf.clearProperty(QTextFormat::FontPointSize);
            if (heading > 0)
                cf.setFontWeight(QFont::Bold);
            if (quoteLevel > 0) {
                cf.setFontItalic(true);
                cf.setForeground(style.quote);
            }
            if (mono) {
                cf.setFontFamilies({monospaceFamily()});
                // A code block already has its background from the block format; only inline code
                // needs its own.
                if (!code)
                    cf.setBackground(style.codeBackground);
            }
            // Stays after the heading and quote steps, so that a link keeps its own weight in a
            // heading and its own colour in a quote.
            if (cf.isAnchor()) {
                px = kLinkPx;
                cf.setFontWeight(QFont::Medium);
                cf.setFontLetterSpacingType(QFont::AbsoluteSpacing);
                cf.setFontLetterSpacing(0.3);
                cf.setForeground(style.link);
                cf.setFontUnderline(false);
            }
            cf.setProperty(QTextFormat::FontPixelSize, px);
            spans.append(Span{f.position(), f.length(), cf});
        }
    }

    QTextCursor c(&built);
    c.beginEditBlock();
    for (const auto &[position, bf] : std::as_const(blockFormats)) {
        // Setting formats adds and removes no characters, so the positions collected above still
        // hold.
        c.setPosition(position);
        c.setBlockFormat(bf);
    }
    for (const Span &s : std::as_const(spans)) {
        c.setPosition(s.position);
        c.setPosition(s.position + s.length, QTextCursor::KeepAnchor);
        c.setCharFormat(s.format);
    }
    // Must follow the spans: mendSplitCells() deletes block separators, which would shift every
    // position after them.
    styleTables(built.rootFrame(), style);
    c.endEditBlock();

    QTextCursor target(doc);
    target.beginEditBlock();
    target.select(QTextCursor::Document);
    target.removeSelectedText();
    // Removing the text leaves one empty block that can still carry the old first block's margins
    // or background. Both formats are reset so that nothing of the previous text shows through,
    // even when the new one is empty.
    target.setBlockFormat(QTextBlockFormat());
    target.setCharFormat(QTextCharFormat());
    if (!markdown.isEmpty())
        target.insertFragment(QTextDocumentFragment(&built));
    target.endEditBlock();
}

// Walks the blocks in order and joins neighbouring quote blocks of the same level into one run,
// which becomes one bar. A block outside a quote or at another level ends the run.
void MarkdownDocument::updateQuoteBars()
{
    QVariantList bars;
    QTextDocument *doc = document();
    if (doc) {
        QAbstractTextDocumentLayout *layout = doc->documentLayout();
        QRectF run;
        int runLevel = 0;
        const auto close = [&] {
            // Does nothing when no run is open, so it can be called at every boundary.
            if (runLevel > 0 && run.isValid())
                bars.append(QVariantMap{{QStringLiteral("x"), run.x()},
                                        {QStringLiteral("y"), run.y()},
                                        {QStringLiteral("width"), run.width()},
                                        {QStringLiteral("height"), run.height()}});
            run = QRectF();
            runLevel = 0;
        };
        for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
            const int level = b.blockFormat().intProperty(QTextFormat::BlockQuoteLevel);
            if (level <= 0) {
                close();
                continue;
            }
            const QRectF r = layout->blockBoundingRect(b);
            // With a document margin of 4, level 1 puts the bar at x = 6 and level 2 at x = 22,
            // each 3 wide and inside the left margin that render() gives the block.
            const QRectF bar(doc->documentMargin() + kQuoteIndent * (level - 1) + 2, r.y(), 3, r.height());
            // Uniting the rectangles also covers the gap between two blocks, so the bar has no
            // break between paragraphs.
            if (runLevel == level && run.isValid())
                run = run.united(bar);
            else {
                close();
                run = bar;
                runLevel = level;
            }
        }
        // A quote that ends the text has no later block to close its run.
        close();
    }
    // Size changes often leave the bars where they were, and then nothing is signalled.
    if (bars != m_quoteBars) {
        m_quoteBars = bars;
        emit quoteBarsChanged();
    }
}

} // namespace orv
