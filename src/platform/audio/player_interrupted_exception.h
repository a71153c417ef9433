#pragma once

#include <stdexcept>

namespace orv {

// Thrown into the wait of a load that a newer load (or a dispose) took over.
class PlayerInterruptedException : public std::runtime_error
{
public:
    PlayerInterruptedException() : std::runtime_error("Loading interrupted") {}
};

} // namespace orv
