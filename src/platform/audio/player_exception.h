#pragma once

#include <stdexcept>

namespace orv {

// A load or an operation the back end refused (unplayable address, failed open, ...).
class PlayerException : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

} // namespace orv
