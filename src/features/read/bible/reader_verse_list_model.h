#pragma once

#include <QAbstractListModel>
#include <QColor>
#include <QList>
#include <QSet>
#include <QtQml/qqmlregistration.h>

#include "features/bible/services/bible_records.h"
#include "features/read/data/read_models.h"

namespace orv {

// The verse rows of the Bible reader's chapter: number, link mark, bookmark mark, highlight and
// selection, and the row's rich text. A new chapter resets the list; annotation, selection and
// look changes only repaint the rows, so the list keeps its scroll position.
//
// Verse texts come from a downloaded file and are escaped before they enter the rich text.
class ReaderVerseListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the Bible reader owns it")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
    Q_PROPERTY(bool isDark READ isDark WRITE setIsDark NOTIFY isDarkChanged)
    Q_PROPERTY(QColor accent READ accent WRITE setAccent NOTIFY accentChanged)
    Q_PROPERTY(double fontSize READ fontSize NOTIFY fontSizeChanged)
public:
    enum Role {
        VerseRole = Qt::UserRole + 1,
        VerseTextRole,
        RichTextRole,
        HasRefRole,
        BookmarkedRole,
        HighlightColorRole, // 0: none
        SelectedRole,
    };

    // Two four-per-em spaces at each side of a highlighted text, so its background reaches past
    // the letters. Display only: copies take the stored text.
    static inline const QString kHighlightPad = QStringLiteral("\u2005\u2005");

    explicit ReaderVerseListModel(QObject *parent = nullptr) : QAbstractListModel(parent) {}

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_verses.size()); }
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    bool isDark() const { return m_dark; }
    void setIsDark(bool dark);
    QColor accent() const { return m_accent; }
    void setAccent(const QColor &accent);
    double fontSize() const { return m_fontSize; }
    void setFontSize(double size);

    // A new chapter: the rows are rebuilt.
    void setChapter(const QList<BibleVerse> &verses, const QList<BibleBookmark> &bookmarks,
                    const QList<BibleHighlight> &highlights, const QSet<int> &refVerses);
    // The same chapter with new annotations: the rows are repainted in place.
    void setAnnotations(const QList<BibleBookmark> &bookmarks, const QList<BibleHighlight> &highlights);
    // The selection as a range of verse numbers; 0..0 (or lo > hi) for none.
    void setSelection(int lo, int hi);
    void clear();

    // The row of the verse; the nearest following row when there is none, the last row for a
    // verse past the end, -1 for an empty chapter.
    Q_INVOKABLE int rowOfVerse(int verse) const;
    Q_INVOKABLE int verseAt(int row) const;

    // The first highlight of the list whose range holds the verse, or null.
    static const BibleHighlight *findHighlight(const QList<BibleHighlight> &highlights, int verse);
    QString richText(int row) const;

signals:
    void countChanged();
    void isDarkChanged();
    void accentChanged();
    void fontSizeChanged();

private:
    void repaintAll();

    QList<BibleVerse> m_verses;
    QList<BibleBookmark> m_bookmarks;
    QList<BibleHighlight> m_highlights;
    QSet<int> m_refVerses;
    int m_selLo = 0;
    int m_selHi = 0;
    bool m_dark = false;
    QColor m_accent = QColor(0x2C, 0x3E, 0x35);
    double m_fontSize = 18;
};

} // namespace orv
