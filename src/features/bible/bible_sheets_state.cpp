/*
 * Holds the state behind two sheets: one picks a book and chapter, the other edits version, font
 * size and audio and can fetch the version's database again. Both announce changes through one
 * signal, changed, and report results through a second, selected or optionsChanged. Work that
 * waits runs as a detached coroutine, which tests a QPointer before it touches members again. A
 * changed option is stored in the member, announced, and then saved by saveAndNotify; the font
 * size preview skips the saving.
 */
#include "features/bible/bible_sheets_state.h"

#include <QPointer>

#include <cmath>

#include "audio_helpers/page_manager.h"
#include "common/service_locator.h"
#include "features/bible/bible_page_state.h"
#include "features/bible/services/bible_db_service.h"
#include "generated/l10n.h"
#include "platform/preferences.h"
#include "platform/run_detached.h"

namespace orv {

// ---- picker -------------------------------------------------------------------------------

BiblePickerSheetState::BiblePickerSheetState(QObject *parent) : QObject(parent) {}

// No stored count gives 50; a stored 0 or a negative count becomes 1.
int BiblePickerSheetState::chaptersOf(const SqlRow &book)
{
    const QVariant total = book.value(QStringLiteral("total_chapters"));
    return total.isNull() ? kDefaultChapters : std::max(1, total.toInt());
}

// Built anew from m_books on each read. The order is that of the rows, which getBooks sorts by
// book number.
QStringList BiblePickerSheetState::oldTestamentBooks() const
{
    QStringList out;
    for (const SqlRow &b : m_books)
        if (b.value(QStringLiteral("book_number")).toLongLong() < 40) // a null number counts as 0
            out << b.value(QStringLiteral("book_name")).toString();
    return out;
}

// The exact complement of the list above, so a row lands in one of the two and not in both; a null
// number, read as 0, is left out here.
QStringList BiblePickerSheetState::newTestamentBooks() const
{
    QStringList out;
    for (const SqlRow &b : m_books)
        if (b.value(QStringLiteral("book_number")).toLongLong() > 39)
            out << b.value(QStringLiteral("book_name")).toString();
    return out;
}

void BiblePickerSheetState::open(const QString &version, const QString &currentBook,
                                 int currentChapter)
{
    runDetachedTask("bible picker", openAsync(version, currentBook, currentChapter));
}

QCoro::Task<> BiblePickerSheetState::openAsync(QString version, QString currentBook,
                                               int currentChapter)
{
    // The sheet can be destroyed while the read waits; this pointer then turns null, where a bare
    // this would dangle.
    QPointer<BiblePickerSheetState> self(this);
    m_selectedBook = currentBook;
    m_selectedChapter = currentChapter;
    m_loading = true;
    emit changed();
    // Declared outside the try, so a failed read leaves it empty and the code below still runs and
    // ends the loading state.
    SqlRows books;
    try {
        auto t = getIt().get<BibleDbService>().getBooks(version);
        books = co_await t;
    } catch (...) {
        // No database: the sheet says there is no data.
    }
    if (!self)
        co_return;
    const SqlRow *row = nullptr;
    for (const SqlRow &b : books) {
        if (b.value(QStringLiteral("book_name")).toString() == m_selectedBook) {
            row = &b;
            break;
        }
    }
    // A name this version does not hold gives way to its first book.
    if (!row && !books.isEmpty())
        row = &books.first();
    if (row) {
        // Chapter 30 in a book of 28 becomes 1; chapter 28 is kept.
        if (chaptersOf(*row) < m_selectedChapter)
            m_selectedChapter = 1;
        m_selectedBook = row->value(QStringLiteral("book_name")).toString();
        m_totalChapters = chaptersOf(*row);
    }
    m_books = books;
    m_loading = false;
    // One signal after all members are set, so the bindings see the book, the total and the lists
    // together.
    emit changed();
}

void BiblePickerSheetState::selectBook(const QString &name)
{
    for (const SqlRow &b : m_books) {
        if (b.value(QStringLiteral("book_name")).toString() != name)
            continue;
        // The total is set first because the chapter is measured against it: chapter 3 stays in a
        // book of 5 and becomes 1 in a book of 2.
        m_totalChapters = chaptersOf(b);
        if (m_selectedChapter > m_totalChapters)
            m_selectedChapter = 1;
        m_selectedBook = name;
        emit changed();
        return;
    }
}

void BiblePickerSheetState::selectChapter(int chapter)
{
    // Without a chosen book there is nothing to report, and chapters count from 1.
    if (m_selectedBook.isEmpty() || chapter < 1)
        return;
    m_selectedChapter = chapter;
    emit changed();
    emit selected(m_selectedBook, chapter);
    emit closeRequested();
}

// ---- options ------------------------------------------------------------------------------

BibleOptionsSheetState::BibleOptionsSheetState(QObject *parent) : QObject(parent)
{
    auto &service = getIt().get<BibleDbService>();
    // The signal carries the version it concerns, so the handler lets through only the one shown
    // here, and only while this sheet follows a download. Passing this as the context ends the
    // connection together with the sheet.
    connect(&service, &BibleDbService::downloadProgressChanged, this,
            [this](const QString &v, double p) {
                if (m_downloading && v == m_version)
                    showProgress(p);
            });
}

QVariantList BibleOptionsSheetState::versions() const
{
    return {QVariantMap{{"key", "ckjv"}, {"name", "CKJV"}},
            QVariantMap{{"key", "kjv"}, {"name", "KJV"}}};
}

QString BibleOptionsSheetState::selectedVersionName() const
{
    // Anything but kjv is named CKJV, in line with defaultFileName in the database service, which
    // falls back the same way.
    return m_version == QStringLiteral("kjv") ? QStringLiteral("KJV") : QStringLiteral("CKJV");
}

double BibleOptionsSheetState::minFontSize() const { return BiblePageState::kMinFontSize; }
double BibleOptionsSheetState::maxFontSize() const { return BiblePageState::kMaxFontSize; }

void BibleOptionsSheetState::open(const QString &version, double fontSize, bool audioEnabled)
{
    // Takes over the page's values without saving them; an empty version becomes ckjv and the size
    // passes through the page's own clamp.
    m_version = version.isEmpty() ? QStringLiteral("ckjv") : version;
    m_fontSize = BiblePageState::clampFontSize(fontSize);
    m_audioEnabled = audioEnabled;
    emit changed();
    // A download of this version already runs (started earlier or by the start-up check):
    // show it and report its end like our own.
    if (getIt().get<BibleDbService>().isDownloading(m_version))
        redownload();
}

// Stores before it reports, so a listener that reads the preferences finds the new values. The
// closing false says that the database itself was not replaced; redownloadAsync sends true there.
void BibleOptionsSheetState::saveAndNotify()
{
    Preferences &prefs = Preferences::instance();
    prefs.setString(QStringLiteral("bibleVersion"), m_version);
    prefs.setDouble(QStringLiteral("bibleFontSize"), m_fontSize);
    prefs.setBool(QStringLiteral("bibleAudioEnabled"), m_audioEnabled);
    emit optionsChanged(m_version, m_fontSize, m_audioEnabled, false);
}

void BibleOptionsSheetState::chooseVersion(const QString &version)
{
    m_version = version;
    emit changed();
    saveAndNotify();
}

void BibleOptionsSheetState::previewFontSize(double size)
{
    // Rounding comes before the comparison, so a drag from 18.1 to 18.4 stays at 18 and sends
    // nothing.
    const double s = BiblePageState::clampFontSize(std::round(size));
    if (s == m_fontSize)
        return;
    m_fontSize = s;
    emit changed();
}

void BibleOptionsSheetState::commitFontSize(double size)
{
    // Has no test for an equal size: the preview may have set this very value already, and it
    // still has to be saved.
    m_fontSize = BiblePageState::clampFontSize(std::round(size));
    emit changed();
    saveAndNotify();
}

void BibleOptionsSheetState::setAudio(bool enabled)
{
    m_audioEnabled = enabled;
    emit changed();
    saveAndNotify();
}

void BibleOptionsSheetState::showProgress(double p)
{
    // The fraction is held to 0..1 before it becomes a percentage: 0.256 shows 26% and 1.2 shows
    // 100%.
    m_status = S::of().downloading() + QString::number(qRound(std::clamp(p, 0.0, 1.0) * 100))
               + QStringLiteral("%");
    emit changed();
}

void BibleOptionsSheetState::redownload()
{
    // A second request, or an open during a run, leaves the run in progress alone.
    if (m_downloading)
        return;
    runDetachedTask("bible redownload", redownloadAsync());
}

QCoro::Task<> BibleOptionsSheetState::redownloadAsync()
{
    QPointer<BibleOptionsSheetState> self(this);
    // Set before the first wait, so the guard in redownload and the progress handler see the run
    // from its start.
    m_downloading = true;
    m_status = S::of().preparingDownload();
    emit changed();
    // A copy, since the member can change, or vanish with the sheet, while the coroutine waits.
    const QString version = m_version;
    auto &service = getIt().get<BibleDbService>();
    // Keeps the error past the try, so success and failure both go through the test for a living
    // sheet below.
    std::exception_ptr failed;
    try {
        auto &pm = getIt().get<PageManager>();
        if (pm.currentSong().value(QStringLiteral("category")).toString() == QStringLiteral("bible")) {
            auto stop = pm.stop();
            co_await stop;
        }
        // Shows how far a running download has come without waiting for its next step; a negative
        // value means there is nothing to show.
        const double running = service.downloadProgress(version);
        if (self && running >= 0)
            showProgress(running);
        auto t = service.redownload(version);
        co_await t;
    } catch (...) {
        failed = std::current_exception();
    }
    if (!self)
        co_return;
    m_downloading = false;
    if (failed) {
        // Stays empty for an exception that is no std::exception; the status is then the bare
        // failure text.
        QString why;
        try {
            std::rethrow_exception(failed);
        } catch (const std::exception &e) {
            why = QString::fromUtf8(e.what());
        } catch (...) {
        }
        m_status = S::of().downloadFailed() + why;
        emit changed();
        co_return;
    }
    m_status = S::of().downloadComplete();
    emit changed();
    // The closing true tells the listener that the database is new, even if the three options are
    // as before.
    emit optionsChanged(m_version, m_fontSize, m_audioEnabled, true);
}

} // namespace orv
