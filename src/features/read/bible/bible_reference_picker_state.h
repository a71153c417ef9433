#pragma once

#include <QCoroTask>
#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include "platform/sql/sqlite_db.h"
#include "platform/async/stale_result.h"

namespace orv {

// The reference picker: books, chapters and verses of one version in three tabs. Choosing a
// book shows the chapter tab, a chapter the verse tab, and a verse ends the picker with the
// whole reference (picked). A book list that cannot be read shows its error and a retry.
class BibleReferencePickerState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool en READ en NOTIFY versionChanged)
    Q_PROPERTY(QVariantMap texts READ texts NOTIFY versionChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)
    Q_PROPERTY(bool hasBooks READ hasBooks NOTIFY booksChanged)
    Q_PROPERTY(QStringList books READ books NOTIFY booksChanged)
    Q_PROPERTY(QString selectedBook READ selectedBook NOTIFY selectedBookChanged)
    Q_PROPERTY(int selectedChapter READ selectedChapter NOTIFY selectedChapterChanged)
    Q_PROPERTY(int selectedVerse READ selectedVerse NOTIFY selectedVerseChanged)
    Q_PROPERTY(int totalChapters READ totalChapters NOTIFY totalChaptersChanged)
    Q_PROPERTY(int verseCount READ verseCount NOTIFY verseCountChanged)
    Q_PROPERTY(int currentTab READ currentTab WRITE setCurrentTab NOTIFY currentTabChanged)
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
public:
    explicit BibleReferencePickerState(QObject *parent = nullptr);

    bool en() const { return m_version == QLatin1String("kjv"); }
    QVariantMap texts() const;
    bool loading() const { return m_loading; }
    QString errorText() const { return m_errorText; }
    bool hasBooks() const { return !m_books.isEmpty(); }
    // The books in order, the Old Testament (number below 40, none counting as 0) first.
    QStringList books() const { return m_bookNames; }
    QString selectedBook() const { return m_selectedBook; }
    int selectedChapter() const { return m_selectedChapter; }
    int selectedVerse() const { return m_selectedVerse; }
    int totalChapters() const { return m_totalChapters; }
    int verseCount() const { return m_verseCount; }
    int currentTab() const { return m_tab; }
    void setCurrentTab(int tab);
    QString title() const;

    Q_INVOKABLE void start(const QString &version, const QString &bookName, int chapter, int verse);
    QCoro::Task<> load();
    Q_INVOKABLE void retry();
    Q_INVOKABLE void selectBook(const QString &name);
    QCoro::Task<> selectBookAsync(QString name);
    Q_INVOKABLE void selectChapter(int chapter);
    QCoro::Task<> selectChapterAsync(int chapter);
    Q_INVOKABLE void selectVerse(int verse);

    // Grid columns by the width the tab has: kind 0 books, 1 chapters, 2 verses.
    static int columnsFor(int kind, double width);
    static double bookCellRatio(double width);
    Q_INVOKABLE int columns(int kind, double width) const { return columnsFor(kind, width); }
    Q_INVOKABLE double bookRatio(double width) const { return bookCellRatio(width); }

signals:
    void versionChanged();
    void loadingChanged();
    void errorTextChanged();
    void booksChanged();
    void selectedBookChanged();
    void selectedChapterChanged();
    void selectedVerseChanged();
    void totalChaptersChanged();
    void verseCountChanged();
    void currentTabChanged();
    void titleChanged();
    void loadFinished();
    void picked(const QString &book, int chapter, int verse);

private:
    const SqlRow *bookRow(const QString &name) const;
    QCoro::Task<int> verseCountOf(QString book, int chapter);
    void setBook(const QString &name);
    void setChapter(int chapter);
    void setVerse(int verse);
    void setTotals(int chapters, int verses);

    QString m_version = QStringLiteral("ckjv");
    SqlRows m_books;
    QStringList m_bookNames;
    bool m_loading = true;
    QString m_errorText;
    QString m_selectedBook;
    int m_selectedChapter = 1;
    int m_selectedVerse = 0;
    int m_totalChapters = 0;
    int m_verseCount = 0;
    int m_tab = 0;
    StaleGuard m_loads{this};
};

} // namespace orv
