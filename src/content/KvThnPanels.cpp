/*
 * Turns pictures into thumbnails held in titled groups of a list, and reads and writes the
 * thumbnail cache as a resource table. A list routes each new picture to its last group:
 * MakeThumbnail optionally keeps the source bytes, in memory or appended to the group's disk
 * buffer, then scales the picture into a bitmap that is also encoded into the "Thn" stream
 * property, and sets the titles. Groups own their items and their buffer file; a buffered item
 * holds only an entry index into that file. TWThnList is separate from the panel model: ReadCache
 * and SaveToData convert it to and from a header entry followed by one compressed entry per name.
 */
#include "KvThnPanels.h"

#include "KvRStream.h"
#include "KvResTables.h"
#include "document/KvFieldProps.h"
#include "KvXImgListBytes.h"
#include "render/KvBmpCodec.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdlib>

using namespace kvfields;

namespace {

// FreeTempFileName tries the plain name and then the numbers 1 to 9999, so 10000 names in all.
constexpr int MaxTempNames = 10000;
// A positive type is stored as is, and a negative type is deflated by the resource table, so the
// header stays plain and each thumbnail entry is compressed.
constexpr qint32 ThnHeaderType = 16;
constexpr qint32 ThnEntryType = -20;
// Three 32-bit values: Value0, width and height.
constexpr qint32 ThnHeaderSize = 12;
// A thumbnail entry holds a name (a file name) and one small picture of the cache's size: no
// encoding of such a picture takes more than eight bytes a pixel, names no more than the slack.
constexpr qint64 ThnEntrySlack = 64 * 1024;
constexpr qint64 ThnBytesPerPixel = 8;
// All entries of one cache together: what one entry alone could reach before entries were
// bounded by the thumbnail size.
constexpr qint64 MaxThnCacheBytes = KvMaxEntrySize;

// The names' order must follow TKvIdxThnPanelsTitle, because a name's position is the stored enum
// value; both title fields share this info.
const TKvEnumInfo& TitleInfo()
{
    static const TKvEnumInfo info{"TKvIdxThnPanelsTitle", {"tptNone", "tptCustom", "tptSize", "tptIndex"}};
    return info;
}

// The position of each name is its option's bit in PanelsOptions, so the order must follow
// TKvIdxThnPanelsOption.
const TKvEnumInfo& OptionInfo()
{
    static const TKvEnumInfo info{"TKvIdxThnPanelsOption",
                                  {"tpoScaled", "tpoFileSize", "tpoStoreImage", "tpoDiskBuffer", "tpoKeepAspectRatio",
                                   "tpoCheckBox", "tpoFixedSize", "tpoTitleTop", "tpoTitleCheck", "tpoCenterTitle",
                                   "tpoTitlePath"}};
    return info;
}


// The reader must already hold its table: a file reader reads it on construction, and a plain
// reader needs ReadTable first, otherwise Version() is 0 and this fails. Entry 0 is accepted as
// type 16 or -16. On failure some fields may already be set, so callers clear the list.
bool ReadCacheHeader(TKvResReader& reader, TWThnList& list)
{
    QByteArray head;
    if (reader.Version() != KvResVersion(ThnCacheFormat) || reader.Count() < 1 ||
        std::abs(reader.EntryInfo(0).Type) != ThnHeaderType || !reader.ReadEntry(0, head) || head.size() != ThnHeaderSize)
        return false;
    TKvByteReader in(head);
    return in.ReadInt32(list.Value0) && in.ReadInt32(list.ThnWidth) && in.ReadInt32(list.ThnHeight) &&
           list.ThnWidth >= 1 && list.ThnWidth <= MaxThumbnailSide && list.ThnHeight >= 1 &&
           list.ThnHeight <= MaxThumbnailSide;
}

// The list is cleared first, so on failure it may still hold the entries read before the bad one;
// the callers clear it again.
bool ReadCache(TKvResReader& reader, TWThnList& list)
{
    list.Clear();
    if (!ReadCacheHeader(reader, list))
        return false;
    // Entries are inflated no further than a thumbnail of the cache's size can need, and the whole
    // cache no further than one limit: a small file of highly compressed entries must not fill
    // the memory.
    const qint64 keptMax = reader.MaxEntrySize();
    // For an 80 x 60 cache the cap is 80*60*8 + 65536 = 103936 bytes, unless the reader's own
    // limit is lower. The old limit is put back at the end on every path that passes the header.
    reader.SetMaxEntrySize(std::min(keptMax, qint64(list.ThnWidth) * list.ThnHeight * ThnBytesPerPixel + ThnEntrySlack));
    qint64 total = 0;
    bool ok = true;
    for (qint32 i = 1; ok && i < reader.Count(); ++i) {
        QByteArray entry, name, data;
        qint32 nameLength = 0, dataLength = 0;
        if (std::abs(reader.EntryInfo(i).Type) != std::abs(ThnEntryType) || !reader.ReadEntry(i, entry)) {
            ok = false;
            break;
        }
        // The total is added before the check, so the entry that pushes the sum past the limit is
        // the one that fails.
        total += entry.size();
        TKvByteReader in(entry);
        ok = total <= MaxThnCacheBytes && in.ReadInt32(nameLength) && in.ReadInt32(dataLength) &&
             in.ReadBytes(nameLength, name) && in.ReadBytes(dataLength, data);
        // Add replaces the data of a name already read, so a later duplicate entry wins.
        if (ok)
            list.Add(DecodeSetText(name), data);
    }
    reader.SetMaxEntrySize(keptMax);
    return ok;
}

// The part of a thumbnail the picture covers when it was fitted with its aspect ratio kept.
TRect FittedRect(int pictureW, int pictureH, int thnW, int thnH)
{
    // FitSize gives the picture's size inside the thumbnail, and the rest is split evenly as
    // margins. For example, w = 80 and h = 40 in an 80 x 60 thumbnail gives the rect (0, 10, 80,
    // 50).
    int w = 0, h = 0;
    FitSize(pictureW, pictureH, thnW, thnH, w, h);
    const int left = (thnW - w) / 2, top = (thnH - h) / 2;
    return TRect(left, top, left + w, top + h);
}

} // namespace

// ---- thumbnail data ----

TKvIdxThnData::TKvIdxThnData(TKvIdxThnGroupData* group) : FGroup(group) {}

TKvIdxThnData::~TKvIdxThnData() = default;

// Name, the titles and the kept source are not listed, so persistence does not save them. "Thn" is
// exposed as an object through Ref, not as a value.
const TKvClassInfo& TKvIdxThnData::StaticClassInfo()
{
    using D = TKvIdxThnData;
    static const TKvClassInfo info{
        "TKvIdxThnData",
        nullptr,
        {
            Field("Width", pkInteger, &D::Width),
            Field("Height", pkInteger, &D::Height),
            Field("Modified", pkBoolean, &D::Modified),
            Field("Size", pkInteger, &D::Size),
            Field("FileIndex", pkInteger, &D::FileIndex),
            Field("FileName", pkString, &D::FileName),
            [] {
                TKvPropInfo p;
                p.Name = "Thn";
                p.Kind = pkObject;
                p.Ref = [](TKvPersistent& o) -> void* {
                    // Valid only when o is a TKvIdxThnData or derived from it, which this class
                    // info guarantees for its own objects.
                    return static_cast<TKvPersistent*>(&static_cast<D&>(o).FThn);
                };
                return p;
            }(),
        }};
    return info;
}

// A linear search of the whole list; -1 for a thumbnail without a group or without a list.
int TKvIdxThnData::Index() const
{
    return FGroup && FGroup->List() ? FGroup->List()->IndexOf(this) : -1;
}

// A buffered item has FBufferIndex >= 0 and an empty FSourceData, so the data comes from the
// group's file. Otherwise the in-memory copy is returned, and it counts only together with a class
// name.
bool TKvIdxThnData::SourceData(QByteArray& data) const
{
    data.clear();
    if (FBufferIndex >= 0)
        return FGroup && FGroup->ReadFromBuffer(FBufferIndex, data);
    data = FSourceData;
    return !FSourceClass.isEmpty() && !data.isEmpty();
}

// The class name tells LoadFromData how to decode the bytes.
bool TKvIdxThnData::SourcePicture(TKvPicture& picture) const
{
    QByteArray data;
    return SourceData(data) && picture.LoadFromData(FSourceClass, data);
}

// Inherits every field of TKvIdxThnData through the parent info and adds the two template fields.
const TKvClassInfo& TKvIdxTemplateData::StaticClassInfo()
{
    using T = TKvIdxTemplateData;
    static const TKvClassInfo info{"TKvIdxTemplateData",
                                   &TKvIdxThnData::StaticClassInfo(),
                                   {
                                       Field("TemplateID", pkInteger, &T::TemplateID),
                                       Field("TemplateData", pkString, &T::TemplateData),
                                   }};
    return info;
}

// ---- groups ----

TKvIdxThnGroupData::TKvIdxThnGroupData(TKvIdxCustomThnList* list) : FList(list) {}

// The items go first; then the buffer file is closed and deleted.
TKvIdxThnGroupData::~TKvIdxThnGroupData()
{
    FItems.clear();
    DeleteBuffer();
}

const TKvClassInfo& TKvIdxThnGroupData::StaticClassInfo()
{
    using G = TKvIdxThnGroupData;
    // Setting this property through persistence moves the kept sources into or out of a disk file,
    // and it can fail quietly.
    static const TKvClassInfo info{
        "TKvIdxThnGroupData",
        nullptr,
        {
            [] {
                TKvPropInfo p;
                p.Name = "UseDiskBuffer";
                p.Kind = pkBoolean;
                p.Get = [](const TKvPersistent& o) { return QVariant(static_cast<const G&>(o).UseDiskBuffer()); };
                p.Set = [](TKvPersistent& o, const QVariant& v) { static_cast<G&>(o).SetUseDiskBuffer(v.toBool()); };
                return p;
            }(),
            Field("Title", pkString, &G::Title),
        }};
    return info;
}

// The file is closed before it is removed. The name is cleared, so a second call does nothing.
void TKvIdxThnGroupData::DeleteBuffer()
{
    if (FDiskBuffer) {
        FDiskBuffer->Close();
        FDiskBuffer.reset();
    }
    if (!FBufferName.isEmpty())
        QFile::remove(FBufferName);
    FBufferName.clear();
}

bool TKvIdxThnGroupData::SetUseDiskBuffer(bool value)
{
    if (value == UseDiskBuffer())
        return true;
    // Turning the buffer off is all or nothing: every buffered entry is read before any item
    // changes, so one failed read returns false with the group untouched.
    if (!value) {
        // Everything must come back before the file goes.
        std::vector<QByteArray> restored(FItems.size());
        for (std::size_t i = 0; i < FItems.size(); ++i)
            if (FItems[i]->FBufferIndex >= 0 && !ReadFromBuffer(FItems[i]->FBufferIndex, restored[i]))
                return false;
        for (std::size_t i = 0; i < FItems.size(); ++i) {
            if (FItems[i]->FBufferIndex >= 0)
                FItems[i]->FSourceData = restored[i];
            FItems[i]->FBufferIndex = -1;
        }
        DeleteBuffer();
        return true;
    }
    // FreeTempFileName already creates the file empty. The name is recorded before opening, so
    // DeleteBuffer also removes the claimed file when a later step fails.
    const QString name = FreeTempFileName(QStringLiteral("ImgBuf.tmp"));
    if (name.isEmpty())
        return false;
    FBufferName = name;
    FDiskBuffer = std::make_unique<TKvXResStream>();
    // An item without kept data keeps -1 and gets no entry. Every other item gets the entry count
    // just before its own AddEntry, so it records the new entry's position.
    std::vector<qint64> indexes(FItems.size(), -1);
    bool ok = FDiskBuffer->Open(omCreate | omRead | omWrite, 0, name) && FDiskBuffer->BeginUpdate();
    // All entries are added inside one BeginUpdate/EndUpdate pair.
    for (std::size_t i = 0; ok && i < FItems.size(); ++i) {
        if (FItems[i]->FSourceData.isEmpty())
            continue;
        indexes[i] = FDiskBuffer->EntryCount();
        ok = FDiskBuffer->AddEntry(rtThumbnail, FItems[i]->FSourceData);
    }
    ok = ok && FDiskBuffer->EndUpdate();
    if (!ok) {
        DeleteBuffer();
        return false;
    }
    // Items are switched to their buffer indexes, and their memory copies released, only after the
    // whole file was written.
    for (std::size_t i = 0; i < FItems.size(); ++i) {
        if (indexes[i] < 0)
            continue;
        FItems[i]->FBufferIndex = indexes[i];
        FItems[i]->FSourceData.clear();
    }
    return true;
}

// On any failure the data stays in memory with index -1, so SourceData still finds it.
bool TKvIdxThnGroupData::StoreInBuffer(TKvIdxThnData& data)
{
    if (!FDiskBuffer || data.FSourceData.isEmpty())
        return false;
    // The entry count before the add is the new entry's index.
    const qint64 index = FDiskBuffer->EntryCount();
    if (!FDiskBuffer->BeginUpdate() || !FDiskBuffer->AddEntry(rtThumbnail, data.FSourceData) ||
        !FDiskBuffer->EndUpdate())
        return false;
    data.FBufferIndex = index;
    data.FSourceData.clear();
    return true;
}

// False when the group has no buffer.
bool TKvIdxThnGroupData::ReadFromBuffer(qint64 index, QByteArray& out) const
{
    return FDiskBuffer && FDiskBuffer->ReadEntry(rtThumbnail, index, out);
}

// ---- lists ----

TKvIdxCustomThnList::TKvIdxCustomThnList() = default;

TKvIdxCustomThnList::~TKvIdxCustomThnList() = default;

// The field defaults 80, 60 and 3 match the member initializers in the header. PanelsOptions is
// stored as its raw bit value.
const TKvClassInfo& TKvIdxCustomThnList::StaticClassInfo()
{
    using L = TKvIdxCustomThnList;
    static const TKvClassInfo info{
        "TKvIdxCustomThnList",
        nullptr,
        {
            Field("PanelWidth", pkInteger, &L::PanelWidth),
            Field("PanelHeight", pkInteger, &L::PanelHeight),
            FieldWithDefault("ThnWidth", pkInteger, &L::ThnWidth, QVariant(qint64(80))),
            FieldWithDefault("ThnHeight", pkInteger, &L::ThnHeight, QVariant(qint64(60))),
            FieldWithDefault("BorderWidth", pkInteger, &L::BorderWidth, QVariant(qint64(3))),
            Field("ThnTitleOptions", pkEnum, &L::ThnTitleOptions, &TitleInfo()),
            Field("TitleOptions", pkEnum, &L::TitleOptions, &TitleInfo()),
            [] {
                TKvPropInfo p;
                p.Name = "PanelsOptions";
                p.Kind = pkSet;
                p.Enum = &OptionInfo();
                p.Get = [](const TKvPersistent& o) { return QVariant(static_cast<const L&>(o).PanelsOptions.Bits()); };
                p.Set = [](TKvPersistent& o, const QVariant& v) {
                    static_cast<L&>(o).PanelsOptions = TKvIdxThnPanelsOptions::FromBits(v.toUInt());
                };
                return p;
            }(),
        }};
    return info;
}

int TKvIdxCustomThnList::Count() const
{
    int n = 0;
    for (const auto& g : FGroups)
        n += g->Count();
    return n;
}

// Walks the groups, taking away each group's count. With groups of 3 and 5, index 4 is item 1 of
// the second group. A negative index, or one at or past Count(), gives nullptr.
TKvIdxThnData* TKvIdxCustomThnList::Data(int index) const
{
    if (index < 0)
        return nullptr;
    for (const auto& g : FGroups) {
        if (index < g->Count())
            return g->Data(index);
        index -= g->Count();
    }
    return nullptr;
}

// Compares pointers, not names; -1 when the thumbnail is in no group.
int TKvIdxCustomThnList::IndexOf(const TKvIdxThnData* data) const
{
    int base = 0;
    for (const auto& g : FGroups) {
        for (int i = 0; i < g->Count(); ++i)
            if (g->Data(i) == data)
                return base + i;
        base += g->Count();
    }
    return -1;
}

// Name is kept in memory only, so it is empty for data restored through persistence.
TKvIdxThnData* TKvIdxCustomThnList::FindName(const QString& name) const
{
    for (const auto& g : FGroups)
        for (const auto& d : g->FItems)
            if (d->Name == name)
                return d.get();
    return nullptr;
}

TKvIdxThnGroupData* TKvIdxCustomThnList::AddGroup(const QString& title)
{
    FGroups.push_back(std::make_unique<TKvIdxThnGroupData>(this));
    TKvIdxThnGroupData* group = FGroups.back().get();
    group->Title = title;
    // When the buffer cannot be made, the group keeps its sources in memory; SetUseDiskBuffer
    // leaves it as it was.
    if (PanelsOptions.Contains(tpoDiskBuffer))
        group->SetUseDiskBuffer(true);
    return group;
}

void TKvIdxCustomThnList::Clear()
{
    FGroups.clear();
}

// The factory AddData uses; TKvIdxTemplateList overrides it, so its items are TKvIdxTemplateData.
std::unique_ptr<TKvIdxThnData> TKvIdxCustomThnList::CreateData(TKvIdxThnGroupData* group)
{
    return std::make_unique<TKvIdxThnData>(group);
}

TKvIdxThnData* TKvIdxCustomThnList::AddData(const TKvPicture& picture, const QString& title)
{
    // The first thumbnail of an empty list creates an untitled group.
    TKvIdxThnGroupData* group = FGroups.empty() ? AddGroup() : FGroups.back().get();
    // The item joins the group before MakeThumbnail, so SetTitles can find its position for
    // tptIndex.
    group->FItems.push_back(CreateData(group));
    TKvIdxThnData* data = group->FItems.back().get();
    MakeThumbnail(*data, picture, title);
    return data;
}

void TKvIdxCustomThnList::MakeThumbnail(TKvIdxThnData& data, const TKvPicture& picture, const QString& title)
{
    try {
        // The source fields are reset first, so making a thumbnail again drops any earlier kept
        // source. Its old buffer entry stays in the file, unreferenced.
        data.FSourceClass.clear();
        data.FSourceData.clear();
        data.FBufferIndex = -1;
        if (PanelsOptions.Contains(tpoStoreImage) && !picture.Empty()) {
            data.FSourceClass = picture.ClassName();
            data.FSourceData = picture.Data();
            if (data.FGroup->UseDiskBuffer())
                data.FGroup->StoreInBuffer(data);
        }
        data.Width = picture.Width();
        data.Height = picture.Height();
        TKvBitmap thn;
        if (PanelsOptions.Contains(tpoKeepAspectRatio))
            thn.AssignFitted(picture.Image(), ThnWidth, ThnHeight);
        else
            thn.AssignStretched(picture.Image(), ThnWidth, ThnHeight);
        data.FThnBitmap = thn;
        data.FThn.BinStream().clear();
        // When encoding fails, the item ends with no bitmap and a 0 x 0 size, as the header
        // promises for a failed thumbnail.
        if (!thn.Empty() && !BmpEncode(thn, data.FThn.BinStream())) {
            data.FThnBitmap = TKvBitmap();
            data.Width = data.Height = 0;
        }
    } catch (const std::exception&) {
        data.FThnBitmap = TKvBitmap();
        data.FThn.BinStream().clear();
        data.Width = data.Height = 0;
    }
    SetTitles(data, title);
}

void TKvIdxCustomThnList::SetTitles(TKvIdxThnData& data, const QString& title)
{
    // Both titles use the same rule. For a 640 x 480 source, tptSize gives "640x480". tptIndex is
    // the 1-based position in the whole list, and tptNone or any other value gives an empty
    // string.
    auto make = [&](TKvIdxThnPanelsTitle option) -> QString {
        switch (option) {
        case tptCustom: return title;
        case tptSize: return QStringLiteral("%1x%2").arg(data.Width).arg(data.Height);
        case tptIndex: return QString::number(IndexOf(&data) + 1);
        default: return QString();
        }
    };
    data.ThnTitle = make(ThnTitleOptions);
    data.Title = make(TitleOptions);
}

void TKvIdxCustomThnList::SetThumbnailSize(int width, int height)
{
    if (width == ThnWidth && height == ThnHeight)
        return;
    // The old size is needed to find the picture's area inside the old thumbnails.
    const int oldW = ThnWidth, oldH = ThnHeight;
    ThnWidth = width;
    ThnHeight = height;
    for (const auto& g : FGroups) {
        for (const auto& d : g->FItems) {
            TKvPicture source;
            if (d->SourcePicture(source)) {
                // MakeThumbnail sets Title again through SetTitles. Passing the old title keeps
                // tptCustom titles, and the line below restores Title for the other options.
                const QString title = d->Title;
                MakeThumbnail(*d, source, title);
                d->Title = title; // titles stay as the caller gave them
                continue;
            }
            // Without a kept source, the old thumbnail is the best picture there is: take only the
            // part the picture covered, so the margins do not become part of the new thumbnail.
            if (d->FThnBitmap.Empty())
                continue;
            QImage part = d->FThnBitmap.Image();
            // Cropping needs the source's size. Without tpoKeepAspectRatio the old thumbnail was
            // stretched and has no margins.
            if (PanelsOptions.Contains(tpoKeepAspectRatio) && d->Width > 0 && d->Height > 0) {
                const TRect r = FittedRect(d->Width, d->Height, oldW, oldH);
                part = part.copy(r.Left, r.Top, r.Width(), r.Height());
            }
            TKvBitmap thn;
            if (PanelsOptions.Contains(tpoKeepAspectRatio)) {
                // Fit the covered part as the source would have been fitted.
                int fw = 0, fh = 0;
                FitSize(d->Width, d->Height, ThnWidth, ThnHeight, fw, fh);
                // The cropped part is first scaled to the size the source itself would fit into,
                // never below 1 x 1, and then fitted with new margins.
                thn.AssignFitted(part.scaled(std::max(fw, 1), std::max(fh, 1), Qt::IgnoreAspectRatio,
                                             Qt::SmoothTransformation),
                                 ThnWidth, ThnHeight);
            } else {
                thn.AssignStretched(part, ThnWidth, ThnHeight);
            }
            d->FThnBitmap = thn;
            d->FThn.BinStream().clear();
            if (!thn.Empty())
                BmpEncode(thn, d->FThn.BinStream());
        }
    }
}

// ---- picture and template lists ----

const TKvClassInfo& TKvIdxThnList::StaticClassInfo()
{
    static const TKvClassInfo info{"TKvIdxThnList", &TKvIdxCustomThnList::StaticClassInfo(), {}};
    return info;
}

TKvIdxThnData* TKvIdxThnList::AddThumbnail(const TKvPicture& picture, const QString& title)
{
    return AddData(picture, title);
}

const TKvClassInfo& TKvIdxTemplateList::StaticClassInfo()
{
    static const TKvClassInfo info{"TKvIdxTemplateList", &TKvIdxCustomThnList::StaticClassInfo(), {}};
    return info;
}

std::unique_ptr<TKvIdxThnData> TKvIdxTemplateList::CreateData(TKvIdxThnGroupData* group)
{
    return std::make_unique<TKvIdxTemplateData>(group);
}

TKvIdxTemplateData* TKvIdxTemplateList::AddTemplate(const TKvPicture& picture, int templateId,
                                                    const QString& fileName, const QString& title)
{
    auto* data = static_cast<TKvIdxTemplateData*>(AddData(picture, title));
    data->TemplateID = templateId;
    data->TemplateData = fileName;
    data->FileName = fileName;
    return data;
}

// ---- temporary names ----

QString FreeTempFileName(const QString& name)
{
    // For "ImgBuf.tmp" the candidates are "ImgBuf.tmp", "ImgBuf1.tmp" and so on up to
    // "ImgBuf9999.tmp". completeBaseName keeps any earlier dots, so "a.b.tmp" gives "a.b1.tmp".
    const QDir folder(QDir::tempPath());
    const QFileInfo info(name);
    const QString base = info.completeBaseName();
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    for (int n = 0; n < MaxTempNames; ++n) {
        const QString candidate = folder.filePath(n == 0 ? name : base + QString::number(n) + suffix);
        // exists() follows links, so a dangling link reports false; isSymLink skips it as well.
        if (QFileInfo::exists(candidate) || QFileInfo(candidate).isSymLink())
            continue;
        // Claim the name at once, exclusively, so that no other writer takes it meanwhile.
        QFile file(candidate);
        // NewOnly fails when the file already exists. On success the empty file stays on disk
        // after QFile closes it, and callers open it later.
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return candidate;
    }
    // Reached after all 10000 candidates are taken or cannot be created.
    return QString();
}

// ---- the thumbnail cache ----

void TWThnList::Add(const QString& name, const QByteArray& data)
{
    // Replacing keeps the name's position, so FIndex stays valid.
    const int at = IndexOf(name);
    if (at >= 0) {
        FData[at] = data;
        return;
    }
    // The index is recorded before appending, so it equals the new item's position.
    FIndex.insert(name, int(FNames.size()));
    FNames.append(name);
    FData.append(data);
}

void TWThnList::Clear()
{
    Value0 = ThnWidth = ThnHeight = 0;
    FNames.clear();
    FData.clear();
    FIndex.clear();
}

bool TWThnList::ReadHeader(const QString& fileName)
{
    Clear();
    // TKvResFileReader reads the table in its constructor. A failed open leaves version 0, which
    // ReadCacheHeader rejects.
    TKvResFileReader reader(fileName);
    if (ReadCacheHeader(reader, *this))
        return true;
    // ReadCacheHeader may have set some fields before failing, so they are zeroed again.
    Clear();
    return false;
}

bool TWThnList::LoadFromFile(const QString& fileName)
{
    TKvResFileReader reader(fileName);
    if (ReadCache(reader, *this))
        return true;
    Clear();
    return false;
}

bool TWThnList::LoadFromData(const QByteArray& bytes)
{
    // QBuffer needs a non-const QByteArray, so the const input is copied.
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    TKvResReader reader(&buffer);
    // A plain reader does not read its table on construction, unlike TKvResFileReader.
    if (reader.ReadTable() && ReadCache(reader, *this))
        return true;
    Clear();
    return false;
}

QByteArray TWThnList::SaveToData() const
{
    // Written in memory, so no temporary file is claimed.
    TKvResWriter writer(KvResVersion(ThnCacheFormat), true);
    TKvByteWriter head;
    head.WriteInt32(Value0);
    head.WriteInt32(ThnWidth);
    head.WriteInt32(ThnHeight);
    // The header entry is always written, so a cache with no thumbnails still produces non-empty
    // bytes. An empty result therefore means failure.
    if (!writer.AddEntry(ThnHeaderType, head.Out))
        return QByteArray();
    for (int i = 0; i < Count(); ++i) {
        // Names are stored as UTF-8, with their byte length, not their character count.
        const QByteArray name = FNames[i].toUtf8();
        TKvByteWriter entry;
        entry.WriteInt32(qint32(name.size()));
        entry.WriteInt32(qint32(FData[i].size()));
        entry.WriteBytes(name);
        entry.WriteBytes(FData[i]);
        if (!writer.AddEntry(ThnEntryType, entry.Out))
            return QByteArray();
    }
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    return writer.WriteTable(buffer) ? out : QByteArray();
}

bool TWThnList::SaveToFile(const QString& fileName) const
{
    const QByteArray bytes = SaveToData();
    // Empty bytes from SaveToData mean a failed write, so the file is not touched.
    return !bytes.isEmpty() && WriteFileSafely(fileName, bytes);
}
