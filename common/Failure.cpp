/*
 * Converts the message to UTF-8 at construction, so what() hands out a stored buffer.
 */
#include "common/Failure.h"

#include <utility>

Failure::Failure(QString message, std::shared_ptr<const Failure> inner)
    : message_(std::move(message)), inner_(std::move(inner)), utf8_(message_.toUtf8())
{
}

Abort::Abort() : Failure(QStringLiteral("Operation aborted")) {}
