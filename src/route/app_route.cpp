/*
 * Builds the table that ties each path pattern to a QML page, a transition and, where needed, a
 * function making page properties. fade() and plain() fix the transition, and param() covers the
 * pages that take a single path parameter. AppRouter passes the table and the not-found page to
 * its base class when instance() first runs; create() hands QML that same object, so C++ and QML
 * share one router.
 */
#include "route/app_route.h"

#include "common/app_version.h"
#include "common/item_keys.h"
#include "route/app_pages.h"

#include <QQmlEngine>

namespace orv {

namespace {

// args turns the matched path parameters into page properties and stays empty for pages that need
// none.
RouteDef fade(QString pattern, QString name, QString page, std::function<QVariantMap(const RouteParams &)> args = {})
{
    return RouteDef{std::move(pattern), std::move(name), std::move(page), PageTransition::Fade, std::move(args)};
}

RouteDef plain(QString pattern, QString name, QString page, std::function<QVariantMap(const RouteParams &)> args = {})
{
    return RouteDef{std::move(pattern), std::move(name), std::move(page), PageTransition::Plain, std::move(args)};
}

// One page property from one path parameter.
std::function<QVariantMap(const RouteParams &)> param(QString property, QString parameter)
{
    // Captured by value, since the returned function outlives this call. For "/year/:yearId" with
    // yearId 1965 it yields the property year holding 1965.
    return [property, parameter](const RouteParams &p) { return QVariantMap{{property, p.value(parameter)}}; };
}

} // namespace

RouteTable appRouteTable()
{
    // Each prefix ends in a slash, so a page path is the prefix plus the file name.
    const QString msg = QStringLiteral("src/features/message/");
    const QString hymn = QStringLiteral("src/features/hymn/");
    const QString set = QStringLiteral("src/view/settings/");
    const QString ai = QStringLiteral("src/features/ai_chat/pages/");
    // Each entry gives pattern, name and page in that order. The name cannot be derived from the
    // pattern: "/ai-chat" is named "ai_chat", and "/" and "/play-hymn" have an empty name.
    return RouteTable(
        {
            plain("/", {}, "src/view/home/HomePage.qml"),
            fade("/play-message", "play-message", "src/view/play/message/PlayMessage.qml"),
            fade("/year/:yearId", "year", msg + "MessageListYearDetail.qml", param("year", "yearId")),
            fade("/MessageCollect", "MessageCollect", msg + "MessageCollect.qml"),
            fade(
                "/PlayListAdd/:num/:cat", "PlayListAdd", msg + "MessagePlaylistAdd.qml",
                [](const RouteParams &p) {
        return QVariantMap{{ItemKey::number, p.value("num")}, {ItemKey::category, p.value("cat")}};
                }),
            fade("/PlayList", "PlayList", msg + "MessagePlaylist.qml"),
            fade("/PlaylistDetail/:name", "PlaylistDetail", msg + "MessagePlaylistDetail.qml", param("name", "name")),
            fade("/listenedTransfer", "listenedTransfer", set + "ListenedTransfer.qml"),
            fade("/listened", "listened", set + "Listened.qml"),
            fade("/appSetting", "appSetting", set + "AppSetting.qml"),
            fade("/themeModeSetting", "themeModeSetting", set + "ThemeModelSetting.qml"),
            fade("/languageSetting", "languageSetting", set + "LanguageSetting.qml"),
            fade(
                "/version", "version", set + "Version.qml",
                [](const RouteParams &) {
        // appVersion() is read when this function runs, not when the table is built.
        return QVariantMap{{"version", appVersion()}};
                }),
        fade("/sourceSelection", "sourceSelection", set + "SourceSelection.qml"),
        fade("/aboutApp", "aboutApp", set + "AboutApp.qml"),
        fade("/audiobook", "audiobook", set + "AudioBookSetting.qml"),
        fade("/cache", "cache", set + "CacheSetting.qml"), fade("/Hymn", "Hymn", hymn + "HymnView.qml"),
        fade("/play-hymn", {}, "src/view/play/hymn/PlayHymn.qml"),
        fade("/hymnAlbumDetail/:albumId", "hymnAlbumDetail", hymn + "HymnAlbumDetail.qml", param("album", "albumId")),
        fade("/playbackHistory", "playbackHistory", msg + "MessagePlayHistory.qml"),
        fade("/dataSync", "dataSync", set + "DataSync.qml"), fade("/ai-chat", "ai_chat", ai + "ChatPage.qml"),
        fade("/ai-login", "ai-login", ai + "AiLoginPage.qml"),
        plain(
            "/hymnDetailPage", "hymnDetailPage", hymn + "HymnDetailPage.qml",
            [](const RouteParams &) {
        return QVariantMap{{"item", QVariantMap{{ItemKey::title, QStringLiteral("uio")}}}};
            }),
        plain("/biblePage", "biblePage", "src/features/bible/BiblePage.qml"),
        plain("/fullscreenMessageLrc", "fullscreenMessageLrc", "src/view/play/message/PlayMessageLyricFullscreen.qml"),
        plain("/fullscreenHymnLrc", "fullscreenHymnLrc", "src/view/play/hymn/PlayHymnLyricFullscreen.qml"),
        plain("/fullscreenBibleLrc", "fullscreenBibleLrc", "src/features/bible/BibleLyricFullscreen.qml"),
        });
}

AppRouter::AppRouter() : Router(appRouteTable(), AppPages::notFound()) {}

AppRouter &AppRouter::instance()
{
    // Held by pointer, so no static destructor deletes the router at exit.
    static AppRouter *router = new AppRouter; // lives for the whole run
    return *router;
}

AppRouter *AppRouter::create(QQmlEngine *, QJSEngine *)
{
    // The QML engine would otherwise own the object a singleton factory returns and delete it with
    // itself, leaving instance() with a dangling reference.
    QQmlEngine::setObjectOwnership(&instance(), QQmlEngine::CppOwnership);
    return &instance();
}

} // namespace orv
