#include "KvParallel.h"
#include "KvCpu.h"

#include <QtGlobal>

#include <algorithm>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

int ParallelThreadLimit = 0;
bool WideKernels = true;

void ParallelBandsOnThreads(int count, int minPerBand, const std::function<void(int from, int to)>& work)
{
    // Asking for the number of cores reads system files; once is enough. DORRIMAL_THREADS, when
    // set to a positive number, caps the threads (a shared machine, a measurement).
    static const int cores = [] {
        int n = std::max(1, int(std::thread::hardware_concurrency()));
        bool ok = false;
        const int cap = qEnvironmentVariableIntValue("DORRIMAL_THREADS", &ok);
        if (ok && cap > 0)
            n = std::min(n, cap);
        return n;
    }();
    int threads = cores;
    if (ParallelThreadLimit > 0)
        threads = std::min(threads, ParallelThreadLimit);
    threads = std::clamp(threads, 1, 16);
    threads = std::min(threads, std::max(1, count / std::max(1, minPerBand)));
    if (threads == 1) {
        work(0, count);
        return;
    }
    // An exception on a helper thread (running out of memory, say) is handed to the caller once
    // every band has stopped, as if the work had run on the calling thread.
    std::exception_ptr failure;
    std::mutex failureLock;
    auto guarded = [&](int from, int to) {
        try {
            work(from, to);
        } catch (...) {
            std::lock_guard<std::mutex> lock(failureLock);
            if (!failure)
                failure = std::current_exception();
        }
    };
    std::vector<std::thread> helpers;
    helpers.reserve(size_t(threads - 1));
    auto bandStart = [&](int i) { return int(static_cast<long long>(count) * i / threads); };
    int done = 1; // bands 1.. that run on a helper thread
    for (int i = 1; i < threads; ++i) {
        try {
            helpers.emplace_back(guarded, bandStart(i), bandStart(i + 1));
            done = i + 1;
        } catch (const std::system_error&) {
            break; // no more threads to be had: the calling thread does the rest
        }
    }
    guarded(0, bandStart(1));
    if (done < threads)
        guarded(bandStart(done), count);
    for (std::thread& t : helpers)
        t.join();
    if (failure)
        std::rethrow_exception(failure);
}
