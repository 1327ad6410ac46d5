#pragma once

#include <sys/resource.h>

#include <csignal>

namespace tolvek::test
{
/** While it lives, files of this process may not grow past the given size:
    a write beyond it fails instead of raising the signal. A way to make a
    write fail half-way, root included. */
class ScopedFileSizeLimit
{
public:
    explicit ScopedFileSizeLimit (rlim_t bytes)
    {
        getrlimit (RLIMIT_FSIZE, &saved);
        oldHandler = std::signal (SIGXFSZ, SIG_IGN);
        rlimit small = saved;
        small.rlim_cur = bytes;
        active = setrlimit (RLIMIT_FSIZE, &small) == 0;
    }

    ~ScopedFileSizeLimit()
    {
        setrlimit (RLIMIT_FSIZE, &saved);
        std::signal (SIGXFSZ, oldHandler);
    }

    bool isActive() const noexcept { return active; }

private:
    rlimit saved {};
    void (*oldHandler) (int) = SIG_DFL;
    bool active = false;
};
} // namespace tolvek::test
