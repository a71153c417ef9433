#pragma once

#include <QString>

namespace orv::folders {

// The user's documents folder (databases live here); created when missing.
QString documentsDir();
// The application's temporary folder (lyric cache files); created when missing.
QString temporaryDir();
// A sub-folder of the temporary folder that only the audio cache uses.
QString audioCacheDir();

} // namespace orv::folders
