#include "features/read/bible/bible_search_state.h"

#include <QPointer>

#include "common/service_locator.h"
#include "features/bible/services/bible_db_service.h"
#include "features/read/widgets/highlight_spans.h"
#include "platform/notify.h"
#include "platform/run_detached.h"

namespace orv {

BibleSearchHit BibleSearchHit::fromRow(const QVariantMap &row)
{
    return BibleSearchHit{row.value(QStringLiteral("book_name")).toString(),
                          row.value(QStringLiteral("chapter")).toInt(),
                          row.value(QStringLiteral("verse")).toInt(),
                          row.value(QStringLiteral("verse_text")).toString()};
}

QString BibleSearchHit::reference() const
{
    return QStringLiteral("%1 %2:%3").arg(bookName).arg(chapter).arg(verse);
}

// ---- hits

QHash<int, QByteArray> BibleSearchHitModel::roleNames() const
{
    return {{BookNameRole, "bookName"}, {ChapterRole, "chapter"},     {VerseRole, "verse"},
            {VerseTextRole, "verseText"}, {ReferenceRole, "reference"}, {RichTextRole, "richText"}};
}

QVariant BibleSearchHitModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_hits.size())
        return {};
    const BibleSearchHit &h = m_hits.at(index.row());
    switch (role) {
    case BookNameRole:
        return h.bookName;
    case ChapterRole:
        return h.chapter;
    case VerseRole:
        return h.verse;
    case VerseTextRole:
        return h.verseText;
    case ReferenceRole:
        return h.reference();
    case RichTextRole:
        return BibleSearchState::markedHtml(h.verseText, m_query);
    default:
        return {};
    }
}

void BibleSearchHitModel::setHits(const QList<BibleSearchHit> &hits, const QString &query)
{
    const int before = rowCount();
    beginResetModel();
    m_hits = hits;
    m_query = query;
    endResetModel();
    if (rowCount() != before)
        emit countChanged();
}

// ---- tab

BibleSearchState::BibleSearchState(QObject *parent) : QObject(parent)
{
    m_debounce.setSingleShot(true);
    m_debounce.setTimerType(Qt::PreciseTimer);
    m_debounce.setInterval(kDebounceMs);
    connect(&m_debounce, &QTimer::timeout, this, [this] { runDetachedTask("bible search", search(m_pending)); });
}

BibleSearchState::Cache &BibleSearchState::cache()
{
    static Cache slot;
    return slot;
}

QString BibleSearchState::pageTitle(const QString &version)
{
    return QString::fromUtf8("圣经搜索 · ") + version.toUpper();
}

QString BibleSearchState::tabLabel(const QString &scope)
{
    if (scope == QLatin1String("ot"))
        return QString::fromUtf8("旧约");
    if (scope == QLatin1String("nt"))
        return QString::fromUtf8("新约");
    return QString::fromUtf8("整本圣经");
}

QString BibleSearchState::hint() const
{
    return QString::fromUtf8("搜索") + tabLabel(m_scope) + QString::fromUtf8("经文…");
}

bool BibleSearchState::showCount() const
{
    return !m_query.isEmpty() && !m_loading && m_errorText.isEmpty();
}

QString BibleSearchState::countText() const
{
    return QString::fromUtf8("共 %1 条结果").arg(m_results.rowCount());
}

BibleSearchState::View BibleSearchState::view() const
{
    if (!m_errorText.isEmpty())
        return View::Failed;
    if (m_query.isEmpty())
        return View::Prompt;
    if (m_loading)
        return View::Searching;
    return m_results.rowCount() == 0 ? View::Empty : View::Hits;
}

QString BibleSearchState::bodyText() const
{
    switch (view()) {
    case View::Failed:
        return QString::fromUtf8("搜索失败：") + m_errorText;
    case View::Prompt:
        if (m_scope == QLatin1String("all"))
            return QString::fromUtf8("输入关键词，搜索整本圣经经文");
        return QString::fromUtf8("输入关键词，搜索") + tabLabel(m_scope) + QString::fromUtf8("经文");
    case View::Empty:
        return QString::fromUtf8("未找到相关经文");
    default:
        return {};
    }
}

void BibleSearchState::setLoading(bool on)
{
    if (assignNotify(this, m_loading, on, &BibleSearchState::loadingChanged))
        emit viewChanged();
}

void BibleSearchState::setError(const QString &error)
{
    if (assignNotify(this, m_errorText, error, &BibleSearchState::errorTextChanged))
        emit viewChanged();
}

void BibleSearchState::setQuery(const QString &query)
{
    if (assignNotify(this, m_query, query, &BibleSearchState::queryChanged))
        emit viewChanged();
}

void BibleSearchState::start(const QString &version, const QString &scope)
{
    assignNotify(this, m_version, version.isEmpty() ? QStringLiteral("ckjv") : version,
                 &BibleSearchState::versionChanged);
    assignNotify(this, m_scope, scope, &BibleSearchState::scopeChanged);
    const Cache &c = cache();
    if (c.version == m_version && c.scope == m_scope && !c.query.isEmpty()) {
        m_results.setHits(c.results, c.query);
        setQuery(c.query);
        assignNotify(this, m_restoredText, c.query, &BibleSearchState::restoredTextChanged);
        emit viewChanged();
    }
}

void BibleSearchState::textChanged(const QString &text)
{
    m_debounce.stop();
    const QString trimmed = text.trimmed();
    if (!trimmed.isEmpty()) {
        m_pending = trimmed;
        m_debounce.start();
        return;
    }
    ++m_ticket; // a search still running is dropped
    m_results.setHits({}, {});
    setQuery({});
    setLoading(false);
    setError({});
    emit viewChanged();
    saveCache();
}

QString BibleSearchState::likePattern(const QString &text)
{
    QString escaped = text;
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    escaped.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    escaped.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

QString BibleSearchState::statement(const QString &scope)
{
    if (scope == QLatin1String("ot") || scope == QLatin1String("nt"))
        return QStringLiteral("SELECT v.book_name, v.chapter, v.verse, v.verse_text FROM bible_verses v "
                              "INNER JOIN bible_books b ON v.book_name = b.book_name "
                              "WHERE v.verse_text LIKE ? ESCAPE '\\' AND b.book_number %1 "
                              "ORDER BY b.book_number ASC, v.chapter ASC, v.verse ASC LIMIT 100")
            .arg(scope == QLatin1String("ot") ? QStringLiteral("<= 39") : QStringLiteral("> 39"));
    return QStringLiteral("SELECT book_name, chapter, verse, verse_text FROM bible_verses "
                          "WHERE verse_text LIKE ? ESCAPE '\\' ORDER BY id ASC LIMIT 100");
}

QCoro::Task<> BibleSearchState::search(QString text)
{
    QPointer<BibleSearchState> self(this);
    const quint64 ticket = ++m_ticket;
    setLoading(true);
    setError({});
    QList<BibleSearchHit> hits;
    QString failure;
    try {
        auto open = getIt().get<BibleDbService>().database(m_version);
        auto db = co_await open;
        auto rows = db->query(statement(m_scope), {likePattern(text)});
        const SqlRows found = co_await rows;
        hits.reserve(found.size());
        for (const SqlRow &r : found)
            hits.append(BibleSearchHit::fromRow(r));
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    } catch (...) {
        failure = QStringLiteral("unknown failure");
    }
    if (!self || ticket != m_ticket)
        co_return; // overtaken or cleared: neither shown nor kept
    if (!failure.isEmpty()) {
        setLoading(false);
        setError(failure);
        emit searchFinished();
        co_return;
    }
    m_results.setHits(hits, text);
    setQuery(text);
    setLoading(false);
    emit viewChanged();
    saveCache();
    emit searchFinished();
}

void BibleSearchState::saveCache()
{
    Cache &c = cache();
    c.version = m_version;
    c.scope = m_scope;
    c.query = m_query;
    c.results = m_results.hits();
}

QList<std::pair<QString, bool>> BibleSearchState::highlightRuns(const QString &text, const QString &query)
{
    QList<std::pair<QString, bool>> runs;
    for (const HighlightSpan &span : HighlightSpans::_highlightSpans(text, query))
        runs.append({span.text, span.highlighted});
    return runs;
}

QString BibleSearchState::markedHtml(const QString &text, const QString &query)
{
    return HighlightSpans::richText(text, query);
}

} // namespace orv
