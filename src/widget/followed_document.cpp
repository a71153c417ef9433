/*
 * Moves the contentsChanged connection from the old document to the new one and tells the subclass
 * about the swap.
 */
#include "widget/followed_document.h"

#include <QTextDocument>

namespace orv {

void FollowedDocument::setDocument(QQuickTextDocument *document)
{
    if (m_document == document)
        return;
    // Otherwise edits of the old document would still reach documentContentsChanged.
    disconnect(m_watch);
    m_document = document;
    m_doc = document ? document->textDocument() : nullptr;
    if (m_doc)
        m_watch = connect(m_doc, &QTextDocument::contentsChanged, this, [this] { documentContentsChanged(); });
    emit documentChanged();
    documentContentsChanged();
}

} // namespace orv
