#pragma once

#include <functional>

class ErrorDisplay;

// Runs an event handler so that no exception reaches Qt's frames: a failure leaving
// the handler goes to the error display (the silent kind to nothing) and the caller
// carries on.
void runGuarded(ErrorDisplay& display, const std::function<void()>& handler) noexcept;
