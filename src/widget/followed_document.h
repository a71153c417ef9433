#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QQuickTextDocument>
#include <QtQml/qqmlregistration.h>

class QTextDocument;

namespace orv {

// A TextEdit's document, followed through every change of its text: the base of the helpers
// that set or read what a TextEdit's rich text cannot express itself. A new document and each
// change of the text reach documentContentsChanged(); so does losing the document.
class FollowedDocument : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QQuickTextDocument *document READ document WRITE setDocument NOTIFY documentChanged)

public:
    QQuickTextDocument *document() const { return m_document; }
    void setDocument(QQuickTextDocument *document);

signals:
    void documentChanged();

protected:
    explicit FollowedDocument(QObject *parent) : QObject(parent) {}
    // The followed document's text, or none.
    QTextDocument *textDocument() const { return m_doc; }
    virtual void documentContentsChanged() = 0;

private:
    QPointer<QQuickTextDocument> m_document;
    QPointer<QTextDocument> m_doc;
    QMetaObject::Connection m_watch;
};

} // namespace orv
