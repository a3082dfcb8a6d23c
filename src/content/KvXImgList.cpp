/*
 * Keeps skin picture lists. Each item carries encoded picture bytes and a data class, and
 * TKvXBmpImages lays the pictures side by side in one strip bitmap, with a rectangle per picture
 * and an optional transparency mask. Lists arrive in two byte layouts. Layout 1 is a strip plus
 * comma lists of widths and heights, which are cut back into per-item bitmaps; layout 2 is
 * per-item data, from which Rebuild then makes the strip. The mask is rebuilt after the strip
 * changes, and Clear resets items, strip, mask and rectangles together. SaveImageListLayout1
 * writes the layout that LoadFromLayout1 reads.
 */
#include "KvXImgList.h"

#include "document/KvFieldProps.h"
#include "KvXImgListBytes.h"
#include "render/KvBmpCodec.h"
#include "render/KvPicture.h"

#include <QStringList>

#include <algorithm>
#include <cstring>

using namespace kvfields;

namespace {

// More pictures than any skin holds; a count above it is corrupt data, not a list.
constexpr int MaxListPictures = 65536;

const TKvEnumInfo& PixelFormatInfo()
{
    // PixelFormat values are matched to these names by position.
    static const TKvEnumInfo info{"TPixelFormat",
                                  {"pfDevice", "pf1bit", "pf4bit", "pf8bit", "pf15bit", "pf16bit", "pf24bit",
                                   "pf32bit", "pfCustom"}};
    return info;
}

// "12,30,7": decimal numbers separated by commas; false for anything else or a negative number.
bool ParseNumberList(const QByteArray& text, QVector<int>& out)
{
    out.clear();
    const QByteArray trimmed = text.trimmed();
    // Blank text is a valid empty list.
    if (trimmed.isEmpty())
        return true;
    const QList<QByteArray> parts = trimmed.split(',');
    // Checked before parsing, so a huge list is refused without converting every part.
    if (parts.size() > MaxListPictures)
        return false;
    for (const QByteArray& part : parts) {
        bool ok = false;
        const int value = part.trimmed().toInt(&ok);
        // Each number must also stay within MaxPictureSide; e.g. "12, 30,7" gives 12, 30, 7, while
        // "12,,7" fails on the empty part.
        if (!ok || value < 0 || value > MaxPictureSide)
            return false;
        out.append(value);
    }
    return true;
}

TKvBitmap Crop(const TKvBitmap& strip, const TRect& r)
{
    // Rows are copied raw, so the rectangle must lie inside the strip. E.g. (10,0)-(40,20) at 3
    // bytes per pixel copies 90 bytes from offset 30 of rows 0 to 19.
    TKvBitmap out(r.Width(), r.Height(), strip.PixelFormat());
    const int bpp = strip.BytesPerPixel();
    for (int y = 0; y < r.Height(); ++y)
        std::memcpy(out.ScanLine(y), strip.ScanLine(r.Top + y) + std::size_t(r.Left) * std::size_t(bpp),
                    std::size_t(r.Width()) * std::size_t(bpp));
    return out;
}

} // namespace

// ---- items ----

TKvXImageItem::TKvXImageItem(TKvOwnedCollection* collection) : TKvCollectionItem(collection) {}

const TKvClassInfo& TKvXImageItem::StaticClassInfo()
{
    using I = TKvXImageItem;
    // The picture and region bytes are handled as extra byte data named IData and RData, not as
    // listed fields.
    static const TKvClassInfo info{
        "TKvXImageItem",
        nullptr,
        {
            Field("DisplayName", pkString, &I::DisplayName),
            Field("DataClass", pkString, &I::DataClass),
        },
        [](TKvOwnedCollection* c) -> TKvCollectionItem* { return new TKvXImageItem(c); },
        {BytesExtra("IData", &I::Image), BytesExtra("RData", &I::Rgn)}};
    return info;
}

TKvXImageCollection::TKvXImageCollection()
    : TKvCollection(TKvXImageItem::StaticClassInfo(), TKvXImageItem::StaticClassInfo().CreateItem)
{
}

// ---- TKvXImages ----

TKvXImages::TKvXImages(TKvComponent* owner) : TKvComponent(owner) {}

const TKvClassInfo& TKvXImages::StaticClassInfo()
{
    using L = TKvXImages;
    static const TKvClassInfo info{
        "TKvXImages",
        &ComponentClassInfo(),
        {
            Field("ListName", pkString, &L::ListName),
            FieldWithDefault("TransparentColor", pkColor, &L::TransparentColor, QVariant(qint64(clNone))),
            Field("PixelFormat", pkEnum, &L::PixelFormat, &PixelFormatInfo()),
            CollectionField<L, TKvXImageCollection>("Images", &L::Images),
        }};
    return info;
}

void TKvXImages::Clear()
{
    ListName.clear();
    TransparentColor = clNone;
    PixelFormat = xpfDevice;
    FImages.Clear();
}

// ---- TKvXBmpImages ----

TKvXBmpImages::TKvXBmpImages(TKvComponent* owner) : TKvXImages(owner) {}

const TKvClassInfo& TKvXBmpImages::StaticClassInfo()
{
    static const TKvClassInfo info{"TKvXBmpImages", &TKvXImages::StaticClassInfo(), {}};
    return info;
}

void TKvXBmpImages::Clear()
{
    TKvXImages::Clear();
    // The strip, mask and rectangles are derived from the items, so they are cleared with them.
    FStrip = TKvBitmap();
    FMask = TKvBitmap();
    FRects.clear();
}

int TKvXBmpImages::ImageWidth(int index) const
{
    return ImageRect(index).Width();
}

int TKvXBmpImages::ImageHeight(int index) const
{
    return ImageRect(index).Height();
}

TRect TKvXBmpImages::ImageRect(int index) const
{
    // An out-of-range index gives an empty rectangle, so its width and height are 0.
    return index >= 0 && index < FRects.size() ? FRects[index] : TRect();
}

bool TKvXBmpImages::GetImage(int index, TKvBitmap& out) const
{
    const TRect r = ImageRect(index);
    // Fails for an out-of-range index, a zero-sized picture, or when no strip exists; Out is left
    // untouched then.
    if (r.Width() <= 0 || r.Height() <= 0 || FStrip.Empty())
        return false;
    out = Crop(FStrip, r);
    return true;
}

bool TKvXBmpImages::Rebuild()
{
    FStrip = TKvBitmap();
    FMask = TKvBitmap();
    FRects.clear();
    const int count = Images().Count();
    std::vector<QImage> decoded(static_cast<std::size_t>(count));
    // Width is summed in 64 bits so many wide pictures cannot overflow before PictureSizeAllowed
    // checks it.
    qint64 width = 0;
    int height = 0;
    for (int i = 0; i < count; ++i) {
        const TKvXImageItem& item = *Images().Items(i);
        TKvPicture picture;
        // An empty DataClass is read as a bitmap. A picture that fails to decode keeps a null
        // image of width 0, yet still gets a rectangle below, so indices stay aligned with items.
        if (picture.LoadFromData(item.DataClass.isEmpty() ? TKvPicture::BitmapClass : item.DataClass, item.Image))
            decoded[std::size_t(i)] = picture.Image();
        width += decoded[std::size_t(i)].width();
        height = std::max(height, decoded[std::size_t(i)].height());
    }
    // With nothing to draw there is no strip, but every item gets an empty rectangle and the
    // rebuild succeeds.
    if (width == 0 || height == 0) {
        FRects.resize(count);
        return true;
    }
    if (!PictureSizeAllowed(width, height))
        return false;
    // Only 32-bit lists get a 32-bit strip; others use 24 bits. Areas below shorter pictures stay
    // black.
    FStrip = TKvBitmap(int(width), height, PixelFormat == xpf32bit ? pf32bit : pf24bit);
    FStrip.Fill(clBlack);
    int x = 0;
    for (int i = 0; i < count; ++i) {
        const QImage& image = decoded[std::size_t(i)];
        // E.g. widths 16, 24 and 16 give rectangles starting at x 0, 16 and 40.
        FRects.append(TRect(x, 0, x + image.width(), image.height()));
        if (!image.isNull())
            FStrip.Draw(x, 0, image);
        x += image.width();
    }
    BuildMask();
    return true;
}

void TKvXBmpImages::BuildMask()
{
    FMask = TKvBitmap();
    // Without a transparent colour or a strip there is no mask.
    if (TransparentColor == clNone || FStrip.Empty())
        return;
    FMask = TKvBitmap(FStrip.Width(), FStrip.Height(), pf24bit);
    const int bpp = FStrip.BytesPerPixel();
    // Scan lines hold blue, green and red in that byte order, so s[0] is compared with the blue
    // part.
    const std::uint8_t b = GetBValue(TransparentColor), g = GetGValue(TransparentColor), r = GetRValue(TransparentColor);
    for (int y = 0; y < FStrip.Height(); ++y) {
        const std::uint8_t* s = FStrip.ScanLine(y);
        std::uint8_t* m = FMask.ScanLine(y);
        for (int x = 0; x < FStrip.Width(); ++x, s += bpp, m += 3) {
            // Pixels of exactly the transparent colour become white in the mask; all others become
            // black.
            const std::uint8_t v = (s[0] == b && s[1] == g && s[2] == r) ? 255 : 0;
            m[0] = m[1] = m[2] = v;
        }
    }
}

bool TKvXBmpImages::LoadFromLayout1(const QByteArray& data)
{
    Clear();
    TKvByteReader in(data);
    qint32 widthsLength = 0, heightsLength = 0, count = 0, transparent = 0;
    QByteArray widthsText, heightsText;
    // Layout 1 is the widths text length, the heights text length, the count, the transparent
    // colour, the two texts, and then the strip bitmap as the rest of the data.
    if (!in.ReadInt32(widthsLength) || !in.ReadInt32(heightsLength) || !in.ReadInt32(count) ||
        !in.ReadInt32(transparent) || count < 0 || count > MaxListPictures || !in.ReadBytes(widthsLength, widthsText) ||
        !in.ReadBytes(heightsLength, heightsText))
        return false;
    QVector<int> widths, heights;
    // Extra numbers beyond the count are ignored; fewer is an error.
    if (!ParseNumberList(widthsText, widths) || !ParseNumberList(heightsText, heights) || widths.size() < count ||
        heights.size() < count)
        return false;
    QByteArray stripBytes;
    in.ReadBytes(in.Remaining(), stripBytes);
    QImage stripImage;
    qint64 total = 0;
    // E.g. widths 16 and 24 give a total of 40, and the strip must be at least that wide.
    for (int i = 0; i < count; ++i)
        total += widths[i];
    // A list without pictures may come with any placeholder strip, or none.
    if (count > 0 && !BmpDecode(stripBytes, stripImage))
        return false;
    TKvBitmap strip;
    // The strip is redrawn as 24-bit, whatever depth it was stored in.
    if (!stripImage.isNull()) {
        strip = TKvBitmap(stripImage.width(), stripImage.height(), pf24bit);
        strip.Draw(0, 0, stripImage);
    }
    int x = 0;
    QVector<TRect> rects;
    for (int i = 0; i < count; ++i) {
        const TRect r(x, 0, x + widths[i], heights[i]);
        // The total width and each height must fit the strip, so Crop never reads outside it.
        if (total > strip.Width() || r.Bottom > strip.Height())
            return false;
        rects.append(r);
        x += widths[i];
    }
    TransparentColor = TColor(transparent);
    // Layout 1 stores no pixel format, so 24 bits is set.
    PixelFormat = xpf24bit;
    for (int i = 0; i < count; ++i) {
        TKvXImageItem* item = Images().Add();
        item->DataClass = TKvPicture::BitmapClass;
        // Each picture is cut out and stored as bitmap bytes in its own item; zero-sized ones keep
        // empty bytes. An encoding failure clears everything.
        if (rects[i].Width() > 0 && rects[i].Height() > 0 && !BmpEncode(Crop(strip, rects[i]), item->Image)) {
            Clear();
            return false;
        }
    }
    FStrip = strip;
    FRects = rects;
    BuildMask();
    return true;
}

bool TKvXBmpImages::LoadFromLayout2(const QByteArray& data)
{
    Clear();
    TKvByteReader in(data);
    qint16 version = 0;
    qint32 transparent = 0, count = 0;
    quint8 pixelFormat = 0;
    QByteArray name, ignored;
    // Layout 2 is version 1, the name, the transparent colour, a pixel format byte, a skipped text
    // and the item count, then one length-prefixed block per item.
    if (!in.ReadInt16(version) || version != 1 || !in.ReadLengthPrefixed(name) || !in.ReadInt32(transparent) ||
        !in.ReadByte(pixelFormat) || !in.ReadLengthPrefixed(ignored) || !in.ReadInt32(count) || count < 0 ||
        count > MaxListPictures || qint64(count) * 8 > in.Remaining())
        return false;
    ListName = FromWin1252(name);
    TransparentColor = TColor(transparent);
    // A pixel format number beyond xpfCustom becomes xpfDevice.
    PixelFormat = pixelFormat <= int(xpfCustom) ? int(pixelFormat) : int(xpfDevice);
    for (int i = 0; i < count; ++i) {
        QByteArray nested, itemName, dataClass;
        qint16 itemVersion = 0;
        // The item is added before its block is read, so a failure must Clear to drop it along
        // with the earlier items.
        TKvXImageItem* item = Images().Add();
        bool ok = in.ReadLengthPrefixed(nested);
        if (ok) {
            TKvByteReader itemIn(nested);
            ok = itemIn.ReadInt16(itemVersion) && itemVersion == 1 && itemIn.ReadLengthPrefixed(itemName) &&
                 itemIn.ReadLengthPrefixed(dataClass) && itemIn.ReadLengthPrefixed(item->Image) &&
                 itemIn.ReadLengthPrefixed(item->Rgn);
        }
        if (!ok) {
            Clear();
            return false;
        }
        item->DisplayName = FromWin1252(itemName);
        item->DataClass = FromWin1252(dataClass);
    }
    // The strip is built from the items; if the strip would be too large, the list is left
    // cleared.
    if (!Rebuild()) {
        Clear();
        return false;
    }
    return true;
}

QByteArray SaveImageListLayout1(const QVector<TKvBitmap>& pictures, TColor transparentColor)
{
    QStringList widths, heights;
    int width = 0, height = 0;
    // E.g. pictures of 16x16 and 24x20 write widths "16,24", heights "16,20" and a 40x20 strip.
    for (const TKvBitmap& p : pictures) {
        widths << QString::number(p.Width());
        heights << QString::number(p.Height());
        width += p.Width();
        height = std::max(height, p.Height());
    }
    // Every list carries a strip, even an empty one.
    TKvBitmap strip(std::max(width, 1), std::max(height, 1), pf24bit);
    // Strip areas no picture covers take the transparent colour, so BuildMask marks them on
    // reading; without a transparent colour they are black.
    strip.Fill(transparentColor == clNone ? clBlack : transparentColor);
    int x = 0;
    for (const TKvBitmap& p : pictures) {
        strip.Draw(x, 0, p);
        x += p.Width();
    }
    QByteArray stripBytes;
    BmpEncode(strip, stripBytes);
    const QByteArray w = widths.join(QLatin1Char(',')).toLatin1(), h = heights.join(QLatin1Char(',')).toLatin1();
    TKvByteWriter out;
    // The text lengths come first so LoadFromLayout1 can read each text by its length.
    out.WriteInt32(qint32(w.size()));
    out.WriteInt32(qint32(h.size()));
    out.WriteInt32(qint32(pictures.size()));
    out.WriteInt32(qint32(transparentColor));
    out.WriteBytes(w);
    out.WriteBytes(h);
    out.WriteBytes(stripBytes);
    return out.Out;
}

TKvXBmpImages& TKvXBmpImageList::Add()
{
    // Each list is owned by FLists through a unique_ptr, so the returned reference stays valid
    // when the vector grows.
    FLists.push_back(std::make_unique<TKvXBmpImages>());
    return *FLists.back();
}
