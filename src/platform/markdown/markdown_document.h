#pragma once

#include <QColor>
#include <QPointer>
#include <QQuickItem>
#include <QQuickTextDocument>
#include <QQuickWindow>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class QTextDocument;

namespace orv {

// GitHub-flavoured Markdown laid into the document of a TextEdit, with our styles: paragraphs
// 15 px at 1.6 line height, links 13 px medium with 0.3 letter spacing, block quotes 14 px
// italic (the bar at their left is drawn by the view from quoteBars), headings, code, tables.
// Raw HTML shows as text, and images load only from http and https addresses. Placed in a
// window, a new text is laid out while the next frame is prepared (its polish), however often
// it changed meanwhile, and the documents of one window together lay out no more than
// kFrameChars characters of Markdown in one frame (at least one document per frame); what is
// left waits for the next frame. Outside a window it is laid out on the next turn of the
// event loop.
// Placed inside the item that shows the document, it tells on every frame whether that item
// lies within half a window's height of the window (inWindow): a view of many documents draws
// only those, since the scene graph otherwise rebuilds and uploads the glyphs of every one of
// them whenever one changes.
class MarkdownDocument : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickTextDocument *target READ target WRITE setTarget NOTIFY targetChanged)
    Q_PROPERTY(QString markdown READ markdown WRITE setMarkdown NOTIFY markdownChanged)
    Q_PROPERTY(QColor linkColor READ linkColor WRITE setLinkColor NOTIFY linkColorChanged)
    Q_PROPERTY(QColor quoteColor READ quoteColor WRITE setQuoteColor NOTIFY quoteColorChanged)
    Q_PROPERTY(QColor codeBackground READ codeBackground WRITE setCodeBackground NOTIFY codeBackgroundChanged)
    Q_PROPERTY(QColor ruleColor READ ruleColor WRITE setRuleColor NOTIFY ruleColorChanged)
    // Rectangles {x, y, width, height} in document coordinates, one per run of quoted blocks.
    Q_PROPERTY(QVariantList quoteBars READ quoteBars NOTIFY quoteBarsChanged)
    Q_PROPERTY(int renderCount READ renderCount NOTIFY rendered)
    // The top margin of the first block and the bottom margin of the last: a document leaves
    // them out, so a view stacking documents puts the larger of two neighbours' between them,
    // as one document does between two blocks.
    Q_PROPERTY(qreal leadingMargin READ leadingMargin NOTIFY leadingMarginChanged)
    Q_PROPERTY(qreal trailingMargin READ trailingMargin NOTIFY trailingMarginChanged)
    Q_PROPERTY(bool inWindow READ inWindow NOTIFY inWindowChanged)
public:
    static constexpr qsizetype kFrameChars = 1200;

    struct Style
    {
        QColor link{0x1e, 0x88, 0xe5};
        QColor quote{0x75, 0x75, 0x75};
        QColor codeBackground{0xf0, 0xf0, 0xf0};
        QColor rule{0xc8, 0xc8, 0xc8};
    };

    explicit MarkdownDocument(QQuickItem *parent = nullptr);

    QQuickTextDocument *target() const { return m_target; }
    void setTarget(QQuickTextDocument *target);
    QString markdown() const { return m_markdown; }
    void setMarkdown(const QString &markdown);
    QColor linkColor() const { return m_style.link; }
    void setLinkColor(const QColor &c);
    QColor quoteColor() const { return m_style.quote; }
    void setQuoteColor(const QColor &c);
    QColor codeBackground() const { return m_style.codeBackground; }
    void setCodeBackground(const QColor &c);
    QColor ruleColor() const { return m_style.rule; }
    void setRuleColor(const QColor &c);
    QVariantList quoteBars() const { return m_quoteBars; }
    int renderCount() const { return m_renders; }
    qreal leadingMargin() const { return m_leadingMargin; }
    qreal trailingMargin() const { return m_trailingMargin; }
    bool inWindow() const { return m_inWindow; }

    // Lays the Markdown into doc with the style; what the view does on every change.
    static void render(QTextDocument *doc, const QString &markdown, const Style &style);
    // Whether an image of that address may be loaded.
    static bool isWebImage(const QString &source);

    // Lays out a pending change now (tests and benchmarks).
    Q_INVOKABLE void renderNow();

signals:
    void targetChanged();
    void markdownChanged();
    void linkColorChanged();
    void quoteColorChanged();
    void codeBackgroundChanged();
    void ruleColorChanged();
    void quoteBarsChanged();
    void leadingMarginChanged();
    void trailingMarginChanged();
    void inWindowChanged();
    void rendered();

protected:
    void updatePolish() override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    void schedule();
    void frameDone();
    void updateQuoteBars();
    void updateInWindow();
    QTextDocument *document() const;

    QPointer<QQuickTextDocument> m_target;
    QString m_markdown;
    Style m_style;
    QVariantList m_quoteBars;
    QPointer<QQuickWindow> m_window;
    qreal m_leadingMargin = 0;
    qreal m_trailingMargin = 0;
    bool m_inWindow = true;
    bool m_dirty = false;
    bool m_deferred = false;
    bool m_scheduled = false;
    bool m_barsScheduled = false;
    int m_renders = 0;
};

} // namespace orv
