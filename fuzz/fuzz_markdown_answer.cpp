// An answer of the agent service (or a stored session message) as the chat view shows it: the
// whole text and its pieces, each laid into a document with our styles, laid out and painted.
// The document may ask for no resource but an absolute web address: anything else it asks for
// (a local file, a resource of the application, a relative name) ends the run as a finding.
// The pieces must cover the text in order and stay within the layout bound, and a model fed
// the text as it grows must end with the pieces of the whole text.
#include <QByteArray>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTextDocument>
#include <QUrl>

#include <cstdint>
#include <cstdlib>

#include "platform/markdown/markdown_chunks.h"
#include "platform/markdown/markdown_document.h"

namespace {

class HookedDocument : public QTextDocument
{
protected:
    QVariant loadResource(int type, const QUrl &name) override
    {
        const QString scheme = name.scheme().toLower();
        if (name.isRelative() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
            || name.host().isEmpty())
            abort();
        Q_UNUSED(type);
        return QVariant(); // never fetched here
    }
};

void showOnce(const QString &markdown)
{
    HookedDocument doc;
    orv::MarkdownDocument::render(&doc, markdown, orv::MarkdownDocument::Style{});
    doc.setTextWidth(360);
    const QSizeF size = doc.size();
    if (!(size.width() >= 0) || !(size.height() >= 0))
        abort();
    QImage image(360, 480, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    doc.drawContents(&painter, QRectF(0, 0, 360, 480));
    // and the end of the document, where a long text's last blocks are
    painter.translate(0, -std::max<qreal>(0, size.height() - 480));
    doc.drawContents(&painter, QRectF(0, std::max<qreal>(0, size.height() - 480), 360, 480));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte picks the piece size and the growth step; the rest is the answer.
    const qsizetype chunkChars = 1 + (data[0] & 0x3f) * 16;
    static const qsizetype steps[] = {3, 17, 131, 1009};
    const qsizetype step = steps[data[0] >> 6];
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));

    showOnce(text);

    const QList<orv::MarkdownPiece> pieces = orv::markdownPieces(text, chunkChars);
    qsizetype at = 0;
    for (const orv::MarkdownPiece &p : pieces) {
        if (p.start != at || p.length <= 0 || p.length > 3 * orv::kMaxBlockChars + chunkChars)
            abort();
        at += p.length;
        showOnce(p.markdown(text));
    }
    if (at != text.size())
        abort();

    // Grown at its end in steps, as a stream delivers it (at most some 400 of them).
    orv::MarkdownChunkModel model;
    const qsizetype stride = std::max(step, text.size() / 400);
    for (qsizetype n = 0; n < text.size();) {
        n = std::min(text.size(), n + stride);
        model.setMarkdown(text.left(n));
    }
    const QStringList whole = orv::markdownChunks(text, orv::MarkdownChunkModel::kChunkChars);
    static const QRegularExpression linkDefinition(QStringLiteral(R"((?m)^ {0,3}\[[^\]\n]+\]:)"));
    // A link definition that arrives late no longer reaches back into finished pieces: only
    // without one must the two agree.
    if (!text.contains(linkDefinition)) {
        if (model.count() != whole.size())
            abort();
        for (int i = 0; i < model.count(); ++i)
            if (model.chunkAt(i) != whole.at(i))
                abort();
    }
    return 0;
}
