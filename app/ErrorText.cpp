/*
 * Turns a stored exception into display text by rethrowing it and choosing the text by the type
 * caught.
 */
#include "app/ErrorText.h"

#include "common/Failure.h"

namespace {

QString innermostMessage(const Failure& failure)
{
    const Failure* innermost = &failure;
    while (innermost->inner())
        innermost = innermost->inner().get();
    return innermost->message().isEmpty() ? failure.message() : innermost->message();
}

} // namespace

QString withFullStop(const QString& text)
{
    // Compares character codes: "Done!" stays as it is ("!" is 33, "." is 46), while "Done"
    // becomes "Done.".
    if (!text.isEmpty() && text.back().unicode() > u'.')
        return text + u'.';
    return text;
}

std::optional<QString> errorDisplayText(std::exception_ptr failure)
{
    try {
        // The pointer must hold an exception, since rethrowing a null one is undefined.
        std::rethrow_exception(failure);
    } catch (const Abort&) {
        return std::nullopt;
    } catch (const Failure& f) {
        return withFullStop(innermostMessage(f));
    } catch (const std::exception& e) {
        return withFullStop(QString::fromUtf8(e.what()));
    } catch (...) {
        return withFullStop(QStringLiteral("Unknown failure"));
    }
}
