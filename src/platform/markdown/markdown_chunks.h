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
// A block that runs past kMaxBlockChars without such a place is cut all the same, so that no
// piece costs more than a bounded layout: at a line's start, or inside a longer line after a
// blank near the bound. A piece cut inside a code fence opens the fence again (reopen).
constexpr qsizetype kMaxBlockChars = 4000;

struct MarkdownBlock
{
    qsizetype start = 0;
    // Each block runs to the next one's start; the last one to the end of the text.
    qsizetype length = 0;
    // Whether its first line may be a table row: a document that opens with a table has an empty
    // line above it, so pieces are not cut just before one.
    bool startsTable = false;
    // Whether its first line is complete: until then it may still turn into a table row.
    bool settled = false;
    // Cut for its length, not at a place the text gives.
    bool forced = false;
    // The opening line of the code fence the block was cut inside, without its line feed.
    QString reopen;
};

QList<MarkdownBlock> markdownBlocks(const QString &text);

// A piece of the text: where it starts and ends in the text, and what it shows (the fence it
// continues, a line feed, then its text).
struct MarkdownPiece
{
    qsizetype start = 0;
    qsizetype length = 0;
    QString reopen;
    QString markdown(const QString &text) const;
};

QList<MarkdownPiece> markdownPieces(const QString &text, qsizetype chunkChars);

// The text as consecutive pieces of whole blocks, each closed once it holds at least
// chunkChars characters. Every piece but the last holds only blocks that later text can no
// longer change, so while a text grows at its end only its last piece changes.
QStringList markdownChunks(const QString &text, qsizetype chunkChars);

// A Markdown text as a list of those pieces, one row per piece (role "markdown"), for a view
// that keeps a document per piece: when the text grows, only the rows whose text changed are
// reported, so the finished pieces keep their documents and their layout. A text that grows at
// its end is cut again only from its last piece on, so an update costs the new text and that
// piece, not the whole text (a link definition that arrives later then no longer reaches back
// into the finished pieces).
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
    QList<MarkdownPiece> m_pieces;
};

} // namespace orv
