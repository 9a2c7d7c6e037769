// The helper behind the memory-limit tests (built into the test program).
#include "memory_limit.h"

#include <fstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// Forks so the cap binds only the child. The child sets soft and hard RLIMIT_AS to its current
// size from /proc/self/statm plus headroom, then leaves by _exit, skipping the parent's cleanup.
int runUnderMemoryLimit(size_t headroomBytes, const std::function<bool()>& check)
{
    const pid_t child = fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        size_t pages = 0;
        std::ifstream("/proc/self/statm") >> pages;
        const rlim_t cap = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + headroomBytes;
        const rlimit limit{cap, cap};
        if (setrlimit(RLIMIT_AS, &limit) != 0)
            _exit(3);
        _exit(check() ? 0 : 1);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child)
        return -1;
    // A signal gives 128 plus its number.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
