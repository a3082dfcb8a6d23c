#include "KvStretch.h"

#include "KvCpu.h"
#include "KvGraphics.h"
#include "KvParallel.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The weights of one new pixel sum to 1 << 12. The first (horizontal) pass keeps 6 bits of
// fraction, so its values (at most 255 * 64) fit signed 16 bits; the second pass removes the
// remaining 6 + 12 bits with rounding. A same-size axis copies exactly.
constexpr int kWeightBits = 12;
constexpr int kOne = 1 << kWeightBits;
constexpr int kMidBits = 6;
constexpr int kFinalShift = kWeightBits + (kWeightBits - kMidBits);

// The source pixels contributing to each new pixel along one axis, in pairs: a pair is two
// source indices and their weights (the second weight 0 when a pixel has an odd count).
struct TPair {
    int First;
    int Second;
    std::int16_t W0;
    std::int16_t W1;
};

struct TAxis {
    std::vector<int> Start; // per new pixel, its first pair; Start[n] ends the last one
    std::vector<TPair> Pairs;
};

// Integer weights whose sum is exactly kOne: each is the rounded running total less the previous.
void AddWeights(TAxis& axis, int first, const std::vector<long long>& parts, long long total)
{
    std::vector<std::pair<int, int>> taps;
    long long running = 0;
    int previous = 0;
    for (size_t k = 0; k < parts.size(); ++k) {
        running += parts[k];
        const int cumulative = int((running * kOne + total / 2) / total);
        const int w = cumulative - previous;
        previous = cumulative;
        if (w != 0)
            taps.emplace_back(first + int(k), w);
    }
    for (size_t k = 0; k < taps.size(); k += 2) {
        const bool odd = k + 1 == taps.size();
        axis.Pairs.push_back({taps[k].first, odd ? taps[k].first : taps[k + 1].first, std::int16_t(taps[k].second),
                              std::int16_t(odd ? 0 : taps[k + 1].second)});
    }
}

// New pixels From..To-1 of DstLen made from SrcLen source pixels.
TAxis MakeAxis(int srcLen, int dstLen, int from, int to)
{
    TAxis axis;
    axis.Start.reserve(size_t(to - from) + 1);
    std::vector<long long> parts;
    for (int i = from; i < to; ++i) {
        axis.Start.push_back(int(axis.Pairs.size()));
        parts.clear();
        if (dstLen < srcLen) {
            // New pixel i covers [i * src, (i + 1) * src) in units of 1/dst source pixel; source
            // pixel j covers [j * dst, (j + 1) * dst).
            const long long left = static_cast<long long>(i) * srcLen;
            const long long right = left + srcLen;
            const int first = int(left / dstLen);
            const int last = int((right - 1) / dstLen);
            for (int j = first; j <= last; ++j) {
                const long long a = std::max(left, static_cast<long long>(j) * dstLen);
                const long long b = std::min(right, static_cast<long long>(j + 1) * dstLen);
                parts.push_back(b - a);
            }
            AddWeights(axis, first, parts, srcLen);
        } else {
            // The centre of new pixel i lies at ((2i + 1) * src - dst) / (2 * dst) in source pixels;
            // the two source pixels around it share it by distance, the edges are held.
            const long long num = static_cast<long long>(2 * i + 1) * srcLen - dstLen;
            const long long den = 2LL * dstLen;
            int first = 0;
            long long frac = 0;
            if (num > 0) {
                first = int(num / den);
                frac = num % den;
            }
            if (first >= srcLen - 1) {
                first = srcLen - 1;
                frac = 0;
            }
            if (frac == 0) {
                parts.push_back(1);
                AddWeights(axis, first, parts, 1);
            } else {
                parts.push_back(den - frac);
                parts.push_back(frac);
                AddWeights(axis, first, parts, den);
            }
        }
    }
    axis.Start.push_back(int(axis.Pairs.size()));
    return axis;
}

// The source pixels under each new pixel along the first (horizontal) axis are consecutive:
// First[i] and Span weights from it, the span a multiple of 2 (or 4 above 2) padded with zeros.
struct TRun {
    std::vector<int> First;
    std::vector<std::int16_t> Weights; // Span per new pixel
    // The same weights as the kernels load them: for weight pair Q of new pixel I, the pair as
    // one 32-bit value four times at (Q * N + I) * 4, so that neighbouring new pixels' pairs are
    // neighbours in memory.
    std::vector<std::int32_t> Lanes;
    int Span = 2;
    int Direct = 0; // new pixels before this one read whole spans inside the source row
};

TRun MakeRun(int srcLen, int dstLen, int from, int to)
{
    const TAxis axis = MakeAxis(srcLen, dstLen, from, to);
    const int n = to - from;
    TRun run;
    run.First.resize(size_t(n));
    int span = 1;
    for (int i = 0; i < n; ++i) {
        const TPair& first = axis.Pairs[size_t(axis.Start[size_t(i)])];
        const TPair& last = axis.Pairs[size_t(axis.Start[size_t(i) + 1] - 1)];
        run.First[size_t(i)] = first.First;
        span = std::max(span, std::max(last.First, last.Second) - first.First + 1);
    }
    run.Span = span <= 2 ? 2 : (span + 3) / 4 * 4;
    run.Weights.assign(size_t(n) * size_t(run.Span), 0);
    run.Direct = n;
    for (int i = 0; i < n; ++i) {
        std::int16_t* w = run.Weights.data() + size_t(i) * size_t(run.Span);
        for (int k = axis.Start[size_t(i)]; k < axis.Start[size_t(i) + 1]; ++k) {
            const TPair& p = axis.Pairs[size_t(k)];
            w[p.First - run.First[size_t(i)]] += p.W0;
            w[p.Second - run.First[size_t(i)]] += p.W1;
        }
        if (run.Direct == n && run.First[size_t(i)] + run.Span > srcLen)
            run.Direct = i;
    }
    run.Lanes.resize(size_t(n) * size_t(run.Span) * 2);
    for (int q = 0; q < run.Span / 2; ++q)
        for (int i = 0; i < n; ++i) {
            const std::int16_t* w = run.Weights.data() + size_t(i) * size_t(run.Span) + 2 * q;
            const std::int32_t both = std::int32_t(std::uint32_t(std::uint16_t(w[0])) | std::uint32_t(std::uint16_t(w[1])) << 16);
            std::fill_n(run.Lanes.begin() + (ptrdiff_t(q) * n + i) * 4, 4, both);
        }
    return run;
}

// The first source pixel of new pixel I: in the row, or in the tail near the row's end.
struct TRowSource {
    const std::uint8_t* Row;
    const std::uint8_t* Tail;
    int TailStart;
    const TRun& Run;
    const std::uint8_t* operator()(int i) const
    {
        const int first = Run.First[size_t(i)];
        return i < Run.Direct ? Row + 4 * first : Tail + 4 * (first - TailStart);
    }
};

void HorizontalRange(const TRowSource& source, std::int16_t* out, int from, int n)
{
    const TRun& run = source.Run;
    const int span = run.Span;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i round = _mm_set1_epi32(1 << (kWeightBits - kMidBits - 1));
    const std::int32_t* lanes = run.Lanes.data();
    auto weights = [&](int q, int i) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(lanes + (ptrdiff_t(q) * n + i) * 4)); };
    for (int i = from; i < n; ++i) {
        const std::uint8_t* p = source(i);
        __m128i acc = zero;
        for (int k = 0; k < span; k += 4, p += 16) {
            // Two pixels' channels side by side (a0 b0 a1 b1 ...) as 16-bit lanes, weighted in pairs.
            const __m128i four = span == 2 ? _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p))
                                           : _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            const __m128i lo = _mm_unpacklo_epi8(four, zero);
            acc = _mm_add_epi32(acc, _mm_madd_epi16(_mm_unpacklo_epi16(lo, _mm_srli_si128(lo, 8)), weights(k / 2, i)));
            if (span != 2) {
                const __m128i hi = _mm_unpackhi_epi8(four, zero);
                acc = _mm_add_epi32(acc, _mm_madd_epi16(_mm_unpacklo_epi16(hi, _mm_srli_si128(hi, 8)), weights(k / 2 + 1, i)));
            }
        }
        acc = _mm_srai_epi32(_mm_add_epi32(acc, round), kWeightBits - kMidBits);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 4 * i), _mm_packs_epi32(acc, acc));
    }
#else
    constexpr int round = 1 << (kWeightBits - kMidBits - 1);
    for (int i = from; i < n; ++i) {
        const std::uint8_t* p = source(i);
        const std::int16_t* w = run.Weights.data() + size_t(i) * size_t(span);
        int acc[4] = {0, 0, 0, 0};
        for (int k = 0; k < span; ++k)
            for (int c = 0; c < 4; ++c)
                acc[c] += p[4 * k + c] * w[k];
        for (int c = 0; c < 4; ++c)
            out[4 * i + c] = std::int16_t((acc[c] + round) >> (kWeightBits - kMidBits));
    }
#endif
}

#if defined(KV_X86_KERNELS)
#include <immintrin.h>

// Two new pixels at a time, one in each half of the 256-bit registers; the same steps as the
// 128-bit loop.
__attribute__((target("avx2"))) int HorizontalRangeAvx2(const TRowSource& source, std::int16_t* out, int n)
{
    const TRun& run = source.Run;
    const int span = run.Span;
    const std::int32_t* lanes = run.Lanes.data();
    const __m256i zero = _mm256_setzero_si256();
    const __m256i round = _mm256_set1_epi32(1 << (kWeightBits - kMidBits - 1));
    int i = 0;
    for (; i + 2 <= n; i += 2) {
        const std::uint8_t* p0 = source(i);
        const std::uint8_t* p1 = source(i + 1);
        __m256i acc = zero;
        for (int k = 0; k < span; k += 4) {
            const __m256i wa = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lanes + (ptrdiff_t(k / 2) * n + i) * 4));
            __m256i v;
            if (span == 2) {
                v = _mm256_inserti128_si256(_mm256_zextsi128_si256(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p0))),
                                            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p1)), 1);
            } else {
                v = _mm256_inserti128_si256(_mm256_zextsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p0 + 4 * k))),
                                            _mm_loadu_si128(reinterpret_cast<const __m128i*>(p1 + 4 * k)), 1);
            }
            const __m256i lo = _mm256_unpacklo_epi8(v, zero);
            acc = _mm256_add_epi32(acc, _mm256_madd_epi16(_mm256_unpacklo_epi16(lo, _mm256_srli_si256(lo, 8)), wa));
            if (span != 2) {
                const __m256i wb = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lanes + (ptrdiff_t(k / 2 + 1) * n + i) * 4));
                const __m256i hi = _mm256_unpackhi_epi8(v, zero);
                acc = _mm256_add_epi32(acc, _mm256_madd_epi16(_mm256_unpacklo_epi16(hi, _mm256_srli_si256(hi, 8)), wb));
            }
        }
        acc = _mm256_srai_epi32(_mm256_add_epi32(acc, round), kWeightBits - kMidBits);
        const __m256i words = _mm256_packs_epi32(acc, acc);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 4 * i), _mm256_castsi256_si128(words));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 4 * i + 4), _mm256_extracti128_si256(words, 1));
    }
    return i;
}

// Four new pixels at a time, one in each quarter of the 512-bit registers.
__attribute__((target("avx512f,avx512bw"))) int HorizontalRangeAvx512(const TRowSource& source, std::int16_t* out, int n)
{
    const TRun& run = source.Run;
    const int span = run.Span;
    const std::int32_t* lanes = run.Lanes.data();
    const __m512i zero = _mm512_setzero_si512();
    const __m512i round = _mm512_set1_epi32(1 << (kWeightBits - kMidBits - 1));
    const __m512i order = _mm512_set_epi64(7, 5, 3, 1, 6, 4, 2, 0);
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const std::uint8_t* p0 = source(i);
        const std::uint8_t* p1 = source(i + 1);
        const std::uint8_t* p2 = source(i + 2);
        const std::uint8_t* p3 = source(i + 3);
        __m512i acc = zero;
        for (int k = 0; k < span; k += 4) {
            const __m512i wa = _mm512_loadu_si512(lanes + (ptrdiff_t(k / 2) * n + i) * 4);
            __m512i v;
            if (span == 2) {
                v = _mm512_zextsi128_si512(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p0)));
                v = _mm512_inserti32x4(v, _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p1)), 1);
                v = _mm512_inserti32x4(v, _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p2)), 2);
                v = _mm512_inserti32x4(v, _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p3)), 3);
            } else {
                v = _mm512_zextsi128_si512(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p0 + 4 * k)));
                v = _mm512_inserti32x4(v, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p1 + 4 * k)), 1);
                v = _mm512_inserti32x4(v, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p2 + 4 * k)), 2);
                v = _mm512_inserti32x4(v, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p3 + 4 * k)), 3);
            }
            const __m512i lo = _mm512_unpacklo_epi8(v, zero);
            acc = _mm512_add_epi32(acc, _mm512_madd_epi16(_mm512_unpacklo_epi16(lo, _mm512_bsrli_epi128(lo, 8)), wa));
            if (span != 2) {
                const __m512i wb = _mm512_loadu_si512(lanes + (ptrdiff_t(k / 2 + 1) * n + i) * 4);
                const __m512i hi = _mm512_unpackhi_epi8(v, zero);
                acc = _mm512_add_epi32(acc, _mm512_madd_epi16(_mm512_unpacklo_epi16(hi, _mm512_bsrli_epi128(hi, 8)), wb));
            }
        }
        // (The zero-masked forms: the plain ones start from an undefined register, which some
        // compilers warn about.)
        acc = _mm512_maskz_srai_epi32(0xFFFF, _mm512_add_epi32(acc, round), kWeightBits - kMidBits);
        // Per quarter, the four channels as 16-bit values in its low 64 bits: gathered in order.
        const __m512i words = _mm512_packs_epi32(acc, acc);
        _mm512_mask_storeu_epi64(out + 4 * i, 0x0F, _mm512_maskz_permutexvar_epi64(0xFF, order, words));
    }
    return i;
}

// The common new row of two source rows straight into the target row: four pixels at a time,
// B,G,R kept and the fourth byte set (4-byte targets) or dropped (3-byte targets). Returns how
// many pixels were done; the rest are left to the general path.
__attribute__((target("avx2"))) int BlendStoreAvx2(const std::int16_t* a, const std::int16_t* b, std::int16_t wa, std::int16_t wb,
                                                   std::uint8_t* out, int n, int bpp, std::uint8_t alpha)
{
    const __m256i w = _mm256_set1_epi32(int(std::uint32_t(std::uint16_t(wa)) | std::uint32_t(std::uint16_t(wb)) << 16));
    const __m256i r = _mm256_set1_epi32(1 << (kFinalShift - 1));
    const __m128i drop = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    const __m128i keep = _mm_set1_epi32(0x00FFFFFF);
    const __m128i fourth = _mm_set1_epi32(int(std::uint32_t(alpha) << 24));
    int i = 0;
    // A 3-byte target takes 16-byte stores (12 bytes of pixels, 4 overwritten next) while a whole
    // next pixel follows; the last pixels go the general way.
    const int last = bpp == 4 ? n - 4 : n - 6;
    for (; i <= last; i += 4) {
        const __m256i ra = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + 4 * i));
        const __m256i rb = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + 4 * i));
        const __m256i lo = _mm256_srai_epi32(_mm256_add_epi32(_mm256_madd_epi16(_mm256_unpacklo_epi16(ra, rb), w), r), kFinalShift);
        const __m256i hi = _mm256_srai_epi32(_mm256_add_epi32(_mm256_madd_epi16(_mm256_unpackhi_epi16(ra, rb), w), r), kFinalShift);
        // Per half: lo holds pixels 0 (or 2), hi pixel 1 (or 3); packing keeps that order.
        const __m256i words = _mm256_packs_epi32(lo, hi);
        const __m128i bytes = _mm_packus_epi16(_mm256_castsi256_si128(words), _mm256_extracti128_si256(words, 1));
        if (bpp == 4)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * i), _mm_or_si128(_mm_and_si128(bytes, keep), fourth));
        else
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 3 * i), _mm_shuffle_epi8(bytes, drop));
    }
    return std::max(i, 0);
}
#endif

// First pass over one source row of 4-byte pixels (B,G,R,x): N new pixels, 4 x 16-bit each.
// Tail receives the row's last Span pixels followed by Span zero pixels, read by the new pixels
// whose span would pass the row's end.
void HorizontalRow(const std::uint8_t* row, int srcLen, const TRun& run, std::uint8_t* tail, std::int16_t* out, int n)
{
    const int tailStart = std::max(0, srcLen - run.Span);
    std::memcpy(tail, row + 4 * tailStart, size_t(srcLen - tailStart) * 4);
    const TRowSource source{row, tail, tailStart, run};
    int done = 0;
#if defined(KV_X86_KERNELS)
    if (CpuHasAvx512())
        done = HorizontalRangeAvx512(source, out, n);
    else if (CpuHasAvx2())
        done = HorizontalRangeAvx2(source, out, n);
#endif
    HorizontalRange(source, out, done, n);
}

// Second pass: Out (N pixels of B,G,R,x bytes) from up to two first-pass rows, or adds the pair
// into Acc when the new row has more source rows than two.
void VerticalPair(const std::int16_t* a, const std::int16_t* b, std::int16_t wa, std::int16_t wb, std::int32_t* acc, int n)
{
    const int values = 4 * n;
#if defined(__SSE2__)
    const __m128i w = _mm_set1_epi32(int(std::uint32_t(std::uint16_t(wa)) | std::uint32_t(std::uint16_t(wb)) << 16));
    int j = 0;
    for (; j + 8 <= values; j += 8) {
        const __m128i ra = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + j));
        const __m128i rb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + j));
        __m128i* dst = reinterpret_cast<__m128i*>(acc + j);
        _mm_storeu_si128(dst, _mm_add_epi32(_mm_loadu_si128(dst), _mm_madd_epi16(_mm_unpacklo_epi16(ra, rb), w)));
        _mm_storeu_si128(dst + 1, _mm_add_epi32(_mm_loadu_si128(dst + 1), _mm_madd_epi16(_mm_unpackhi_epi16(ra, rb), w)));
    }
    for (; j < values; ++j)
        acc[j] += a[j] * wa + b[j] * wb;
#else
    for (int j = 0; j < values; ++j)
        acc[j] += a[j] * wa + b[j] * wb;
#endif
}

// The common new row made of two source rows (or one), straight to bytes without sums kept.
void BlendPair(const std::int16_t* a, const std::int16_t* b, std::int16_t wa, std::int16_t wb, std::uint8_t* out, int n)
{
    constexpr int round = 1 << (kFinalShift - 1);
    const int values = 4 * n;
    int j = 0;
#if defined(__SSE2__)
    const __m128i w = _mm_set1_epi32(int(std::uint32_t(std::uint16_t(wa)) | std::uint32_t(std::uint16_t(wb)) << 16));
    const __m128i r = _mm_set1_epi32(round);
    for (; j + 8 <= values; j += 8) {
        const __m128i ra = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + j));
        const __m128i rb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + j));
        const __m128i lo = _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(ra, rb), w), r), kFinalShift);
        const __m128i hi = _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(ra, rb), w), r), kFinalShift);
        const __m128i words = _mm_packs_epi32(lo, hi);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + j), _mm_packus_epi16(words, words));
    }
#endif
    for (; j < values; ++j)
        out[j] = std::uint8_t(std::clamp((a[j] * wa + b[j] * wb + round) >> kFinalShift, 0, 255));
}

void FinishRow(const std::int32_t* acc, std::uint8_t* out, int n)
{
    constexpr int round = 1 << (kFinalShift - 1);
    const int values = 4 * n;
#if defined(__SSE2__)
    const __m128i r = _mm_set1_epi32(round);
    int j = 0;
    for (; j + 8 <= values; j += 8) {
        const __m128i lo = _mm_srai_epi32(_mm_add_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(acc + j)), r), kFinalShift);
        const __m128i hi = _mm_srai_epi32(_mm_add_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(acc + j + 4)), r), kFinalShift);
        const __m128i words = _mm_packs_epi32(lo, hi);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + j), _mm_packus_epi16(words, words));
    }
    for (; j < values; ++j)
        out[j] = std::uint8_t(std::clamp((acc[j] + round) >> kFinalShift, 0, 255));
#else
    for (int j = 0; j < values; ++j)
        out[j] = std::uint8_t(std::clamp((acc[j] + round) >> kFinalShift, 0, 255));
#endif
}

// Where the resampled pixels go: rows of Bpp bytes (3 = B,G,R; 4 = B,G,R,Alpha); the first visible
// new pixel lands at (Left, Top).
struct TTarget {
    std::uint8_t* Bits = nullptr;
    qsizetype BytesPerLine = 0;
    int Bpp = 4;
    std::uint8_t Alpha = 0;
    int Left = 0, Top = 0;
};

// The source as 4-byte pixels (B,G,R,x) the first pass reads directly, or as B,G,R rows it
// widens one at a time.
QImage ReadableSource(const QImage& graphic, bool& threeBytes)
{
    threeBytes = false;
    if (Q_BYTE_ORDER == Q_LITTLE_ENDIAN) {
        switch (graphic.format()) {
        case QImage::Format_RGB32:
        case QImage::Format_ARGB32:
        case QImage::Format_ARGB32_Premultiplied: return graphic;
        case QImage::Format_BGR888: threeBytes = true; return graphic;
        default: break;
        }
    }
    return graphic.convertToFormat(QImage::Format_RGB32);
}

// Packs one row of 4 x 32-bit sums into B,G,R[,Alpha] bytes of the target row.
void StoreRow(std::uint8_t* out, const std::uint8_t* packed, int n, int bpp, std::uint8_t alpha)
{
    if (bpp == 4) {
        const std::uint32_t a = std::uint32_t(alpha) << 24;
        for (int i = 0; i < n; ++i) {
            std::uint32_t v;
            std::memcpy(&v, packed + 4 * i, 4);
            v = (v & 0x00FFFFFFu) | a;
            std::memcpy(out + 4 * i, &v, 4);
        }
    } else {
        int i = 0;
        // Four bytes written per pixel, the fourth overwritten by the next pixel; the last one
        // writes exactly three.
        for (; i + 1 < n; ++i)
            std::memcpy(out + 3 * i, packed + 4 * i, 4);
        for (; i < n; ++i)
            std::memcpy(out + 3 * i, packed + 4 * i, 3);
    }
}

void Resample(const QImage& graphic, int w, int h, int x0, int x1, int y0, int y1, const TTarget& target)
{
    if (graphic.isNull() || w <= 0 || h <= 0 || x0 >= x1 || y0 >= y1)
        return;
    bool threeBytes = false;
    const QImage source = ReadableSource(graphic, threeBytes);
    if (source.isNull())
        return;
    const int srcW = source.width();
    const TRun columns = MakeRun(srcW, w, x0, x1);
    const int n = x1 - x0;
    const int rows = y1 - y0;

    ParallelBands(rows, std::max(16, 131072 / n), [&](int from, int to) {
        const TAxis lines = MakeAxis(source.height(), h, y0 + from, y0 + to);
        // The last two first-pass rows: a new row shares at most two source rows with the one
        // before (interpolation) or one (averaging), and asks for them in increasing order.
        std::vector<std::int16_t> rowSlots[2] = {std::vector<std::int16_t>(size_t(4) * size_t(n)),
                                                 std::vector<std::int16_t>(size_t(4) * size_t(n))};
        int rowOf[2] = {-1, -1};
        std::vector<std::uint8_t> tail(size_t(8) * size_t(columns.Span), 0);
        std::vector<std::uint8_t> widened(threeBytes ? size_t(4) * size_t(srcW) : 0);
        auto mid = [&](int sourceRow, int keep) -> const std::int16_t* {
            for (int s = 0; s < 2; ++s)
                if (rowOf[s] == sourceRow)
                    return rowSlots[s].data();
            const int s = keep == 0 ? 1 : keep == 1 ? 0 : (rowOf[0] <= rowOf[1] ? 0 : 1);
            const std::uint8_t* row = source.constScanLine(sourceRow);
            if (threeBytes) {
                for (int x = 0; x < srcW; ++x) {
                    widened[size_t(4 * x)] = row[3 * x];
                    widened[size_t(4 * x + 1)] = row[3 * x + 1];
                    widened[size_t(4 * x + 2)] = row[3 * x + 2];
                }
                row = widened.data();
            }
            HorizontalRow(row, srcW, columns, tail.data(), rowSlots[s].data(), n);
            rowOf[s] = sourceRow;
            return rowSlots[s].data();
        };
        auto slotOf = [&](const std::int16_t* p) { return p == rowSlots[0].data() ? 0 : 1; };
        std::vector<std::int32_t> acc(size_t(4) * size_t(n));
        std::vector<std::uint8_t> packed(size_t(4) * size_t(n));
        for (int y = from; y < to; ++y) {
            const int local = y - from;
            const int k0 = lines.Start[size_t(local)], k1 = lines.Start[size_t(local) + 1];
            std::uint8_t* out = target.Bits + (target.Top + y) * target.BytesPerLine + ptrdiff_t(target.Left) * target.Bpp;
            if (k1 - k0 == 1) {
                const TPair& p = lines.Pairs[size_t(k0)];
                const std::int16_t* a = mid(p.First, -1);
                const std::int16_t* b = mid(p.Second, slotOf(a));
                int done = 0;
#if defined(KV_X86_KERNELS)
                if (CpuHasAvx2())
                    done = BlendStoreAvx2(a, b, p.W0, p.W1, out, n, target.Bpp, target.Alpha);
#endif
                if (done < n) {
                    BlendPair(a + 4 * done, b + 4 * done, p.W0, p.W1, packed.data(), n - done);
                    StoreRow(out + ptrdiff_t(done) * target.Bpp, packed.data(), n - done, target.Bpp, target.Alpha);
                }
                continue;
            }
            // More source rows than two: the pairs are summed first.
            std::fill(acc.begin(), acc.end(), 0);
            for (int k = k0; k < k1; ++k) {
                const TPair& p = lines.Pairs[size_t(k)];
                const std::int16_t* a = mid(p.First, -1);
                const std::int16_t* b = mid(p.Second, slotOf(a));
                VerticalPair(a, b, p.W0, p.W1, acc.data(), n);
            }
            FinishRow(acc.data(), packed.data(), n);
            StoreRow(out, packed.data(), n, target.Bpp, target.Alpha);
        }
    });
}

} // namespace

void StretchOpaque(TKvBitmap& picture, const TRect& rect, const QImage& graphic)
{
    if (graphic.isNull() || picture.Empty() || rect.Width() <= 0 || rect.Height() <= 0)
        return;
    const TRect visible = IntersectRectArea(rect, picture.BoundsRect());
    if (IsRectEmpty(visible))
        return;
    TTarget target;
    target.Bits = picture.ScanLine(0);
    target.BytesPerLine = picture.BytesPerLine();
    target.Bpp = picture.BytesPerPixel();
    target.Alpha = 0;
    target.Left = visible.Left;
    target.Top = visible.Top;
    Resample(graphic, rect.Width(), rect.Height(), visible.Left - rect.Left, visible.Right - rect.Left,
             visible.Top - rect.Top, visible.Bottom - rect.Top, target);
}

QImage StretchedImage(const QImage& graphic, int w, int h)
{
    if (graphic.isNull() || w <= 0 || h <= 0)
        return QImage();
    QImage result(w, h, QImage::Format_RGB32);
    if (result.isNull())
        return result;
    TTarget target;
    target.Bits = result.bits();
    target.BytesPerLine = result.bytesPerLine();
    target.Bpp = 4;
    target.Alpha = 255;
    Resample(graphic, w, h, 0, w, 0, h, target);
    return result;
}
