#pragma once

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QPair>
#include <QTimer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

#include "features/bible/bible_verse_list_model.h"
#include "features/bible/services/bible_records.h"
#include "platform/async/stale_result.h"

namespace orv {

class BibleDbService;
class PageManager;

// What the audio Bible screen shows and does: one chapter of the chosen version as a verse list
// or, while its recording plays, as a synchronized lyric; it starts the book's recordings,
// follows the playing chapter and its position, and remembers the last chapter read per version.
class BiblePageState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString currentBook READ currentBook NOTIFY currentBookChanged)
    Q_PROPERTY(int currentChapter READ currentChapter NOTIFY currentChapterChanged)
    Q_PROPERTY(int loadedChapter READ loadedChapter NOTIFY loadedChapterChanged)
    Q_PROPERTY(QString version READ version NOTIFY versionChanged)
    Q_PROPERTY(double fontSize READ fontSize NOTIFY fontSizeChanged)
    Q_PROPERTY(bool audioEnabled READ audioEnabled NOTIFY audioEnabledChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(ErrorKind errorKind READ errorKind NOTIFY errorKindChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)
    Q_PROPERTY(int highlightIndex READ highlightIndex NOTIFY highlightIndexChanged)
    Q_PROPERTY(bool isLyricMode READ isLyricMode NOTIFY isLyricModeChanged)
    Q_PROPERTY(bool isPlayingBible READ isPlayingBible NOTIFY isPlayingBibleChanged)
    Q_PROPERTY(bool hasAudio READ hasAudio NOTIFY hasAudioChanged)
    Q_PROPERTY(bool audioMode READ audioMode NOTIFY audioModeChanged)
    Q_PROPERTY(QString lrcText READ lrcText NOTIFY lrcTextChanged)
    // Where the lyric of lrcText stops following the position (-1: never), see BibleLyricView.
    Q_PROPERTY(double lyricHeldMs READ lyricHeldMs NOTIFY lrcTextChanged)
    Q_PROPERTY(QString playerTitle READ playerTitle NOTIFY playerTitleChanged)
    Q_PROPERTY(orv::BibleVerseListModel *verses READ verses CONSTANT)
public:
    enum class ErrorKind { None, Downloading, Unavailable, Failed };
    Q_ENUM(ErrorKind)

    static constexpr double kMinFontSize = 14;
    static constexpr double kMaxFontSize = 32;
    static constexpr double kSwipeVelocity = 300;

    explicit BiblePageState(QObject *parent = nullptr);
    ~BiblePageState() override;

    QString currentBook() const { return m_currentBook; }
    int currentChapter() const { return m_currentChapter; }
    int loadedChapter() const { return m_chapter.number; }
    QString version() const { return m_version; }
    double fontSize() const { return m_fontSize; }
    bool audioEnabled() const { return m_audioEnabled; }
    bool isLoading() const { return m_isLoading; }
    ErrorKind errorKind() const { return m_errorKind; }
    QString errorText() const { return m_errorText; }
    int highlightIndex() const { return m_highlightIndex; }
    bool isLyricMode() const { return m_isLyricMode; }
    bool isPlayingBible() const { return m_isPlayingBible; }
    bool hasAudio() const { return m_chapter.hasAudio; }
    bool audioMode() const { return m_audioMode; }
    QString lrcText() const { return m_lrcText; }
    double lyricHeldMs() const { return double(m_lyricHeldMs); }
    QString playerTitle() const { return m_playerTitle; }
    BibleVerseListModel *verses() { return &m_verses; }
    const BibleChapter &chapter() const { return m_chapter; }

    static double clampFontSize(double size);

    // The screen's actions; each starts its work without waiting.
    Q_INVOKABLE void open();
    Q_INVOKABLE void tapVerse(int row);
    Q_INVOKABLE QString copyVerse(int row);
    Q_INVOKABLE void swipeEnded(double velocityX);
    Q_INVOKABLE void selectChapter(const QString &book, int chapter);
    Q_INVOKABLE void applyOptions(const QString &version, double fontSize, bool audioEnabled, bool redownloaded);
    Q_INVOKABLE void toggleLyricMode();
    Q_INVOKABLE void playPause();
    Q_INVOKABLE void retry();

    // The same actions for callers that wait (tests drive the page through them).
    QCoro::Task<> openAsync();
    QCoro::Task<bool> loadChapterData(bool autoPlay, bool showLoading = true);
    QCoro::Task<> switchChapter(int direction);
    QCoro::Task<std::optional<QPair<QString, int>>> resolveAdjacentChapter(int direction);
    QCoro::Task<> selectChapterAsync(QString book, int chapter);
    QCoro::Task<> applyOptionsAsync(QString version, double fontSize, bool audioEnabled, bool redownloaded);
    void updateVerseHighlight(qint64 positionMs);

signals:
    void currentBookChanged();
    void currentChapterChanged();
    void loadedChapterChanged();
    void versionChanged();
    void fontSizeChanged();
    void audioEnabledChanged();
    void isLoadingChanged();
    void errorKindChanged();
    void errorTextChanged();
    void highlightIndexChanged();
    void isLyricModeChanged();
    void isPlayingBibleChanged();
    void hasAudioChanged();
    void audioModeChanged();
    void lrcTextChanged();
    void playerTitleChanged();
    // A verse was copied (the text as it went to the clipboard).
    void copied(const QString &text);
    // A short notice for the user (a recording that could not be started).
    void notice(const QString &text);

private:
    QCoro::Task<bool> jumpToFirstChapter();
    QCoro::Task<> playBookFromChapter(QString book, int chapter);
    void restoreLastReadForVersion(const QString &version);
    void saveLastRead();
    void onCurrentSongChanged();
    void onProgressChanged();
    void setHighlight(int row);
    void setCurrentBook(const QString &book);
    void setCurrentChapter(int chapter);
    void setVersion(const QString &version);
    void setFontSize(double size);
    void setAudioEnabled(bool enabled);
    void setIsLoading(bool loading);
    void setError(ErrorKind kind, const QString &text);
    void setIsPlayingBible(bool playing);
    void setChapter(BibleChapter chapter);
    // The values derived from several others, refreshed after any of them moved.
    void refreshAudioMode();
    void refreshPlayerTitle();
    void showError(std::exception_ptr error);
    void refreshDownloadState();
    void pollForDatabase();
    bool currentIsBible() const;
    bool currentIsShownChapter() const;

    PageManager *m_pageManager = nullptr;
    BibleDbService *m_dbService = nullptr;
    QString m_currentBook = QStringLiteral("诗篇");
    int m_currentChapter = 23;
    QString m_version = QStringLiteral("ckjv");
    int m_highlightIndex = 0;
    bool m_isLyricMode = false;
    bool m_isPlayingBible = false;
    double m_fontSize = 18;
    bool m_audioEnabled = true;
    bool m_isLoading = true;
    ErrorKind m_errorKind = ErrorKind::None;
    QString m_errorText;
    QString m_failureDetail;
    BibleChapter m_chapter;
    QString m_lrcText;
    qint64 m_lyricHeldMs = -1;
    bool m_audioMode = false;
    QString m_playerTitle;
    BibleVerseListModel m_verses;
    bool m_opened = false;
    // Each load takes a number; a load that finishes after a newer one started is dropped.
    StaleGuard m_loads{this};
    // While the database is missing: looks for its arrival.
    QTimer m_poll;
    QDateTime m_failedFileStamp;
};

} // namespace orv
