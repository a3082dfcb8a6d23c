#pragma once
// A disk that fills up part-way through a write, for tests of failed saves.
#include <csignal>
#include <sys/resource.h>

namespace testsupport {

// Lowers the largest file this process may write for as long as it lives; writes beyond it fail as
// on a full disk. SIGXFSZ is ignored meanwhile so that such a write returns an error instead of
// ending the test program.
class TFileSizeLimit {
public:
    explicit TFileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &FOld);
        rlimit limit = FOld;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
        FOldHandler = std::signal(SIGXFSZ, SIG_IGN);
    }
    ~TFileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &FOld);
        std::signal(SIGXFSZ, FOldHandler);
    }
    TFileSizeLimit(const TFileSizeLimit&) = delete;
    TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

private:
    rlimit FOld{};
    void (*FOldHandler)(int) = nullptr;
};

} // namespace testsupport
