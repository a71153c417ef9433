#pragma once

#include <QString>

#include <exception>

#include "test_home.h"

namespace orv::test {

// Runs the task like runSync; the text of the exception it ends with, empty when it succeeds.
template <typename T>
QString failureOf(QCoro::Task<T> &&task)
{
    try {
        runSync(std::move(task));
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

} // namespace orv::test
