// TKvBitmap's own storage, format changes, plain fills and copies, and the painter guard.
#include "KvGraphics.h"
#include "KvColors.h"
#include "KvParallel.h"
#include "KvStretch.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <mutex>
#include <new>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {

QImage::Format QtFormat(TKvPixelFormat format)
{
    return format == pf32bit ? QImage::Format_RGB32 : QImage::Format_BGR888;
}

// Pictures of this many bytes and more take their pixels straight from the system.
constexpr qsizetype LargePictureBytes = qsizetype(4) << 20;

#if defined(__linux__)
struct TMapping {
    void* Address;
    size_t Size;
};

// The last released mappings, kept for the next large picture: an export or a screen page after
// another one then reuses memory that is already in place instead of faulting it in again.
class TMappingPool {
public:
    // A kept mapping of at least Size bytes (and not much more), or null.
    TMapping* Take(size_t size)
    {
        std::lock_guard<std::mutex> lock(FLock);
        for (auto it = FKept.begin(); it != FKept.end(); ++it)
            if ((*it)->Size >= size && (*it)->Size / 2 <= size) {
                TMapping* mapping = *it;
                FKept.erase(it);
                return mapping;
            }
        return nullptr;
    }

    void Release(TMapping* mapping)
    {
        std::vector<TMapping*> drop;
        {
            std::lock_guard<std::mutex> lock(FLock);
            FKept.push_back(mapping);
            size_t kept = 0;
            for (const TMapping* m : FKept)
                kept += m->Size;
            // The oldest go first; a mapping larger than the bound is never kept, so the memory
            // of a page exported in bands is not held up by the large item pictures it released.
            while (!FKept.empty() && (FKept.size() > MaxKept || kept > MaxKeptBytes)) {
                kept -= FKept.front()->Size;
                drop.push_back(FKept.front());
                FKept.erase(FKept.begin());
            }
        }
        for (TMapping* m : drop) {
            munmap(m->Address, m->Size);
            delete m;
        }
    }

private:
    static constexpr size_t MaxKept = 2;
    // Enough for two screen pages or export bands, or one 300-DPI page picture.
    static constexpr size_t MaxKeptBytes = size_t(64) << 20;
    std::mutex FLock;
    std::vector<TMapping*> FKept;
};

TMappingPool& MappingPool()
{
    // Never destroyed: pictures may still be released while the program exits.
    static TMappingPool* pool = new TMappingPool;
    return *pool;
}

void ReleaseMapping(void* info)
{
    MappingPool().Release(static_cast<TMapping*>(info));
}

// A fresh mapping, populated in one call where the system can (older systems refuse it and the
// pages fault in as they are written). It starts on a huge-page boundary and asks for huge pages:
// the system then provides and clears the memory in 2 MiB pieces, several times faster than page
// by page (systems without them just take small pages).
TMapping* NewMapping(size_t size)
{
    constexpr size_t HugePage = size_t(2) << 20;
    static const size_t pageSize = size_t(std::max(4096L, sysconf(_SC_PAGESIZE)));
    const size_t mapped = (size + pageSize - 1) / pageSize * pageSize;
    const size_t reserved = mapped + HugePage;
    void* raw = mmap(nullptr, reserved, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        return nullptr;
    // The slack before and after the aligned range goes back at once.
    const auto base = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t start = (base + HugePage - 1) & ~std::uintptr_t(HugePage - 1);
    if (start > base)
        munmap(raw, start - base);
    if (base + reserved > start + mapped)
        munmap(reinterpret_cast<void*>(start + mapped), base + reserved - (start + mapped));
    void* address = reinterpret_cast<void*>(start);
    madvise(address, mapped, MADV_HUGEPAGE);
#if !defined(MADV_POPULATE_WRITE)
#define MADV_POPULATE_WRITE 23
#endif
    madvise(address, mapped, MADV_POPULATE_WRITE);
    auto* mapping = new (std::nothrow) TMapping{address, mapped};
    if (!mapping)
        munmap(address, mapped);
    return mapping;
}
#endif

// The pixel memory of a picture. A page-sized picture written for the first time would take a
// page fault every 4 KiB, which costs more than painting it: large pictures are mapped directly
// and populated in one call, and their memory is kept for the next large picture. Zeroed tells
// whether the pixels start as zero; otherwise they are undefined.
QImage AllocateImage(int width, int height, QImage::Format format, bool& zeroed)
{
    zeroed = false;
    if (width <= 0 || height <= 0)
        return QImage();
#if defined(__linux__)
    const int depthBytes = QImage::toPixelFormat(format).bitsPerPixel() / 8;
    const qsizetype bytesPerLine = (qsizetype(width) * depthBytes + 3) & ~qsizetype(3);
    if (depthBytes > 0 && bytesPerLine <= std::numeric_limits<qsizetype>::max() / height &&
        bytesPerLine * height >= LargePictureBytes) {
        const size_t size = size_t(bytesPerLine * height);
        TMapping* mapping = MappingPool().Take(size);
        const bool fresh = mapping == nullptr;
        if (fresh)
            mapping = NewMapping(size);
        if (mapping) {
            QImage image(static_cast<uchar*>(mapping->Address), width, height, bytesPerLine, format, &ReleaseMapping, mapping);
            if (!image.isNull()) {
                zeroed = fresh;
                return image;
            }
            ReleaseMapping(mapping);
        }
    }
#endif
    return QImage(width, height, format);
}

QImage NewImage(int width, int height, TKvPixelFormat format)
{
    bool zeroed = false;
    QImage image = AllocateImage(width, height, QtFormat(format), zeroed);
    if (!image.isNull() && !zeroed)
        std::memset(image.bits(), 0, size_t(image.sizeInBytes()));
    return image;
}

// Writes B,G,R (and A = 0) of Color into every pixel of a row span.
void FillSpan(std::uint8_t* p, int count, int bpp, TColor color)
{
    const std::uint8_t b = GetBValue(color), g = GetGValue(color), r = GetRValue(color);
    if (bpp == 4) {
        const std::uint32_t px = std::uint32_t(b) | (std::uint32_t(g) << 8) | (std::uint32_t(r) << 16);
        auto* q = reinterpret_cast<std::uint32_t*>(p);
        std::fill(q, q + count, px);
        return;
    }
    for (int i = 0; i < count; ++i, p += 3) {
        p[0] = b;
        p[1] = g;
        p[2] = r;
    }
}

// Pixel format conversions of one row. Whole pixels move as 32-bit words (the fourth byte
// cleared, or overwritten by the next pixel); the last pixel goes byte by byte, so that nothing
// is read or written past either row.
void ConvertRow24To32(std::uint8_t* d, const std::uint8_t* s, int count)
{
    int i = 0;
    if constexpr (std::endian::native == std::endian::little) {
        for (; i + 1 < count; ++i) {
            std::uint32_t v;
            std::memcpy(&v, s + 3 * i, 4);
            v &= 0x00FFFFFFu;
            std::memcpy(d + 4 * i, &v, 4);
        }
    }
    for (; i < count; ++i) {
        d[4 * i] = s[3 * i];
        d[4 * i + 1] = s[3 * i + 1];
        d[4 * i + 2] = s[3 * i + 2];
        d[4 * i + 3] = 0;
    }
}

void ConvertRow32To24(std::uint8_t* d, const std::uint8_t* s, int count)
{
    int i = 0;
    for (; i + 1 < count; ++i)
        std::memcpy(d + 3 * i, s + 4 * i, 4);
    for (; i < count; ++i) {
        d[3 * i] = s[4 * i];
        d[3 * i + 1] = s[4 * i + 1];
        d[3 * i + 2] = s[4 * i + 2];
    }
}

} // namespace

bool StrongReductionSafe = true;

TKvBitmap::TKvBitmap() = default;

TKvBitmap::TKvBitmap(int width, int height, TKvPixelFormat format)
    : FImage(NewImage(width, height, format)), FFormat(format), FUse32Bit(format == pf32bit)
{
}

TKvBitmap::TKvBitmap(const TKvBitmap& other)
{
    Assign(other);
}

TKvBitmap& TKvBitmap::operator=(const TKvBitmap& other)
{
    if (this != &other)
        Assign(other);
    return *this;
}

void TKvBitmap::Assign(const TKvBitmap& source)
{
    FImage = source.FImage; // implicitly shared; detaches on the first write
    FFormat = source.FFormat;
    FUse32Bit = source.FUse32Bit;
    FDirectText = source.FDirectText;
    Brush = source.Brush;
    Pen = source.Pen;
    Font = source.Font;
}

void TKvBitmap::SetSize(int width, int height)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == Width() && height == Height())
        return;
    QImage image = NewImage(width, height, FFormat);
    if (!image.isNull() && !FImage.isNull()) {
        const int rows = std::min(height, Height());
        const size_t bytes = size_t(std::min(width, Width())) * size_t(BytesPerPixel());
        for (int y = 0; y < rows; ++y)
            std::memcpy(image.scanLine(y), FImage.constScanLine(y), bytes);
    }
    FImage = image;
}

void TKvBitmap::Reset(int width, int height, TColor color)
{
    ResetForOverwrite(width, height);
    if (!Empty())
        Fill(color);
}

void TKvBitmap::ResetForOverwrite(int width, int height)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == 0 || height == 0) {
        FImage = QImage();
        return;
    }
    // A fresh allocation unless this picture already has the size and owns its pixels alone.
    if (width != Width() || height != Height() || !FImage.isDetached()) {
        bool zeroed = false;
        FImage = AllocateImage(width, height, QtFormat(FFormat), zeroed);
    }
}

void TKvBitmap::SetPixelFormat(TKvPixelFormat format)
{
    if (format == FFormat)
        return;
    if (!FImage.isNull()) {
        QImage image = NewImage(Width(), Height(), format);
        if (image.isNull()) {
            FImage = QImage();
        } else {
            const int w = Width();
            for (int y = 0; y < Height(); ++y) {
                const std::uint8_t* s = FImage.constScanLine(y);
                std::uint8_t* d = image.scanLine(y);
                if (format == pf32bit) {
                    for (int x = 0; x < w; ++x, s += 3, d += 4) {
                        d[0] = s[0];
                        d[1] = s[1];
                        d[2] = s[2];
                        d[3] = 0;
                    }
                } else {
                    for (int x = 0; x < w; ++x, s += 4, d += 3) {
                        d[0] = s[0];
                        d[1] = s[1];
                        d[2] = s[2];
                    }
                }
            }
            FImage = image;
        }
    }
    FFormat = format;
}

void TKvBitmap::FillSolid(const TRect& rect, TColor color)
{
    const TRect r = IntersectRectArea(rect, BoundsRect());
    if (IsRectEmpty(r))
        return;
    color = ColorToRGB(color);
    const int bpp = BytesPerPixel();
    // The first row is filled pixel by pixel; the others are copies of it (page-sized fills on
    // several threads).
    const std::uint8_t* first = ScanLine(r.Top) + r.Left * bpp;
    FillSpan(ScanLine(r.Top) + r.Left * bpp, r.Width(), bpp, color);
    // (Row addresses from the first: asking the image for rows on several threads is not safe.)
    const size_t bytes = size_t(r.Width()) * size_t(bpp);
    const qsizetype stride = FImage.bytesPerLine();
    std::uint8_t* const top = ScanLine(r.Top) + r.Left * bpp;
    ParallelBands(r.Height() - 1, std::max(32, kParallelPixels / r.Width()), [&](int from, int to) {
        for (int y = 1 + from; y < 1 + to; ++y)
            std::memcpy(top + y * stride, first, bytes);
    });
}

void TKvBitmap::FillRect(const TRect& rect)
{
    if (!Brush.Clear)
        FillSolid(rect, Brush.Color);
}

void TKvBitmap::Draw(int x, int y, const TKvBitmap& source)
{
    if (source.Empty() || Empty())
        return;
    if (&source == this) {
        // Rows would be overwritten while still to be read; a shared copy keeps the original
        // (the first write detaches this picture from it).
        const TKvBitmap original(source);
        Draw(x, y, original);
        return;
    }
    const TRect dst = IntersectRectArea(TRect(x, y, x + source.Width(), y + source.Height()), BoundsRect());
    if (IsRectEmpty(dst))
        return;
    const int dbpp = BytesPerPixel(), sbpp = source.BytesPerPixel();
    const int count = dst.Width();
    for (int row = dst.Top; row < dst.Bottom; ++row) {
        std::uint8_t* d = ScanLine(row) + dst.Left * dbpp;
        const std::uint8_t* s = source.ScanLine(row - y) + (dst.Left - x) * sbpp;
        if (dbpp == sbpp) {
            std::memcpy(d, s, size_t(count) * size_t(dbpp));
        } else if (dbpp == 4) {
            // Only the overlap is converted: 24 -> 32 writes A = 0, 32 -> 24 drops A.
            ConvertRow24To32(d, s, count);
        } else {
            ConvertRow32To24(d, s, count);
        }
    }
}

void TKvBitmap::Draw(int x, int y, const QImage& graphic)
{
    if (graphic.isNull() || Empty())
        return;
    TKvPainter painter(*this, TRect(x, y, x + graphic.width(), y + graphic.height()));
    painter.drawImage(x, y, graphic);
}

void TKvBitmap::StretchDraw(const TRect& rect, const QImage& graphic)
{
    if (graphic.isNull() || Empty() || rect.Width() <= 0 || rect.Height() <= 0)
        return;
    if (!graphic.hasAlphaChannel() && (rect.Width() != graphic.width() || rect.Height() != graphic.height())) {
        StretchOpaque(*this, rect, graphic);
        return;
    }
    TKvPainter painter(*this, rect);
    if (rect.Width() == graphic.width() && rect.Height() == graphic.height()) {
        painter.drawImage(rect.Left, rect.Top, graphic);
        return;
    }
    // QImage::scaled averages areas when reducing, where QPainter's transform would only sample
    // (a graphic with transparency is blended over what lies under it).
    painter.drawImage(rect.Left, rect.Top,
                      graphic.scaled(rect.Width(), rect.Height(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

namespace {

// Replaces one value of the fourth byte by another over a rectangle of a 32-bit picture.
void SwapCoverage(TKvBitmap& picture, const TRect& rect, std::uint8_t from, std::uint8_t to)
{
    if (picture.PixelFormat() != pf32bit || picture.Empty())
        return;
    const TRect r = IntersectRectArea(rect, picture.BoundsRect());
    for (int y = r.Top; y < r.Bottom; ++y) {
        std::uint8_t* p = picture.ScanLine(y) + r.Left * 4 + 3;
        for (int x = r.Left; x < r.Right; ++x, p += 4)
            if (*p == from)
                *p = to;
    }
}

} // namespace

TKvPainter::TKvPainter(TKvBitmap& target) : TKvPainter(target, target.BoundsRect()) {}

TKvPainter::TKvPainter(TKvBitmap& target, const TRect& touched) : FTarget(target), FTouched(touched)
{
    SwapCoverage(FTarget, FTouched, 0, 255);
    begin(&FTarget.Image());
}

TKvPainter::~TKvPainter()
{
    end();
    SwapCoverage(FTarget, FTouched, 255, 0);
}

TKvBitmap& ScratchPicture32()
{
    static TKvBitmap picture = [] {
        TKvBitmap b;
        b.SetPixelFormat(pf32bit);
        b.SetUse32Bit(true);
        return b;
    }();
    return picture;
}

TKvBitmap& ScratchPicture24()
{
    static TKvBitmap picture;
    return picture;
}
