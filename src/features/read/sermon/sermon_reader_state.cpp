/*
 * Drives one sermon's reader view from the load to leaving it. start or retry hands loadAsync a
 * fresh ticket; it checks the text database, reads the text, the marks and the last position,
 * fills m_text and resets m_model, whose rows come from buildRow. Those rows are built from the
 * brightness and selection held here, so a change of either, or of the marks, has to invalidate
 * them. Marks are changed in the store first and then read back. After a load the list runs
 * restoreStep and restoreJumped, and progress is not saved until m_restoreDone is set. Code
 * resumed after a co_await checks its Ticket before it touches members.
 */
#include "features/read/sermon/sermon_reader_state.h"

#include "common/service_locator.h"
#include "features/read/data/annotation_dao.h"
#include "features/read/data/crossref_service.h"
#include "features/read/data/sermon_db_downloader.h"
#include "features/read/data/sermon_db_service.h"
#include "widget/failure_text.h"
#include "platform/views/notify.h"
#include "platform/async/run_detached.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSet>

#include <exception>

namespace orv {

namespace {

// Awaits one of several reads already begun and parks its error instead of throwing, so that the
// caller goes on to await the others. failure keeps the first error in the order of awaiting,
// which need not be the first that happened. A failed read yields T{}, a mere filler: the caller
// must look at failure before it uses a result.
template <typename T>
QCoro::Task<T> take(QCoro::Task<T> &task, std::exception_ptr &failure)
{
    auto settling = settle(std::move(task));
    Settled<T> settled = co_await settling;
    if (settled.ok())
        co_return std::move(settled.value());
    if (!failure)
        failure = settled.error();
    co_return T{};
}

} // namespace

SermonReaderState::SermonReaderState(QObject *parent) : QObject(parent)
{
    // Both timers are single-shot and restarted by start(), so a burst ends in one timeout:
    // scrolls at 0, 200 and 400 ms give one save at about 900 ms.
    m_restoreTimer.setSingleShot(true);
    m_restoreTimer.setTimerType(Qt::PreciseTimer);
    m_restoreTimer.setInterval(600);
    // While m_restoreDone is false, saveProgressAsync and the destructor store nothing, so a
    // position passed during the restore does not replace the one in the history.
    connect(&m_restoreTimer, &QTimer::timeout, this, [this] { setRestoreDone(true); });
    m_saveTimer.setSingleShot(true);
    m_saveTimer.setTimerType(Qt::PreciseTimer);
    m_saveTimer.setInterval(500);
    connect(&m_saveTimer, &QTimer::timeout, this, [this] { saveProgressAsync(); });
}

// The object cannot wait for the store here, so the write goes to runDetachedTask, without a
// Ticket and without historySaved. topWanted is not emitted either: the top row is the one last
// reported through scrolled or setTop.
SermonReaderState::~SermonReaderState()
{
    // Leaving within the pause after a scroll: the block now at the top is the one to keep.
    if (m_restoreDone && m_saveTimer.isActive()) {
        // Still reads m_model and m_text, which as members outlive this body.
        const int block = topBlock();
        if (block >= 0)
            runDetachedTask("sermon history save",
                            AnnotationDao::upsertSermonHistory(m_lang, m_dateCode, qint64(block)));
    }
}

// Takes effect with the next load; it starts none itself, so the arguments can be set in any order
// before start.
void SermonReaderState::setDateCode(const QString &v)
{
    assignNotify(this, m_dateCode, v, &SermonReaderState::dateCodeChanged);
}

void SermonReaderState::setLang(const QString &v)
{
    // Anything but "en" becomes "zh", so "fr" gives "zh" and the rest of the class deals with two
    // values.
    assignNotify(this, m_lang, v == QLatin1String("en") ? QStringLiteral("en") : QStringLiteral("zh"),
                 &SermonReaderState::langChanged);
}

void SermonReaderState::setInitialBlock(int v)
{
    assignNotify(this, m_initialBlock, v, &SermonReaderState::initialBlockChanged);
}

void SermonReaderState::setDark(bool v)
{
    // The highlight colours are written into each row's rich text, so a changed brightness makes
    // the built rows outdated. An unchanged value leaves them alone.
    if (assignNotify(this, m_dark, v, &SermonReaderState::darkChanged))
        m_model.invalidateAll();
}

void SermonReaderState::setStatus(Status p)
{
    assignNotify(this, m_status, p, &SermonReaderState::statusChanged);
}

void SermonReaderState::setErrorText(const QString &t)
{
    assignNotify(this, m_errorText, t, &SermonReaderState::errorTextChanged);
}

void SermonReaderState::start()
{
    if (m_started)
        return;
    m_started = true;
    loadAsync(m_loads.next());
}

void SermonReaderState::retry()
{
    // Taking the next ticket makes a load still under way stale; it stops at its next check and
    // leaves the members to this one.
    loadAsync(m_loads.next());
}

QCoro::Task<> SermonReaderState::loadAsync(Ticket ticket)
{
    // Copied before the first co_await, because the setters may change the members while the load
    // is suspended, and all reads must be for the same sermon.
    const QString lang = m_lang;
    const QString code = m_dateCode;
    setStatus(Status::Loading);
    setErrorText(QString());
    try {
        auto asked = SermonDbDownloader::instance().status(lang);
        const SermonDbStatus status = co_await asked;
        if (!ticket)
            co_return;
        // This and the next case end the load without an error. startDownload begins a new load
        // once the download has succeeded.
        if (status.state == SermonDbState::unavailable) {
            setStatus(Status::Unavailable);
            co_return;
        }
        if (status.state == SermonDbState::notDownloaded) {
            setStatus(Status::NeedsDownload);
            co_return;
        }
        // The two text reads below pass a date code but no language, so the service must be on the
        // right language before they begin.
        SermonDbService &db = getIt().get<SermonDbService>();
        auto switched = db.switchLanguage(lang);
        co_await switched;
        if (!ticket)
            co_return;
        // The six reads run at once; the first failure fails the load.
        auto sermonRead = db.getSermonByDateCode(code);
        auto blocksRead = db.getBlocks(code);
        auto bookmarksRead = AnnotationDao::getBookmarks(lang, code);
        auto highlightsRead = AnnotationDao::getHighlights(lang, code);
        auto countsRead = CrossrefService::instance().verseCountsBySermon(code, lang);
        auto lastRead = AnnotationDao::getSermonLastBlock(lang, code);
        std::exception_ptr failure;
        auto sermon = co_await take(sermonRead, failure);
        auto blocks = co_await take(blocksRead, failure);
        auto bookmarks = co_await take(bookmarksRead, failure);
        auto highlights = co_await take(highlightsRead, failure);
        auto counts = co_await take(countsRead, failure);
        auto last = co_await take(lastRead, failure);
        // Thrown after all six have been awaited, so no read is still running when the catch below
        // takes over.
        if (failure)
            std::rethrow_exception(failure);
        if (!ticket)
            co_return;

        // A block asked for wins over the history: with 12 asked for and 40 stored the restore
        // aims at 12, with -1 at 40. With neither, it stays empty and restoreStep has nothing to
        // do.
        m_pendingJumpBlock = m_initialBlock >= 0 ? std::optional<qint64>(m_initialBlock) : last;
        m_sermon = sermon;
        m_verseCounts = counts;
        // Must come before setBlocks: the ranks of the old selection mean something in the old
        // text only, and the rows to redraw are looked up there.
        setSelection(-1, -1);
        // Blocks go first, because setAnnotations turns the stored places into ranks by looking
        // them up in the blocks.
        m_text.setBlocks(std::move(blocks));
        m_text.setAnnotations(std::move(bookmarks), std::move(highlights));
        // The header is told it is shown before the rows arrive, so the list places them below
        // it rather than the header above the first block.
        emit headerChanged();
        m_model.reset(&m_text, m_verseCounts, [this](int row) { return buildRow(row); });
        setStatus(m_text.blocks().isEmpty() ? Status::Empty : Status::Shown);
        emit loaded();
        // An empty text has no row to jump to, so its restore counts as done at once.
        if (m_status == Status::Shown)
            emit restoreRequested();
        else
            setRestoreDone(true);
    } catch (...) {
        // An outdated load that fails must not put its error over the state of the newer one.
        if (!ticket)
            co_return;
        setErrorText(failureText(std::current_exception()));
        setStatus(Status::Failed);
    }
}

void SermonReaderState::startDownload()
{
    // startDownloadAsync raises the flag before it first suspends, so a second call during a
    // download ends here.
    if (m_downloading)
        return;
    startDownloadAsync();
}

QCoro::Task<> SermonReaderState::startDownloadAsync()
{
    const Ticket self = Ticket::whileAlive(this);
    assignNotify(this, m_downloading, true, &SermonReaderState::downloadingChanged);
    assignNotify(this, m_downloadProgress, 0.0, &SermonReaderState::downloadProgressChanged);
    assignNotify(this, m_downloadError, QString(), &SermonReaderState::downloadErrorChanged);
    // The download reports progress while this coroutine is suspended, and perhaps after the
    // object is gone; whileFresh ties the callback to the ticket so that it does not reach a dead
    // this.
    auto downloading = self.run(SermonDbDownloader::instance().download(m_lang, self.whileFresh([this](double f) {
        assignNotify(this, m_downloadProgress, f, &SermonReaderState::downloadProgressChanged);
    })));
    const StaleResult<void> done = co_await downloading;
    // No result means that the object is gone, so not even the flag may be reset.
    if (!done)
        co_return;
    assignNotify(this, m_downloading, false, &SermonReaderState::downloadingChanged);
    // The new load asks for the database status again and so passes the gate by itself. On failure
    // the status stays as it was and the error text is shown beside it.
    if (done->ok())
        loadAsync(m_loads.next());
    else
        assignNotify(this, m_downloadError, failureText(done->error()), &SermonReaderState::downloadErrorChanged);
}

QString SermonReaderState::buildRow(int row) const
{
    const auto [a, b] = normalizedSelection();
    return m_text.blockRichText(row, m_lang, m_dark, a, b);
}

// --- selection and annotations -------------------------------------------------------------

std::pair<int, int> SermonReaderState::normalizedSelection() const
{
    // Gives the selection in reading order, whichever end was tapped first: start 7 and end 3 give
    // 3 to 7, start 5 without an end gives 5 to 5, and no selection gives -1 to -1.
    if (m_selStart < 0)
        return {-1, -1};
    const int end = m_selEnd < 0 ? m_selStart : m_selEnd;
    return {std::min(m_selStart, end), std::max(m_selStart, end)};
}

void SermonReaderState::setSelection(int start, int end)
{
    // Taken before the members change: the rows that lose the marking need a rebuild as much as
    // those that gain it. Shrinking 3 to 9 down to 3 to 5 must also clear the rows of 6 to 9.
    const auto [oldA, oldB] = normalizedSelection();
    if (start == m_selStart && end == m_selEnd)
        return;
    m_selStart = start;
    // Without a start there is no end, so that m_selEnd cannot outlive a cleared selection.
    m_selEnd = start < 0 ? -1 : end;
    const auto [newA, newB] = normalizedSelection();
    QList<int> rows;
    if (oldA >= 0)
        rows += m_text.rowsOfRanks(oldA, oldB);
    if (newA >= 0)
        rows += m_text.rowsOfRanks(newA, newB);
    m_model.invalidateRows(rows);
    emit selectionChanged();
}

bool SermonReaderState::startBookmarked() const
{
    return m_selStart >= 0 && m_text.hasBookmarkAtRank(m_selStart);
}

void SermonReaderState::tapSegment(int rank)
{
    if (rank < 0 || rank >= m_text.segmentCount())
        return;
    // The first tap sets the start and later taps move the end: taps on 4, 9 and 6 select 4 to 6.
    // The start stays until the selection is cancelled.
    if (m_selStart < 0)
        setSelection(rank, -1);
    else
        setSelection(m_selStart, rank);
}

void SermonReaderState::cancelSelection()
{
    if (m_selStart >= 0)
        setSelection(-1, -1);
}

void SermonReaderState::applyHighlightColor(int colorId)
{
    // One change at a time: the steps are planned from the highlights in m_text, which are
    // outdated until a running change has been read back.
    if (m_applyingHighlight || m_selStart < 0 || m_status != Status::Shown)
        return;
    // Ids 1 to 5 are colours; 0 and anything else become nullopt, which clears the highlighting.
    applyHighlightColorAsync(colorId >= 1 && colorId <= 5 ? std::optional<int>(colorId) : std::nullopt);
}

QCoro::Task<> SermonReaderState::applyHighlightColorAsync(std::optional<int> colorId)
{
    const Ticket self = Ticket::whileAlive(this);
    assignNotify(this, m_applyingHighlight, true, &SermonReaderState::applyingHighlightChanged);
    const auto [a, b] = normalizedSelection();
    const auto steps = m_text.planHighlightChange(a, b, colorId);
    // Clearing a selection that touches no highlight yields no steps, and then the store is not
    // asked at all.
    if (!steps.isEmpty()) {
        // A failed change needs nothing of its own: it ran in one transaction, so the store
        // holds what it held before.
        auto changing = self.run(AnnotationDao::changeHighlights(m_lang, m_dateCode, steps));
        const StaleResult<void> changed = co_await changing;
        if (!changed)
            co_return;
    }
    if (!self)
        co_return;
    assignNotify(this, m_applyingHighlight, false, &SermonReaderState::applyingHighlightChanged);
    cancelSelection();
    // The marks shown come from the store, not from the plan, so they are right whether the change
    // went through or not.
    reloadAnnotationsAsync();
}

void SermonReaderState::copySelectedText()
{
    if (m_selStart < 0)
        return;
    const auto [a, b] = normalizedSelection();
    const QString text = m_text.copyText(a, b, m_lang);
    if (QClipboard *cb = QGuiApplication::clipboard())
        cb->setText(text);
    cancelSelection();
    emit notice(ReadingTexts::of(en()).textCopied(), 1000);
}

void SermonReaderState::toggleSelectedBookmark()
{
    if (m_selStart < 0)
        return;
    toggleSelectedBookmarkAsync();
}

QCoro::Task<> SermonReaderState::toggleSelectedBookmarkAsync()
{
    const Ticket self = Ticket::whileAlive(this);
    const QString lang = m_lang, code = m_dateCode;
    try {
        // A single segment toggles: its bookmark is removed if there is one, else added.
        if (m_selEnd < 0) {
            const SermonSegment *seg = m_text.segmentOfRank(m_selStart);
            if (!seg)
                co_return;
            const auto pos = m_text.positionOf(m_selStart);
            if (m_text.hasBookmarkAtRank(m_selStart)) {
                auto removed = AnnotationDao::deleteBookmarkAt(lang, code, pos.first, pos.second);
                co_await removed;
            } else {
                auto added = AnnotationDao::addBookmark(lang, code, pos.first, pos.second,
                                                        m_text.segmentContextTitle(m_selStart, lang));
                co_await added;
            }
        } else {
            // A range only adds, whatever the button reads.
            const auto [a, b] = normalizedSelection();
            // All places and titles are gathered before the first co_await, because the selection
            // and the text may change while the adds are under way.
            QList<std::tuple<qint64, qint64, QString>> places;
            for (int r = a; r <= b; ++r) {
                const auto pos = m_text.positionOf(r);
                places.append({pos.first, pos.second, m_text.segmentContextTitle(r, lang)});
            }
            for (const auto &[block, segment, title] : places) {
                auto added = AnnotationDao::addBookmark(lang, code, block, segment, title);
                co_await added;
                if (!self)
                    co_return;
            }
        }
    } catch (...) {
        co_return; // the selection stays
    }
    if (!self)
        co_return;
    cancelSelection();
    reloadAnnotationsAsync();
}

QCoro::Task<> SermonReaderState::reloadAnnotationsAsync()
{
    if (m_status != Status::Shown && m_status != Status::Empty)
        co_return;
    // Only the newest reload may write: of two that overlap, the older finds its ticket stale and
    // drops what it read.
    const Ticket ticket = m_annotations.next();
    // Marks read for one text are not laid over the next one loaded.
    const Ticket load = m_loads.newest();
    const QString lang = m_lang, code = m_dateCode;
    try {
        auto bookmarksRead = AnnotationDao::getBookmarks(lang, code);
        auto highlightsRead = AnnotationDao::getHighlights(lang, code);
        std::exception_ptr failure;
        auto bookmarks = co_await take(bookmarksRead, failure);
        auto highlights = co_await take(highlightsRead, failure);
        if (failure)
            std::rethrow_exception(failure);
        if (!ticket || !load)
            co_return;

        // Only rows whose marks moved are built again.
        QSet<int> rows;
        // Either rank may be -1 when the highlight's place is not in this text; such a highlight
        // is not drawn and has no rows.
        auto touch = [&](const SermonReaderText::RankedHighlight &h) {
            if (h.startRank >= 0 && h.endRank >= 0)
                for (int r : m_text.rowsOfRanks(h.startRank, h.endRank))
                    rows.insert(r);
        };
        auto touchBookmark = [&](const SermonBookmark &bm) {
            for (int row = 0; row < m_text.blocks().size(); ++row)
                if (m_text.blocks()[row].blockNumber == bm.blockNumber)
                    rows.insert(row);
        };
        // Copies, because setAnnotations replaces the lists in m_text and the old state is needed
        // for the comparison.
        const auto oldHighlights = m_text.rankedHighlights();
        const auto oldBookmarks = m_text.bookmarks();
        m_text.setAnnotations(bookmarks, highlights);
        auto same = [](const SermonReaderText::RankedHighlight &x, const SermonReaderText::RankedHighlight &y) {
            return x.highlight == y.highlight && x.startRank == y.startRank && x.endRank == y.endRank;
        };
        // Compared in both directions: old marks without an equal new one show which rows lose
        // something, new marks without an equal old one which rows gain. A highlight cut from rows
        // 2 to 5 down to 2 to 3 has all four rows rebuilt through its old form.
        for (const auto &h : oldHighlights)
            if (std::none_of(m_text.rankedHighlights().begin(), m_text.rankedHighlights().end(),
                             [&](const auto &n) { return same(h, n); }))
                touch(h);
        for (const auto &h : m_text.rankedHighlights())
            if (std::none_of(oldHighlights.begin(), oldHighlights.end(), [&](const auto &o) { return same(h, o); }))
                touch(h);
        auto samePlace = [](const SermonBookmark &x, const SermonBookmark &y) {
            return x.blockNumber == y.blockNumber && x.segmentId == y.segmentId;
        };
        for (const auto &bm : oldBookmarks)
            if (std::none_of(bookmarks.begin(), bookmarks.end(), [&](const auto &n) { return samePlace(bm, n); }))
                touchBookmark(bm);
        for (const auto &bm : bookmarks)
            if (std::none_of(oldBookmarks.begin(), oldBookmarks.end(), [&](const auto &o) { return samePlace(bm, o); }))
                touchBookmark(bm);
        m_model.invalidateRows(rows.values());
        emit selectionChanged(); // the bookmark button's label may have changed
        emit annotationsReloaded();
    } catch (...) {
        // The text keeps what it showed; the next change reloads again.
    }
}

// --- position ------------------------------------------------------------------------------

void SermonReaderState::setRestoreDone(bool on)
{
    assignNotify(this, m_restoreDone, on, &SermonReaderState::restoreDoneChanged);
}

int SermonReaderState::restoreStep(bool listHasPosition)
{
    if (!m_pendingJumpBlock) {
        // While a jump is unfinished or the settle timer runs, the timer ends the restore;
        // otherwise nothing is under way and it is over now.
        if (m_jumpTargetRow < 0 && !m_restoreTimer.isActive())
            setRestoreDone(true);
        return -1;
    }
    if (!listHasPosition) {
        // The list gets seven further tries with -2; the eighth ask without a position gives the
        // jump up, so that saving is not held off for good.
        if (++m_jumpRetries >= 8) {
            m_pendingJumpBlock.reset();
            setRestoreDone(true);
            return -1;
        }
        return -2;
    }
    const qint64 block = *m_pendingJumpBlock;
    // Taken once, so a later ask does not start the same jump again.
    m_pendingJumpBlock.reset();
    m_estimatePasses = 0;
    m_jumpTargetRow = m_text.rowOfBlock(block);
    // A stored block may be absent from this text. The restore then ends without a jump, but still
    // through the settle time.
    if (m_jumpTargetRow < 0) {
        finishRestore();
        return -1;
    }
    ++m_estimatePasses;
    return m_jumpTargetRow;
}

bool SermonReaderState::restoreJumped(bool reached)
{
    // The count is 1 after the first jump, so at most 11 more are granted, 12 in all. A list that
    // cannot reach its target therefore still ends the restore.
    if (!reached && m_jumpTargetRow >= 0 && m_estimatePasses < 12) {
        ++m_estimatePasses;
        return true;
    }
    finishRestore();
    return false;
}

void SermonReaderState::finishRestore()
{
    m_jumpTargetRow = -1;
    m_restoreTimer.start();
    emit restoreLanded();
}

void SermonReaderState::scrolled(int topRow, bool nearStart)
{
    setTop(topRow, nearStart);
    // Restarts the 500 ms, so the save waits for a pause. setTop leaves the timer alone, which
    // lets the list answer topWanted without asking for another save.
    m_saveTimer.start();
}

void SermonReaderState::setTop(int topRow, bool nearStart)
{
    m_topRow = topRow;
    m_nearStart = nearStart;
    m_hasTop = true;
}

int SermonReaderState::topBlock() const
{
    // Before the first report nothing is known about the position, and -1 keeps callers from
    // storing a guess. Without a qualifying row, a list near its start counts as being at the
    // first block.
    if (!m_hasTop)
        return -1;
    if (m_topRow >= 0)
        return m_model.blockNumberAt(m_topRow);
    if (m_nearStart && !m_text.blocks().isEmpty())
        return int(m_text.blocks().first().blockNumber);
    return -1;
}

QCoro::Task<> SermonReaderState::saveProgressAsync()
{
    const Ticket self = Ticket::whileAlive(this);
    if (!m_restoreDone)
        co_return;
    // A directly connected list calls setTop within this emit, so topBlock on the next line reads
    // the fresh row.
    emit topWanted();
    const int block = topBlock();
    if (block < 0)
        co_return;
    m_lastSavedBlock = block;
    // After a failure the next pause in scrolling tries again.
    auto saving = self.run(AnnotationDao::upsertSermonHistory(m_lang, m_dateCode, qint64(block)));
    const StaleResult<void> saved = co_await saving;
    // Announced only after the store has confirmed the write, and not when the object has gone
    // meanwhile.
    if (saved && saved->ok())
        emit historySaved(block);
}

} // namespace orv
