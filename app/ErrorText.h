#pragma once

#include <QString>

#include <exception>
#include <optional>

// The text the default error display shows for a failure that left a handler:
// the innermost non-empty message of the chain, with a full stop appended when the
// last character's code is above that of ".". Returns nullopt for the silent kind.
std::optional<QString> errorDisplayText(std::exception_ptr failure);

// The full-stop rule alone.
QString withFullStop(const QString& text);
