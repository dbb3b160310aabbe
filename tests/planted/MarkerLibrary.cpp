// A shared library that stands for one planted by someone else: as soon as it is
// loaded, before any of its functions is called, it creates the file named by the
// environment variable QUORVEL_TEST_MARKER_FILE. It has none of the client library's
// functions.
#include <cstdio>
#include <cstdlib>

namespace {

__attribute__((constructor)) void leaveMarker()
{
    const char* marker = std::getenv("QUORVEL_TEST_MARKER_FILE");
    if (marker == nullptr)
        return;
    if (std::FILE* file = std::fopen(marker, "w"))
        std::fclose(file);
}

} // namespace
