#pragma once

#include <stdexcept>

namespace orv {

// A lyric file that is missing, unreadable or not UTF-8, or a download that cannot be stored.
class LyricFileError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

} // namespace orv
