#pragma once
// Row bands of page-sized work spread over the processor's cores.
#include <functional>

// Calls Work(from, to) for consecutive bands covering 0..Count-1, on up to one thread per core
// (the calling thread takes the first band). Work below MinPerBand rows a band stays on fewer
// threads; small jobs run entirely on the calling thread. Returns when every band is done.
void ParallelBands(int count, int minPerBand, const std::function<void(int from, int to)>& work);

// The number of threads ParallelBands uses at most; settable for tests (0 = one per core).
extern int ParallelThreadLimit;
