#include "app/HandlerGuard.h"

#include "app/ErrorDisplay.h"
#include "app/ErrorText.h"

#include <QString>

void runGuarded(ErrorDisplay& display, const std::function<void()>& handler) noexcept
{
    try {
        handler();
    } catch (...) {
        // The display itself must not let anything escape either.
        try {
            if (const auto text = errorDisplayText(std::current_exception()))
                display.showError(*text);
        } catch (...) {
        }
    }
}
