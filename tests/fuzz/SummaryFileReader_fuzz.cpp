// Any bytes as an uploaded summary: the reader must neither crash nor take more than
// the file can hold, and what it takes must speak of twelve months ending with its own.
#include "server/SummaryFileReader.h"

#include "common/SummaryFileLayout.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <variant>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::variant<ReportSummary, QString> result
        = SummaryFileReader::read(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (const QString* reason = std::get_if<QString>(&result)) {
        check(!reason->isEmpty());
        return 0;
    }
    const ReportSummary& summary = std::get<ReportSummary>(result);
    check(summary.months.size() == std::size_t(SummaryFileLayout::seriesMonths));
    check(summary.months.back().month == summary.month);
    // Every line is at least a few bytes: nothing read can outnumber them.
    check(summary.series.size() <= size / 8);
    for (const auto& [who, counts] : summary.series) {
        check(counts.size() == summary.months.size());
        for (const qint64 count : counts)
            check(count >= 0);
    }
    return 0;
}
