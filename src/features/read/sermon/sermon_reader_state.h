#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <optional>

#include "features/read/data/read_models.h"
#include "features/read/sermon/sermon_block_list_model.h"
#include "features/read/sermon/sermon_reader_text.h"
#include "generated/reading_texts.h"
#include "platform/async/stale_result.h"

namespace orv {

// The sermon reader view's state: the gate in front of the text (not downloaded, not offered),
// the download started from it, the load of everything shown, the selection and its
// annotation changes, and the reading position (restore after the load, save after each pause
// in scrolling). The QML list lays out and reports; this decides.
class SermonReaderState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString dateCode READ dateCode WRITE setDateCode NOTIFY dateCodeChanged)
    Q_PROPERTY(QString lang READ lang WRITE setLang NOTIFY langChanged)
    // -1: none (the reading history's block is used).
    Q_PROPERTY(int initialBlock READ initialBlock WRITE setInitialBlock NOTIFY initialBlockChanged)
    Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY darkChanged)
    Q_PROPERTY(bool en READ en NOTIFY langChanged)
    Q_PROPERTY(QVariantMap texts READ texts NOTIFY langChanged)

    Q_PROPERTY(Status status READ status NOTIFY statusChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)
    Q_PROPERTY(bool downloading READ downloading NOTIFY downloadingChanged)
    Q_PROPERTY(double downloadProgress READ downloadProgress NOTIFY downloadProgressChanged)
    Q_PROPERTY(QString downloadError READ downloadError NOTIFY downloadErrorChanged)

    Q_PROPERTY(bool hasHeader READ hasHeader NOTIFY headerChanged)
    Q_PROPERTY(QString title READ title NOTIFY headerChanged)
    Q_PROPERTY(QString dateText READ dateText NOTIFY headerChanged)
    Q_PROPERTY(QString location READ location NOTIFY headerChanged)
    Q_PROPERTY(orv::SermonBlockListModel *blocks READ blocks CONSTANT)

    Q_PROPERTY(bool hasSelection READ hasSelection NOTIFY selectionChanged)
    Q_PROPERTY(bool startBookmarked READ startBookmarked NOTIFY selectionChanged)
    Q_PROPERTY(bool applyingHighlight READ applyingHighlight NOTIFY applyingHighlightChanged)

    Q_PROPERTY(bool restoreDone READ restoreDone NOTIFY restoreDoneChanged)

public:
    enum class Status { Loading, NeedsDownload, Unavailable, Failed, Empty, Shown };
    Q_ENUM(Status)

    explicit SermonReaderState(QObject *parent = nullptr);
    ~SermonReaderState() override;

    QString dateCode() const { return m_dateCode; }
    void setDateCode(const QString &v);
    QString lang() const { return m_lang; }
    void setLang(const QString &v);
    int initialBlock() const { return m_initialBlock; }
    void setInitialBlock(int v);
    bool dark() const { return m_dark; }
    void setDark(bool v);
    bool en() const { return m_lang == QLatin1String("en"); }
    QVariantMap texts() const { return ReadingTexts::of(en()).all(); }

    Status status() const { return m_status; }
    QString errorText() const { return m_errorText; }
    bool downloading() const { return m_downloading; }
    double downloadProgress() const { return m_downloadProgress; }
    QString downloadError() const { return m_downloadError; }

    bool hasHeader() const { return m_sermon && !m_sermon->title.isEmpty(); }
    QString title() const { return m_sermon ? m_sermon->title : QString(); }
    QString dateText() const { return m_sermon ? m_sermon->dateText : QString(); }
    QString location() const { return m_sermon ? m_sermon->location : QString(); }
    SermonBlockListModel *blocks() { return &m_model; }
    const SermonReaderText &text() const { return m_text; }

    bool hasSelection() const { return m_selStart >= 0; }
    bool startBookmarked() const;
    bool applyingHighlight() const { return m_applyingHighlight; }
    int selectionStart() const { return m_selStart; }
    int selectionEnd() const { return m_selEnd; }

    bool restoreDone() const { return m_restoreDone; }
    // The block number the restore aims at (none once taken or when there is none).
    std::optional<qint64> pendingJumpBlock() const { return m_pendingJumpBlock; }
    int lastSavedBlock() const { return m_lastSavedBlock.value_or(-1); }
    int topBlock() const;

    // Starts the first load, once the arguments are set.
    Q_INVOKABLE void start();
    Q_INVOKABLE void retry();
    Q_INVOKABLE void startDownload();

    // Selection and annotations; a rank names a segment's place in reading order.
    Q_INVOKABLE void tapSegment(int rank);
    Q_INVOKABLE void cancelSelection();
    // 0: no colour (clears the highlighting of the selection).
    Q_INVOKABLE void applyHighlightColor(int colorId);
    Q_INVOKABLE void copySelectedText();
    Q_INVOKABLE void toggleSelectedBookmark();
    Q_INVOKABLE QVariantList swatches() const { return HighlightColors::swatches(); }

    // Position. The list asks, after the frame that showed the loaded text, where to jump:
    // a row index, -1 for nothing (the restore is over), -2 to ask again after the next frame.
    Q_INVOKABLE int restoreStep(bool listHasPosition);
    // The list has jumped; `reached` when the target row is laid out now. Answers whether to
    // jump again (bounded), else the restore ends 600 ms later.
    Q_INVOKABLE bool restoreJumped(bool reached);
    // Every scroll event of the reader's own (a drag, a flick, the wheel, the scroll bar; never
    // the restore's jumps and scrolls or the list's own layout), with the row now at the top
    // (-1 when no row qualifies) and whether the offset is within the first 200 of the list.
    Q_INVOKABLE void scrolled(int topRow, bool nearStart);
    // The row at the top now, without starting the pause (before a save, and when leaving).
    Q_INVOKABLE void setTop(int topRow, bool nearStart);

signals:
    void dateCodeChanged();
    void langChanged();
    void initialBlockChanged();
    void darkChanged();
    void statusChanged();
    void errorTextChanged();
    void downloadingChanged();
    void downloadProgressChanged();
    void downloadErrorChanged();
    void headerChanged();
    void selectionChanged();
    void applyingHighlightChanged();
    void restoreDoneChanged();
    // The text is shown: the list should run the restore after its next frame.
    void restoreRequested();
    // The restore's last scroll has ended (its 600 ms settle starts now).
    void restoreLanded();
    void loaded();
    void annotationsReloaded();
    void notice(const QString &text, int durationMs);
    void historySaved(int blockNumber);
    // A save is about to read the top row: the list reports it as laid out now.
    void topWanted();

private:
    QCoro::Task<> loadAsync(Ticket ticket);
    QCoro::Task<> startDownloadAsync();
    QCoro::Task<> applyHighlightColorAsync(std::optional<int> colorId);
    QCoro::Task<> toggleSelectedBookmarkAsync();
    QCoro::Task<> reloadAnnotationsAsync();
    QCoro::Task<> saveProgressAsync();
    void setStatus(Status p);
    void setErrorText(const QString &t);
    void setSelection(int start, int end);
    void setRestoreDone(bool on);
    void finishRestore();
    std::pair<int, int> normalizedSelection() const;
    QString buildRow(int row) const;

    QString m_dateCode;
    QString m_lang = QStringLiteral("zh");
    int m_initialBlock = -1;
    bool m_dark = false;
    bool m_started = false;

    StaleGuard m_loads{this};
    Status m_status = Status::Loading;
    QString m_errorText;
    bool m_downloading = false;
    double m_downloadProgress = 0;
    QString m_downloadError;

    std::optional<Sermon> m_sermon;
    QMap<qint64, int> m_verseCounts;
    SermonReaderText m_text;
    SermonBlockListModel m_model;

    int m_selStart = -1;
    int m_selEnd = -1;
    bool m_applyingHighlight = false;
    StaleGuard m_annotations{this};

    std::optional<qint64> m_pendingJumpBlock;
    int m_jumpTargetRow = -1;
    bool m_restoreDone = false;
    int m_jumpRetries = 0;
    int m_estimatePasses = 0;
    QTimer m_restoreTimer;
    QTimer m_saveTimer;
    std::optional<qint64> m_lastSavedBlock;
    int m_topRow = -1;
    bool m_nearStart = true;
    bool m_hasTop = false;
};

} // namespace orv
