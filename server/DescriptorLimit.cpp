/*
 * Copies the raised value back only after setrlimit succeeds, so the returned soft limit is the
 * one in force.
 */
#include "server/DescriptorLimit.h"

#include <sys/resource.h>

rlim_t DescriptorLimit::raiseToHard()
{
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return rlim_t(-1);
    if (limit.rlim_cur != limit.rlim_max) {
        struct rlimit raised = limit;
        raised.rlim_cur = limit.rlim_max;
        if (::setrlimit(RLIMIT_NOFILE, &raised) == 0)
            limit = raised;
    }
    return limit.rlim_cur;
}
