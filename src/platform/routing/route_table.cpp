/*
 * Builds locations from patterns and values, and matches locations back to a row and its
 * parameters. A location is split at "/" while still encoded and decoded only segment by segment,
 * so an escaped slash cannot change the segment count. The table splits its patterns once, at
 * construction, and matching walks those lists in row order.
 */
#include "platform/routing/route_table.h"

#include <QUrl>

namespace orv {

QString encodePathSegment(const QString &value)
{
    // Everything but the unreserved characters is escaped; "%" itself becomes "%25", so
    // decoding gives back exactly the value.
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

QString decodePathSegment(const QString &segment)
{
    return QUrl::fromPercentEncoding(segment.toUtf8());
}

QString buildLocation(const QString &pattern, const QVariantMap &values)
{
    const QStringList parts = pattern.split(QLatin1Char('/'));
    QStringList out;
    out.reserve(parts.size());
    for (const QString &p : parts) {
        // For "/year/:yearId" with the value "a/b" this gives "/year/a%2Fb". A name absent from
        // values leaves an empty segment, which match refuses for a parameter.
        if (p.startsWith(QLatin1Char(':')))
            out << encodePathSegment(values.value(p.mid(1)).toString());
        else
            out << p;
    }
    return out.join(QLatin1Char('/'));
}

RouteTable::RouteTable(QList<RouteDef> routes) : m_routes(std::move(routes))
{
    // Row i here belongs to row i of m_routes; match returns that index.
    for (const RouteDef &r : m_routes)
        m_segments << RouteTable::pathOf(r.pattern).split(QLatin1Char('/'));
}

QString RouteTable::pathOf(const QString &location)
{
    // The earlier of the two marks ends the path: "/a#b?c" is cut at 4, then at 2, leaving "/a".
    qsizetype end = location.size();
    for (QChar c : {QLatin1Char('?'), QLatin1Char('#')}) {
        const qsizetype i = location.indexOf(c);
        if (i >= 0 && i < end)
            end = i;
    }
    QString path = location.left(end);
    if (path.isEmpty())
        path = QStringLiteral("/");
    return path;
}

RouteMatch RouteTable::match(const QString &location) const
{
    // A trailing slash counts: "/a/" has three parts and does not match "/a", which has two.
    const QStringList segs = pathOf(location).split(QLatin1Char('/'));
    for (int i = 0; i < m_segments.size(); ++i) {
        const QStringList &pat = m_segments[i];
        if (pat.size() != segs.size())
            continue;
        RouteParams params;
        bool ok = true;
        for (int k = 0; k < pat.size() && ok; ++k) {
            const QString &p = pat[k];
            if (p.startsWith(QLatin1Char(':'))) {
                if (segs[k].isEmpty())
                    ok = false;
                else
                    params.insert(p.mid(1), decodePathSegment(segs[k]));
            } else {
                ok = (p == segs[k]);
            }
        }
        if (ok)
            return RouteMatch{i, params};
    }
    return {};
}

} // namespace orv
