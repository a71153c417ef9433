/*
 * Measures how far apart the lines of a laid-out QML text item stand and how many it shows. An
 * editable text is read line by line from its document's layout. A plain one is read through its
 * line count and content height, so its pitch is an average.
 */
#include "line_pitch.h"

#include <QAbstractTextDocumentLayout>
#include <QQuickItem>
#include <QQuickTextDocument>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

namespace orv::test {

namespace {

// The tops of a document's lines, in order, in document coordinates.
QList<double> lineTops(QQuickItem *text)
{
    QList<double> tops;
    auto *quickDoc = text->property("textDocument").value<QQuickTextDocument *>();
    QTextDocument *doc = quickDoc ? quickDoc->textDocument() : nullptr;
    if (!doc)
        return tops;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        const QTextLayout *layout = b.layout();
        // A line's y counts from its own block, so the block's top is added; otherwise a second
        // paragraph would start again near 0.
        const double blockTop = doc->documentLayout()->blockBoundingRect(b).top();
        for (int i = 0; layout && i < layout->lineCount(); ++i)
            tops.append(blockTop + layout->lineAt(i).y());
    }
    return tops;
}

} // namespace

double linePitch(QQuickItem *text)
{
    if (!text)
        return -1;
    if (text->inherits("QQuickTextEdit")) {
        const QList<double> tops = lineTops(text);
        return tops.size() < 2 ? -1 : tops.at(1) - tops.at(0);
    }
    if (text->inherits("QQuickText")) {
        const int lines = text->property("lineCount").toInt();
        // Three lines with a content height of 60 give 20.
        return lines < 2 ? -1 : text->property("contentHeight").toReal() / lines;
    }
    return -1;
}

int lineCount(QQuickItem *text)
{
    if (!text)
        return 0;
    if (text->inherits("QQuickTextEdit"))
        return int(lineTops(text).size());
    return text->property("lineCount").toInt();
}

} // namespace orv::test
