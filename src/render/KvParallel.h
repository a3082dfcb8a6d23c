#pragma once
// Row bands of page-sized work spread over the processor's cores.
#include <functional>
#include <utility>

// Calls Work(from, to) for consecutive bands covering 0..Count-1, on up to one thread per core
// (the calling thread takes the first band). Work below MinPerBand rows a band stays on fewer
// threads; small jobs run entirely on the calling thread. Returns when every band is done.
template <typename Work>
void ParallelBands(int count, int minPerBand, Work&& work);

// The part that starts threads (work given by reference, never copied).
void ParallelBandsOnThreads(int count, int minPerBand, const std::function<void(int from, int to)>& work);

template <typename Work>
void ParallelBands(int count, int minPerBand, Work&& work)
{
    if (count <= 0)
        return;
    // Small jobs, the usual case, stay here without any bookkeeping.
    if (minPerBand < 1 || count < 2 * minPerBand) {
        work(0, count);
        return;
    }
    ParallelBandsOnThreads(count, minPerBand, std::function<void(int, int)>(std::ref(work)));
}

// Work on fewer pixels than this is not worth a second thread.
constexpr int kParallelPixels = 1 << 18;

// The number of threads ParallelBands uses at most; settable for tests (0 = one per core).
extern int ParallelThreadLimit;
