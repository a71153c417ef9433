#pragma once

#include <QtQml/qqmlregistration.h>

#include "widget/followed_document.h"

class QTextDocument;

namespace orv {

// Gives every line of a TextEdit's document the same height in pixels. A TextEdit has no line
// height of its own, and the proportional height of rich text is a share of the font's line
// spacing, not of its size (about 1.47 times the size for a Chinese font at 100 %), so a
// "1.8 times the text size" line is set here as a fixed height, again after every change of
// the text (setting a plain text builds the blocks afresh).
class FixedLineHeight : public orv::FollowedDocument
{
    Q_OBJECT
    QML_ELEMENT
    // In pixels; 0 leaves the document's lines as they are.
    Q_PROPERTY(double lineHeight READ lineHeight WRITE setLineHeight NOTIFY lineHeightChanged)

public:
    explicit FixedLineHeight(QObject *parent = nullptr) : FollowedDocument(parent) {}

    double lineHeight() const { return m_lineHeight; }
    void setLineHeight(double height);

    // Sets the height on every block that does not have it yet; true when one changed.
    static bool apply(QTextDocument &doc, double height);

signals:
    void lineHeightChanged();

protected:
    void documentContentsChanged() override { reapply(); }

private:
    void reapply();

    double m_lineHeight = 0;
    bool m_applying = false;
};

} // namespace orv
