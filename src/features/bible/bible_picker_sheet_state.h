/*
 * Declares the QML-facing state of a sheet that lists books and chapter numbers. Every property
 * has a notify signal of its own, so a change of one does not wake the bindings of the others.
 * Both testament lists are stored rather than computed on reading. QML enters through open;
 * openAsync is the same work as a task that C++ code can await.
 */
#pragma once

#include <QCoroTask>
#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include "platform/sql/sqlite_db.h"

namespace orv {

// The book and chapter picker: the version's books in two testaments beside the chosen book's
// chapter numbers. A chapter tap reports (selected) and asks to close; a book tap only changes
// the grid.
class BiblePickerSheetState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(bool hasBooks READ hasBooks NOTIFY hasBooksChanged)
    Q_PROPERTY(QString selectedBook READ selectedBook NOTIFY selectedBookChanged)
    Q_PROPERTY(int selectedChapter READ selectedChapter NOTIFY selectedChapterChanged)
    Q_PROPERTY(int totalChapters READ totalChapters NOTIFY totalChaptersChanged)
    Q_PROPERTY(QStringList oldTestamentBooks READ oldTestamentBooks NOTIFY oldTestamentBooksChanged)
    Q_PROPERTY(QStringList newTestamentBooks READ newTestamentBooks NOTIFY newTestamentBooksChanged)
public:
    // Used for a book whose row has no chapter count, and as the total before the first load.
    static constexpr int kDefaultChapters = 50;

    explicit BiblePickerSheetState(QObject *parent = nullptr);

    bool loading() const { return m_loading; }
    bool hasBooks() const { return !m_books.isEmpty(); }
    QString selectedBook() const { return m_selectedBook; }
    int selectedChapter() const { return m_selectedChapter; }
    int totalChapters() const { return m_totalChapters; }
    QStringList oldTestamentBooks() const { return m_oldTestament; }
    QStringList newTestamentBooks() const { return m_newTestament; }

    Q_INVOKABLE void open(const QString &version, const QString &currentBook, int currentChapter);
    // Takes its strings by value: the coroutine goes on after the caller has returned, and
    // references would dangle across the wait.
    QCoro::Task<> openAsync(QString version, QString currentBook, int currentChapter);
    Q_INVOKABLE void selectBook(const QString &name);
    Q_INVOKABLE void selectChapter(int chapter);

signals:
    void loadingChanged();
    void hasBooksChanged();
    void selectedBookChanged();
    void selectedChapterChanged();
    void totalChaptersChanged();
    void oldTestamentBooksChanged();
    void newTestamentBooksChanged();
    void selected(const QString &book, int chapter);
    void closeRequested();

private:
    static int chaptersOf(const SqlRow &book);
    // The one place that writes m_books and the two lists made from it, which keeps the three in
    // step.
    void setBooks(SqlRows books);
    void setSelection(const QString &book, int chapter);
    void setTotalChapters(int total);

    SqlRows m_books;
    QStringList m_oldTestament;
    QStringList m_newTestament;
    // Starts true, so before the first open the state reads as loading and not as a version
    // without books.
    bool m_loading = true;
    QString m_selectedBook;
    int m_selectedChapter = 1;
    int m_totalChapters = kDefaultChapters;
};

} // namespace orv
