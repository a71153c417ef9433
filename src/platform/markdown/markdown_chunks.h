#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace orv {

// Where a Markdown text may be cut so that its pieces, parsed one by one, mean what the whole
// text means: between top-level blocks, and only where no later line can change that. A cut
// lies after a blank line, before a line that starts at the margin and that cannot carry on
// what came before (not inside a code fence, not a further item of a list above, not more of a
// block quote). A text with a link reference definition is never cut: such a line gives
// meaning to links anywhere in the text. Being conservative only makes a piece longer.
struct MarkdownBlock
{
    qsizetype start = 0;
    // Each block runs to the next one's start; the last one to the end of the text.
    qsizetype length = 0;
    // Whether its first line may be a table row: a document that opens with a table has an empty
    // line above it, so pieces are not cut just before one.
    bool startsTable = false;
};

QList<MarkdownBlock> markdownBlocks(const QString &text);

// The text as consecutive pieces of whole blocks, each closed once it holds at least
// chunkChars characters. Every piece but the last holds only blocks that later text can no
// longer change, so while a text grows at its end only its last piece changes.
QStringList markdownChunks(const QString &text, qsizetype chunkChars);

// A Markdown text as a list of those pieces, one row per piece (role "markdown"), for a view
// that keeps a document per piece: when the text grows, only the rows whose text changed are
// reported, so the finished pieces keep their documents and their layout.
class MarkdownChunkModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString markdown READ markdown WRITE setMarkdown NOTIFY markdownChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    static constexpr qsizetype kChunkChars = 800;
    enum Role { MarkdownRole = Qt::UserRole + 1 };

    explicit MarkdownChunkModel(QObject *parent = nullptr);

    QString markdown() const { return m_markdown; }
    void setMarkdown(const QString &markdown);
    int count() const { return int(m_chunks.size()); }
    Q_INVOKABLE QString chunkAt(int row) const { return m_chunks.value(row); }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void markdownChanged();
    void countChanged();

private:
    QString m_markdown;
    QStringList m_chunks;
};

} // namespace orv
