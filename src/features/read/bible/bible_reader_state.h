#pragma once

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

#include "features/bible/services/bible_records.h"
#include "features/read/bible/reader_verse_list_model.h"
#include "features/read/data/read_models.h"
#include "platform/sql/sqlite_db.h"
#include "platform/async/stale_result.h"

namespace orv {

// The Bible reader page: one version, chapter by chapter, with the user's highlights and
// bookmarks and a link mark on every verse that sermons quote. It decides what the page shows
// and what a tap does; the QML page draws it.
//
// Every load keeps the version, book and chapter it started for. A load overtaken by a newer
// one is dropped whole (verses, history row, annotations), so what is shown always belongs to
// the chapter in the title, however fast the user swipes.
class BibleReaderState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString version READ version NOTIFY versionChanged)
    Q_PROPERTY(bool en READ en NOTIFY versionChanged)
    Q_PROPERTY(QVariantMap texts READ texts NOTIFY versionChanged)
    Q_PROPERTY(QString bookName READ bookName NOTIFY bookNameChanged)
    Q_PROPERTY(int chapter READ chapter NOTIFY chapterChanged)
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    Q_PROPERTY(QString chapterLabel READ chapterLabel NOTIFY titleChanged)
    Q_PROPERTY(double fontSize READ fontSize NOTIFY fontSizeChanged)
    Q_PROPERTY(Status status READ status NOTIFY statusChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)
    Q_PROPERTY(orv::ReaderVerseListModel *verses READ verses CONSTANT)
    Q_PROPERTY(int selStart READ selStart NOTIFY selectionChanged)
    Q_PROPERTY(int selEnd READ selEnd NOTIFY selectionChanged)
    Q_PROPERTY(bool hasSelection READ hasSelection NOTIFY selectionChanged)
    Q_PROPERTY(bool startBookmarked READ startBookmarked NOTIFY startBookmarkedChanged)
    Q_PROPERTY(bool applyingHighlight READ applyingHighlight NOTIFY applyingHighlightChanged)
    Q_PROPERTY(int bookCount READ bookCount NOTIFY bookCountChanged)
public:
    enum class Status { Loading, Failed, Ready };
    Q_ENUM(Status)

    static constexpr double kMinFontSize = 14;
    static constexpr double kMaxFontSize = 30;
    static constexpr double kDefaultFontSize = 18;
    static constexpr double kSwipeVelocity = 300;

    // The data of one shown chapter.
    struct ChapterData
    {
        QString bookName;
        int chapter = 0;
        QList<BibleVerse> verses;
        QList<BibleBookmark> bookmarks;
        QList<BibleHighlight> highlights;
        QSet<int> refVerses;
    };

    explicit BibleReaderState(QObject *parent = nullptr);

    QString version() const { return m_version; }
    bool en() const { return m_version == QLatin1String("kjv"); }
    QVariantMap texts() const;
    QString bookName() const { return m_bookName; }
    int chapter() const { return m_chapter; }
    QString title() const;
    QString chapterLabel() const;
    double fontSize() const { return m_fontSize; }
    Status status() const { return m_status; }
    QString errorText() const { return m_errorText; }
    ReaderVerseListModel *verses() { return &m_model; }
    int selStart() const { return m_selStart.value_or(0); }
    int selEnd() const { return m_selEnd.value_or(0); }
    bool hasSelection() const { return m_selStart.has_value(); }
    bool startBookmarked() const;
    bool applyingHighlight() const { return m_applyingHighlight; }
    int bookCount() const { return int(m_books.size()); }
    const std::optional<ChapterData> &data() const { return m_data; }
    const SqlRows &books() const { return m_books; }

    // Opens the page: the given book and chapter, else the version's last read chapter, else
    // the first book; then brings the verse into view (0: none).
    Q_INVOKABLE void start(const QString &version, const QString &bookName = {}, int chapter = 0, int verse = 0);
    QCoro::Task<> bootstrap(QString version, QString bookName, int chapter, int verse);

    Q_INVOKABLE void gotoChapter(const QString &bookName, int chapter, int verse = 0);
    Q_INVOKABLE void nextChapter();
    Q_INVOKABLE void prevChapter();
    // A horizontal drag ended with this velocity (px/s): beyond ±300 it steps a chapter.
    Q_INVOKABLE bool swipe(double velocity);
    Q_INVOKABLE void adjustFontSize(int step);

    // What the picker opens with: version, bookName, chapter, verse (0 for none).
    Q_INVOKABLE QVariantMap pickerArguments() const;

    // Selection and annotations.
    Q_INVOKABLE void tapVerse(int verse);
    Q_INVOKABLE void cancelSelection();
    bool isInSelection(int verse) const;
    std::pair<int, int> normalizedSelection() const;
    // 0 clears the selection's colour.
    Q_INVOKABLE void applyHighlightColor(int colorId);
    QCoro::Task<> applyHighlightColorAsync(std::optional<int> colorId);
    Q_INVOKABLE void toggleSelectedBookmark();
    QCoro::Task<> toggleSelectedBookmarkAsync();
    // The selected verses as copied text, built from the stored texts; "" when none.
    QString selectedText() const;
    Q_INVOKABLE void copySelectedText();
    QCoro::Task<> reloadAnnotations();
    Q_INVOKABLE QVariantList swatches() const { return HighlightColors::swatches(); }

    // The link mark of a verse: finds its row id and asks for the related sermons.
    Q_INVOKABLE void openRelatedSermonsFor(int verse);
    QCoro::Task<> openRelatedSermonsForAsync(int verse);

signals:
    void versionChanged();
    void bookNameChanged();
    void chapterChanged();
    void titleChanged();
    void fontSizeChanged();
    void statusChanged();
    void errorTextChanged();
    void selectionChanged();
    void startBookmarkedChanged();
    void applyingHighlightChanged();
    void bookCountChanged();
    // The newest load has finished (shown or failed).
    void loadFinished();
    // Annotations were read again and shown.
    void annotationsReloaded();
    // Bring this verse into view once the list has drawn a frame.
    void jumpRequested(int verse);
    void snackRequested(const QString &text, int durationMs);
    // Show the sermons that quote the verse of this id.
    void relatedSermonsRequested(qint64 verseId);

private:
    const SqlRow *bookEntry(const QString &name) const;
    static int chaptersOf(const SqlRow *row);
    void setPosition(const QString &bookName, int chapter);
    void setStatus(Status status, const QString &error = {});
    void setSelection(std::optional<int> start, std::optional<int> end);
    void showData(ChapterData data);
    QCoro::Task<> loadChapter(Ticket ticket, QString version, QString bookName, int chapter);
    // Stores the bookmarks of the selection; throws what the store throws.
    QCoro::Task<> storeSelectedBookmarks(Ticket alive);
    void storeFontSize();

    QString m_version = QStringLiteral("ckjv");
    QString m_bookName;
    int m_chapter = 1;
    double m_fontSize = kDefaultFontSize;
    SqlRows m_books;
    Status m_status = Status::Loading;
    QString m_errorText;
    std::optional<ChapterData> m_data;
    std::optional<int> m_pendingJumpVerse;
    std::optional<int> m_selStart;
    std::optional<int> m_selEnd;
    bool m_applyingHighlight = false;
    bool m_started = false;
    StaleGuard m_loads{this};
    StaleGuard m_annotations{this};
    ReaderVerseListModel m_model;
};

} // namespace orv
