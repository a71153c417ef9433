#pragma once

#include <QString>

// The keys of the text-keyed playback item that every list, the history, favourites, playlists,
// the restore and the audio Bible hand to the playback service, and of the media item's extras.
// The same names are the catalog row's columns.
namespace orv::ItemKey {

inline const QString id = QStringLiteral("id");
inline const QString category = QStringLiteral("category");
inline const QString number = QStringLiteral("number");
inline const QString title = QStringLiteral("title");
inline const QString artist = QStringLiteral("artist");
inline const QString album = QStringLiteral("album");
inline const QString license = QStringLiteral("license");
inline const QString artUri = QStringLiteral("artUri");
inline const QString url = QStringLiteral("url");
inline const QString hymnPic = QStringLiteral("hymnPic");
inline const QString lyric1 = QStringLiteral("lyric1");
inline const QString lyric2 = QStringLiteral("lyric2");
inline const QString playlist = QStringLiteral("playlist");
inline const QString book = QStringLiteral("book");
inline const QString duration = QStringLiteral("duration");
inline const QString extras = QStringLiteral("extras");

} // namespace orv::ItemKey
