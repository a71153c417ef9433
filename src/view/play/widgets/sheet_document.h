#pragma once

#include <QColor>
#include <QTextDocument>
#include <QUrl>

namespace orv {

// The document the Sheet tab's text goes through. It loads no resource at all (not a local
// file, not qrc, not data, not the network), so turning a sheet into rich text touches nothing
// outside it, whatever raw HTML the sheet carries.
class SheetDocument : public QTextDocument
{
    Q_OBJECT
public:
    explicit SheetDocument(QObject *parent = nullptr);

    // GitHub-flavoured Markdown as rich text for the view. What the view may load stays only
    // where it is an http or https address: images with any other address are dropped (their
    // alternative text stays), background images other than http(s) go from every block,
    // frame, table cell and character. Paragraph lines are lineHeight × fontSize high; links
    // take linkColor when it is valid.
    static QString markdownToHtml(const QString &markdown, double fontSize, double lineHeight,
                                  const QColor &linkColor = QColor());

    static bool isWebAddress(const QString &address);

protected:
    QVariant loadResource(int type, const QUrl &name) override;
};

} // namespace orv
