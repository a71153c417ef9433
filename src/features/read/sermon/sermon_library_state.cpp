/*
 * Loads the sermons of one language and flattens them into the entries a list shows. loadAsync()
 * fills m_all and m_recent; rebuild() derives m_entries from these and the query, so a new query
 * filters in memory without another read. setLang() alone loads nothing; start() or reload() has
 * to follow it.
 */
#include "features/read/sermon/sermon_library_state.h"

#include "common/service_locator.h"
#include "features/read/data/annotation_dao.h"
#include "features/read/data/sermon_db_service.h"
#include "widget/failure_text.h"
#include "platform/views/notify.h"

#include <QHash>
#include <QMap>

namespace orv {

void SermonLibraryState::setLang(const QString &v)
{
    assignNotify(this, m_lang, v == QLatin1String("en") ? QStringLiteral("en") : QStringLiteral("zh"),
                 &SermonLibraryState::langChanged);
}

void SermonLibraryState::setSearching(bool on)
{
    if (!assignNotify(this, m_searching, on, &SermonLibraryState::searchingChanged))
        return;
    // Leaving the search clears the query, and setQuery() then rebuilds the full list if there was
    // one.
    if (!on)
        setQuery(QString());
}

void SermonLibraryState::setQuery(const QString &q)
{
    if (assignNotify(this, m_query, q, &SermonLibraryState::queryChanged))
        rebuild();
}

bool SermonLibraryState::filtering() const
{
    return !trimReadWhiteSpace(m_query).isEmpty();
}

int SermonLibraryState::yearOf(const Sermon &s)
{
    // A sort date of "470412" gives 47 + 1900 = 1947. Fewer than two characters, or two that are
    // no number, give 0.
    const QString d = s.sortDate.isEmpty() ? s.dateCode : s.sortDate;
    if (d.size() < 2)
        return 0;
    bool ok = false;
    const int two = d.left(2).toInt(&ok);
    return ok ? two + 1900 : 0;
}

QList<Sermon> SermonLibraryState::_filter(const QList<Sermon> &all, const QString &query)
{
    const QString q = trimReadWhiteSpace(query).toLower();
    if (q.isEmpty())
        return all;
    QList<Sermon> out;
    for (const Sermon &s : all)
        if (s.dateCode.toLower().contains(q) || s.title.toLower().contains(q) || s.location.toLower().contains(q)
            || s.dateText.toLower().contains(q))
            out.append(s);
    return out;
}

void SermonLibraryState::reload()
{
    loadAsync(m_loads.next());
}

QCoro::Task<> SermonLibraryState::loadAsync(Ticket ticket)
{
    // empty() depends on m_loading but is announced by entriesChanged, so a change of the flag has
    // to raise that signal too.
    if (assignNotify(this, m_loading, true, &SermonLibraryState::loadingChanged))
        emit entriesChanged();
    assignNotify(this, m_errorText, QString(), &SermonLibraryState::errorTextChanged);
    try {
        SermonDbService &db = getIt().get<SermonDbService>();
        auto switched = db.switchLanguage(m_lang);
        co_await switched;
        auto listed = db.listSermons();
        QList<Sermon> all = co_await listed;
        auto recentRead = AnnotationDao::recentSermonDateCodes(m_lang);
        const QStringList codes = co_await recentRead;
        QList<Sermon> recent;
        if (!codes.isEmpty()) {
            auto foundRead = db.getSermonsByDateCodes(codes);
            const QList<Sermon> found = co_await foundRead;
            // The sermons are put back in the order of the history codes, whatever order the
            // lookup gave. A code without a sermon in this database is skipped.
            QHash<QString, Sermon> byCode;
            for (const Sermon &s : found)
                byCode.insert(s.dateCode, s);
            for (const QString &c : codes)
                if (byCode.contains(c))
                    recent.append(byCode.value(c));
        }
        if (!ticket)
            co_return;
        m_all = std::move(all);
        m_recent = std::move(recent);
    } catch (...) {
        if (!ticket)
            co_return;
        // m_all and m_recent keep what an earlier load gave, so rebuild() below still lists it
        // alongside the error.
        m_errorText = failureText(std::current_exception());
        emit errorTextChanged();
    }
    // The flag falls before rebuild(), whose entriesChanged makes readers evaluate empty() again.
    assignNotify(this, m_loading, false, &SermonLibraryState::loadingChanged);
    rebuild();
    emit loaded();
}

QVariantMap SermonLibraryState::tile(const Sermon &s, bool recent) const
{
    QStringList sub;
    if (!s.dateCode.isEmpty())
        sub << s.dateCode;
    if (!s.location.isEmpty())
        sub << s.location;
    return {{QStringLiteral("header"), false},
            {QStringLiteral("dateCode"), s.dateCode},
            {QStringLiteral("title"), s.title},
            {QStringLiteral("subtitle"), sub.join(QStringLiteral(" · "))},
            {QStringLiteral("recent"), recent}};
}

void SermonLibraryState::rebuild()
{
    QVariantList out;
    if (filtering()) {
        for (const Sermon &s : _filter(m_all, m_query))
            out.append(tile(s, false));
    } else {
        auto header = [](const QString &text) {
            return QVariantMap{{QStringLiteral("header"), true}, {QStringLiteral("text"), text}};
        };
        if (!m_recent.isEmpty()) {
            out.append(header(ReadingTexts::of(en()).recentlyRead()));
            for (const Sermon &s : m_recent)
                out.append(tile(s, true));
        }
        QMap<int, QList<Sermon>> byYear;
        for (const Sermon &s : m_all)
            byYear[yearOf(s)].append(s);
        // QMap iterates by ascending year, so walking back from end() puts the newest first and
        // sermons without a year (key 0) last. The step back precedes the access because end()
        // holds no element.
        for (auto it = byYear.end(); it != byYear.begin();) {
            --it;
            out.append(header(QString::number(it.key()) + ReadingTexts::of(en()).yearSuffix()));
            for (const Sermon &s : it.value())
                out.append(tile(s, false));
        }
    }
    m_entries = out;
    emit entriesChanged();
}

} // namespace orv
