// A hymn's sheet text (Markdown with any raw HTML) as the Sheet tab turns it into rich text.
// The rich text must name no resource but web addresses.
#include <QByteArray>
#include <QGuiApplication>
#include <QTextBlock>
#include <QTextFrame>
#include <QTextTable>

#include <cstdint>
#include <cstdlib>

#include "view/play/widgets/sheet_document.h"

namespace {

// Ends the run on an image or background picture whose address isWebAddress rejects; a format that
// has neither passes. An image with an empty name still goes through the test.
void check(const QTextFormat &f)
{
    if (f.hasProperty(QTextFormat::BackgroundImageUrl)
        && !orv::SheetDocument::isWebAddress(f.stringProperty(QTextFormat::BackgroundImageUrl)))
        abort();
    if (f.isImageFormat() && !orv::SheetDocument::isWebAddress(f.toImageFormat().name()))
        abort();
}

void checkFrame(QTextFrame *frame)
{
    check(frame->frameFormat());
    // Cell formats belong to the table, not to its child frames, so each cell is read here; a
    // merged cell simply comes up more than once.
    if (auto *t = qobject_cast<QTextTable *>(frame))
        for (int r = 0; r < t->rows(); ++r)
            for (int c = 0; c < t->columns(); ++c)
                check(t->cellAt(r, c).format());
    for (QTextFrame *child : frame->childFrames())
        checkFrame(child);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // Has to precede the application object, which picks its platform plugin while it is
    // constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString markdown = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString html = orv::SheetDocument::markdownToHtml(markdown, 18, 1.5);
    orv::SheetDocument doc;
    doc.setHtml(html);
    checkFrame(doc.rootFrame());
    // Block iteration runs through the whole document, table cells included, so checkFrame needs
    // to look at frame and cell formats only.
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        check(b.blockFormat());
        // An inline image is a fragment whose character format is an image format.
        for (auto it = b.begin(); !it.atEnd(); ++it)
            check(it.fragment().charFormat());
    }
    return 0;
}
