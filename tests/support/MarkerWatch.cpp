#include "support/MarkerWatch.h"

#include <QFile>

#include <stdexcept>

namespace {
constexpr char kVariable[] = "QUORVEL_TEST_MARKER_FILE";
}

MarkerWatch::MarkerWatch() : marker_(dir_.filePath(QStringLiteral("library-ran")))
{
    if (!dir_.isValid() || !qputenv(kVariable, QFile::encodeName(marker_)))
        throw std::runtime_error("cannot set up the marker file");
}

MarkerWatch::~MarkerWatch()
{
    qunsetenv(kVariable);
}

bool MarkerWatch::libraryRan() const
{
    return QFile::exists(marker_);
}
