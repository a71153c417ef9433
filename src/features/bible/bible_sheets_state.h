#pragma once

#include <QCoroTask>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "platform/sqlite_db.h"

namespace orv {

// The book and chapter picker: the version's books in two testaments beside the chosen book's
// chapter numbers. A chapter tap reports (selected) and asks to close; a book tap only changes
// the grid.
class BiblePickerSheetState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool hasBooks READ hasBooks NOTIFY changed)
    Q_PROPERTY(QString selectedBook READ selectedBook NOTIFY changed)
    Q_PROPERTY(int selectedChapter READ selectedChapter NOTIFY changed)
    Q_PROPERTY(int totalChapters READ totalChapters NOTIFY changed)
    Q_PROPERTY(QStringList oldTestamentBooks READ oldTestamentBooks NOTIFY changed)
    Q_PROPERTY(QStringList newTestamentBooks READ newTestamentBooks NOTIFY changed)
public:
    static constexpr int kDefaultChapters = 50;

    explicit BiblePickerSheetState(QObject *parent = nullptr);

    bool loading() const { return m_loading; }
    bool hasBooks() const { return !m_books.isEmpty(); }
    QString selectedBook() const { return m_selectedBook; }
    int selectedChapter() const { return m_selectedChapter; }
    int totalChapters() const { return m_totalChapters; }
    QStringList oldTestamentBooks() const;
    QStringList newTestamentBooks() const;

    Q_INVOKABLE void open(const QString &version, const QString &currentBook, int currentChapter);
    QCoro::Task<> openAsync(QString version, QString currentBook, int currentChapter);
    Q_INVOKABLE void selectBook(const QString &name);
    Q_INVOKABLE void selectChapter(int chapter);

signals:
    void changed();
    void selected(const QString &book, int chapter);
    void closeRequested();

private:
    static int chaptersOf(const SqlRow &book);

    SqlRows m_books;
    bool m_loading = true;
    QString m_selectedBook;
    int m_selectedChapter = 1;
    int m_totalChapters = kDefaultChapters;
};

// The options sheet: version, font size, audio switch and the re-download of the version's
// database. Every change is saved at once and reported (optionsChanged).
class BibleOptionsSheetState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString selectedVersion READ selectedVersion NOTIFY changed)
    Q_PROPERTY(QString selectedVersionName READ selectedVersionName NOTIFY changed)
    Q_PROPERTY(double fontSize READ fontSize NOTIFY changed)
    Q_PROPERTY(bool audioEnabled READ audioEnabled NOTIFY changed)
    Q_PROPERTY(bool downloading READ downloading NOTIFY changed)
    Q_PROPERTY(QString downloadStatus READ downloadStatus NOTIFY changed)
    Q_PROPERTY(QVariantList versions READ versions CONSTANT)
    Q_PROPERTY(double minFontSize READ minFontSize CONSTANT)
    Q_PROPERTY(double maxFontSize READ maxFontSize CONSTANT)
public:
    explicit BibleOptionsSheetState(QObject *parent = nullptr);

    QString selectedVersion() const { return m_version; }
    QString selectedVersionName() const;
    double fontSize() const { return m_fontSize; }
    bool audioEnabled() const { return m_audioEnabled; }
    bool downloading() const { return m_downloading; }
    QString downloadStatus() const { return m_status; }
    QVariantList versions() const;
    double minFontSize() const;
    double maxFontSize() const;

    // Starts from the page's values; joins a re-download of the version that is already running.
    Q_INVOKABLE void open(const QString &version, double fontSize, bool audioEnabled);
    Q_INVOKABLE void chooseVersion(const QString &version);
    // While the slider moves: the preview only.
    Q_INVOKABLE void previewFontSize(double size);
    // When the drag ends: saved and reported.
    Q_INVOKABLE void commitFontSize(double size);
    Q_INVOKABLE void setAudio(bool enabled);
    // After the user confirmed.
    Q_INVOKABLE void redownload();
    QCoro::Task<> redownloadAsync();

signals:
    void changed();
    void optionsChanged(const QString &version, double fontSize, bool audioEnabled,
                        bool redownloaded);

private:
    void saveAndNotify();
    void showProgress(double p);

    QString m_version = QStringLiteral("ckjv");
    double m_fontSize = 18;
    bool m_audioEnabled = true;
    bool m_downloading = false;
    QString m_status;
};

} // namespace orv
