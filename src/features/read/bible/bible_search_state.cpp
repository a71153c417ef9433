/*
 * Searches the verses of one version within one scope. start stores both and gives m_tab a runner
 * that opens the database, binds the query as a LIKE pattern and collects the rows into hits.
 * view() reduces the controller's error, query, loading flag and result count to one state, and
 * bodyText words that state. The cache slot is shared by all instances, with a key made of version
 * and scope to tell their results apart.
 */
#include "features/read/bible/bible_search_state.h"

#include "common/service_locator.h"
#include "features/bible/services/bible_db_service.h"
#include "features/read/widgets/highlight_spans.h"
#include "platform/views/notify.h"
#include "platform/sql/sql_cursor.h"

#include <charconv>

namespace orv {

namespace {

void appendNumber(QString &to, int n)
{
    // A 32-bit int needs at most 11 characters with its sign, so the conversion always fits and
    // its error code needs no check. No terminator is written; the length comes from the returned
    // end pointer.
    char digits[16];
    const auto done = std::to_chars(digits, digits + sizeof digits, n);
    to.append(QLatin1StringView(digits, done.ptr - digits));
}

} // namespace

QString BibleSearchHit::reference() const
{
    // Built in place, one allocation: every hit of a search carries one.
    QString out;
    // 24 covers the space, the colon and two numbers of up to 11 characters each, so the appends
    // below need no regrowth.
    out.reserve(bookName.size() + 24);
    out.append(bookName);
    out.append(QLatin1Char(' '));
    appendNumber(out, chapter);
    out.append(QLatin1Char(':'));
    appendNumber(out, verse);
    return out;
}

// ---- tab

BibleSearchState::BibleSearchState(QObject *parent) : QObject(parent)
{
    // view() depends on all four of these, so a change in any one of them must make the page read
    // it again.
    for (auto changed : {&SearchTabController::queryChanged, &SearchTabController::resultsChanged,
                         &SearchTabController::loadingChanged, &SearchTabController::errorTextChanged})
        connect(&m_tab, changed, this, &BibleSearchState::viewChanged);
}

SearchCacheSlot &BibleSearchState::cache()
{
    static SearchCacheSlot slot;
    return slot;
}

QString BibleSearchState::cacheKey(const QString &version, const QString &scope)
{
    return version + QLatin1Char('|') + scope;
}

QList<BibleSearchHit> BibleSearchState::hits() const
{
    return m_tab.hits().as<BibleSearchHit>();
}

QString BibleSearchState::pageTitle(const QString &version)
{
    return QString::fromUtf8("圣经搜索 · ") + version.toUpper();
}

// Any scope other than "ot" and "nt" means the whole Bible, here as in statement.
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

QString BibleSearchState::countText() const
{
    return QString::fromUtf8("共 %1 条结果").arg(m_tab.resultCount());
}

BibleSearchState::View BibleSearchState::view() const
{
    // The order decides: an error outranks everything, an empty query shows the prompt even while
    // loading, and Empty is reached only when a real query has finished without hits.
    if (m_tab.hasError())
        return View::Failed;
    if (m_tab.query().isEmpty())
        return View::Prompt;
    if (m_tab.loading())
        return View::Searching;
    return m_tab.resultCount() == 0 ? View::Empty : View::Hits;
}

QString BibleSearchState::bodyText() const
{
    switch (view()) {
    case View::Failed: return QString::fromUtf8("搜索失败：") + m_tab.errorText();
    case View::Prompt:
        if (m_scope == QLatin1String("all"))
            return QString::fromUtf8("输入关键词，搜索整本圣经经文");
        return QString::fromUtf8("输入关键词，搜索") + tabLabel(m_scope) + QString::fromUtf8("经文");
    case View::Empty: return QString::fromUtf8("未找到相关经文");
    default: return {};
    }
}

void BibleSearchState::start(const QString &version, const QString &scope)
{
    assignNotify(this, m_version, version.isEmpty() ? QStringLiteral("ckjv") : version,
                 &BibleSearchState::versionChanged);
    assignNotify(this, m_scope, scope, &BibleSearchState::scopeChanged);
    // Each tab reads its own version's connection, whatever version another screen switched to.
    m_tab.setRunner([version = m_version, scope = m_scope](QString query) -> QCoro::Task<SearchHitList> {
        auto open = getIt().get<BibleDbService>().database(version);
        auto db = co_await open;
        // The worker steps the statement straight into the hits, so the GUI thread only takes the
        // finished list; a card makes its reference when it is drawn.
        auto rows = db->run([sql = statement(scope), args = QVariantList{likePattern(query)}](SqlConnection &c) {
            QList<BibleSearchHit> out;
            out.reserve(kLimit);
            QByteArray bookBytes;
            QString book;
            // The columns as the statement names them: book_name, chapter, verse, verse_text.
            queryEach(c, sql, args, [&](const SqlCursor &r) {
                // Hits come book by book: one text per book, shared by its rows.
                if (!r.isText(0)) {
                    // A name not stored as text is converted for its own row. Clearing the
                    // remembered bytes keeps a later text name from matching an older one.
                    book = r.text(0);
                    bookBytes.clear();
                } else if (r.bytes(0) != bookBytes || book.isNull()) {
                    // Comparing raw bytes avoids decoding a repeated name: 100 hits from two
                    // successive books build two texts. The bytes are copied because SQLite's
                    // column data lasts only until the next step.
                    bookBytes = r.bytes(0).toByteArray();
                    book = r.text(0);
                }
                out.append(BibleSearchHit{book, int(r.integer(1)), int(r.integer(2)), r.text(3)});
            });
            return SearchHitList(std::move(out));
        });
        co_return co_await rows;
    });
    // The key uses the members assigned above, after the "ckjv" fallback, so an empty version
    // shares its entry with "ckjv".
    m_tab.setCacheSlot(&cache(), cacheKey(m_version, m_scope));
    emit viewChanged();
}

QString BibleSearchState::likePattern(const QString &text)
{
    QString escaped = text;
    // The backslash must be doubled first, or those added for % and _ would be doubled as well.
    // For 50%_a the result is %50\%\_a%, which finds the typed characters literally.
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    escaped.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    escaped.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

QString BibleSearchState::statement(const QString &scope)
{
    // The join supplies the book number, which both limits the scope and sorts the hits; 39 falls
    // under "ot" and 40 under "nt", the same border the reference picker uses. Only fixed text is
    // put into the SQL, while the pattern is bound to the question mark. ESCAPE must name the
    // character likePattern uses.
    if (scope == QLatin1String("ot") || scope == QLatin1String("nt"))
        return QStringLiteral("SELECT v.book_name, v.chapter, v.verse, v.verse_text FROM bible_verses v "
                              "INNER JOIN bible_books b ON v.book_name = b.book_name "
                              "WHERE v.verse_text LIKE ? ESCAPE '\\' AND b.book_number %1 "
                              "ORDER BY b.book_number ASC, v.chapter ASC, v.verse ASC LIMIT 100")
            .arg(scope == QLatin1String("ot") ? QStringLiteral("<= 39") : QStringLiteral("> 39"));
    return QStringLiteral("SELECT book_name, chapter, verse, verse_text FROM bible_verses "
                          "WHERE verse_text LIKE ? ESCAPE '\\' ORDER BY id ASC LIMIT 100");
}

QList<std::pair<QString, bool>> BibleSearchState::highlightRuns(const QString &text, const QString &query)
{
    QList<std::pair<QString, bool>> runs;
    // Gives the spans in order as plain pairs of text and mark, where markedHtml gives the same
    // inputs' marking as rich text.
    for (const HighlightSpan &span : HighlightSpans::_highlightSpans(text, query))
        runs.append({span.text, span.highlighted});
    return runs;
}

QString BibleSearchState::markedHtml(const QString &text, const QString &query)
{
    return HighlightSpans::richText(text, query);
}

} // namespace orv
