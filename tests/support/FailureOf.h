#pragma once

#include "common/Failure.h"

#include <QString>

#include <optional>
#include <utility>

// The message of the Failure that action raises, or nullopt when it raises none.
// Other exceptions pass through and fail the test.
template <typename Action>
std::optional<QString> failureOf(Action&& action)
{
    try {
        std::forward<Action>(action)();
    } catch (const Failure& f) {
        return f.message();
    }
    return std::nullopt;
}
