#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>

namespace orv {

// How a page enters and leaves: the toolkit's default page transition, or a 300 ms fade.
enum class PageTransition { Plain, Fade };

using RouteParams = QHash<QString, QString>;

struct RouteDef
{
    QString pattern; // "/year/:yearId"; a segment starting with ':' is a parameter
    QString name; // registered only; nothing navigates by name
    QString page; // the page's QML file inside the module, "src/view/home/HomePage.qml"
    PageTransition transition = PageTransition::Fade;
    // Turns the decoded parameters into the page's properties; none when empty.
    std::function<QVariantMap(const RouteParams &)> arguments;
};

struct RouteMatch
{
    int index = -1; // position in the table, -1 when nothing matched
    RouteParams params;
    bool found() const { return index >= 0; }
};

// Percent-encodes one path segment, so a value with "/", "?", "#" or "%" stays one segment and
// comes back unchanged after matching.
QString encodePathSegment(const QString &value);
QString decodePathSegment(const QString &segment);
// Fills a pattern's parameters from values (by parameter name), each encoded as one segment.
QString buildLocation(const QString &pattern, const QVariantMap &values);

// An ordered table of path patterns. Literal segments match case-sensitively, a parameter takes
// exactly one non-empty segment, the whole path must match, the first matching row wins.
class RouteTable
{
public:
    RouteTable() = default;
    explicit RouteTable(QList<RouteDef> routes);

    RouteMatch match(const QString &location) const;
    const QList<RouteDef> &routes() const { return m_routes; }
    // The path part of a location ("" counts as "/"; a query or fragment is not part of it).
    static QString pathOf(const QString &location);

private:
    QList<RouteDef> m_routes;
    QList<QStringList> m_segments;
};

} // namespace orv
