/*
 * Finds image sets on disk, reads their thumbnails and pictures, and builds new pack files.
 * ListImageSets scans the folders from ImageSetFolders for packs and the sibling folder for custom
 * lists. FillFromSet then sends a chosen set to FillFromPack or FillFromList. Each of those reads
 * a size-matched thumbnail cache, clears the list, adds one thumbnail per picture and advances an
 * optional progress object. FillFromPack reads pictures by position through LoadSetPicture and
 * rewrites the cache when any thumbnail had to be decoded from the pack. BuildPack writes the
 * entries in the order those readers expect: title, header, the skin from BuildPackSkin, then the
 * pictures.
 */
#include "KvXImageSets.h"

#include "document/KvProgramFolder.h"
#include "KvRegistry.h"
#include "KvResTables.h"
#include "KvXLang.h"
#include "KvXImgListBytes.h"
#include "KvXSkinSponsor.h"
#include "page/KvXPageComposer.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

// Entry positions in a pack's table: pictures begin at entry 3, so picture n (from 1) sits at
// entry n + 2.
constexpr int PackTitleEntry = 0;
constexpr int PackHeaderEntry = 1;
[[maybe_unused]] constexpr int PackSkinEntry = 2; // written third (after title and header), never read back here
constexpr int FirstPictureEntry = 3;
// Readers compare the absolute type with this, so 7 and -7 both mean JPEG; the builder writes 7.
constexpr qint32 JpegEntryType = 7;

// Entry types the builder writes for the parts readers take by position.
constexpr qint32 TextEntryType = 3;
constexpr qint32 HeaderEntryType = 5;
constexpr qint32 SkinEntryType = 6;
// Readers treat any type other than 7 or -7 as a bitmap, so this negative type reads back as one.
constexpr qint32 BitmapEntryType = -1;
// Version of the nested resource table that forms the skin entry.
constexpr quint16 PackSkinFormat = 100;

// A custom list names picture files; a longer file is not one.
constexpr qint64 MaxCustomListBytes = 16 * 1024 * 1024;


QString WithSlash(const QString& folder)
{
    // Adds a '/' only when it is missing, so "a/" and "a" both become "a/" and collapse into one
    // when duplicates are removed.
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// Files matching Pattern directly in Folder (not its subfolders), as full paths.
QStringList FilesIn(const QString& folder, const QString& pattern)
{
    QStringList out;
    // An empty string would make QDir look in the current directory, so no folder means no files.
    if (folder.isEmpty())
        return out;
    const QDir dir(folder);
    // Name order keeps the result stable between runs; unreadable files are left out.
    for (const QString& name : dir.entryList({pattern}, QDir::Files | QDir::Readable, QDir::Name))
        out << dir.absoluteFilePath(name);
    return out;
}

// Progress is optional; with a null pointer these helpers do nothing.
void SetSteps(TKvProgress* progress, int steps)
{
    if (progress)
        progress->SetSteps(steps);
}

void Step(TKvProgress* progress)
{
    if (progress)
        progress->Step();
}

// The cache of SetPath when it was made at the list's thumbnail size; an unreadable cache, or one
// of another size, leaves Cache empty.
void ReadMatchingCache(const QString& setPath, const TKvIdxThnList& list, TWThnList& cache)
{
    // Cleared first so every early return leaves the cache empty.
    cache.Clear();
    const QString cacheName = ThumbnailCacheName(setPath);
    // Only the header is read before the size check, so a cache of the wrong size is never loaded
    // in full.
    if (!QFileInfo::exists(cacheName) || !cache.ReadHeader(cacheName))
        return;
    if (cache.ThnWidth != list.ThnWidth || cache.ThnHeight != list.ThnHeight) {
        cache.Clear();
        return;
    }
    cache.LoadFromFile(cacheName);
}

// The cached thumbnail of Name, decoded; false when the cache lacks it, it does not decode, or it
// is larger than the cache's thumbnail size (then it is no thumbnail, and decoding it could cost
// as much as a full picture).
bool CachedPicture(const TWThnList& cache, const QString& name, TKvPicture& picture)
{
    const int at = cache.IndexOf(name);
    if (at < 0)
        return false;
    const QByteArray& data = cache.Data(at);
    TKvPicture header;
    // The deferred load gives the size without decoding pixels; e.g. with a 94 x 70 cache, a
    // stored 1024 x 768 picture is refused here.
    if (!header.LoadFromDataDeferred(TKvPicture::ClassForData(data), data) || header.Width() > cache.ThnWidth ||
        header.Height() > cache.ThnHeight)
        return false;
    return picture.LoadFromData(data);
}

} // namespace

bool IsPackVersion(qint32 version)
{
    // Only format 101 and 106 tables count as packs, compared through KvResVersion as the reader's
    // version is.
    return version == KvResVersion(PackFormat101) || version == KvResVersion(PackFormat106);
}

bool TWallpaperHeaderObject::Read(const QByteArray& data)
{
    *this = TWallpaperHeaderObject();
    TKvByteReader in(data);
    // Fields go into a local copy that is assigned only after every read succeeds, so a short
    // buffer never leaves a half-filled header.
    TWallpaperHeaderObject h;
    if (!in.ReadInt32(h.Format) || !in.ReadInt32(h.Count) || !in.ReadInt32(h.Value1) || !in.ReadInt32(h.Value2) ||
        !in.ReadLengthPrefixed(h.Text1) || !in.ReadLengthPrefixed(h.Text2))
        return false;
    *this = h;
    return true;
}

QByteArray TWallpaperHeaderObject::Write() const
{
    // Fields are written in the order Read takes them, so the output of Write reads back as the
    // same header.
    TKvByteWriter out;
    out.WriteInt32(Format);
    out.WriteInt32(Count);
    out.WriteInt32(Value1);
    out.WriteInt32(Value2);
    out.WriteLengthPrefixed(Text1);
    out.WriteLengthPrefixed(Text2);
    return out.Out;
}

bool OpenPack(TKvResReader& reader)
{
    // A table with a pack version but no entries is refused.
    return IsPackVersion(reader.Version()) && reader.Count() > 0;
}

QStringList ImageSetFolders()
{
    const TKvRegistry registry;
    QStringList folders = DataFolders();
    folders << SiblingProductFolder(registry) << SiblingOtherEditionFolder(registry);
    QStringList out;
    for (const QString& f : folders)
        if (!f.isEmpty() && QFileInfo(f).isDir())
            out << WithSlash(QDir::cleanPath(QFileInfo(f).absoluteFilePath()));
    // Sorting before removeDuplicates leaves the result ordered by path.
    out.sort();
    out.removeDuplicates();
    return out;
}

void ListImageSets(TWImageSets& sets, const QStringList& folders, const QString& siblingFolder,
                   const QString& customTitle)
{
    sets.clear();
    QStringList sorted = folders;
    sorted.sort();
    // A folder given twice is scanned once; the pack paths are deduplicated again below, since two
    // folder spellings can list the same file.
    sorted.removeDuplicates();
    QStringList packs;
    for (const QString& folder : sorted)
        packs << FilesIn(folder, QStringLiteral("*.mvp"));
    packs.sort();
    packs.removeDuplicates();
    for (const QString& path : packs) {
        TKvResFileReader reader(path);
        QByteArray title;
        // A file that is not a pack, or whose title entry cannot be read, is skipped rather than
        // listed with an empty title.
        if (!OpenPack(reader) || !reader.ReadEntry(PackTitleEntry, title))
            continue;
        sets.append(TWImageSet{false, DecodeSetText(title), path});
    }
    for (const QString& path : FilesIn(siblingFolder, QStringLiteral("*.mvl"))) {
        const QFileInfo info(path);
        // A custom list with a pack of the same base name beside it is hidden; e.g. Spring.mvl is
        // skipped when Spring.mvp is in the same folder.
        if (QFileInfo::exists(info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".mvp")))
            continue;
        // With the custom title "Custom", Spring.mvl is listed as "Custom: Spring".
        sets.append(TWImageSet{true, customTitle + QStringLiteral(": ") + info.completeBaseName(), path});
    }
}

void ListImageSets(TWImageSets& sets)
{
    // Without a language that knows the caption, the built-in English one serves.
    QString custom = Translate(QStringLiteral("CapCustom_Set"));
    if (custom.isEmpty())
        custom = QStringLiteral("Custom");
    ListImageSets(sets, ImageSetFolders(), SiblingProductFolder(), custom);
}

bool LoadSetPicture(TKvPicture& picture, int n, TKvResReader& reader)
{
    // The sum is done in 64 bits and capped, so a huge n cannot overflow before the range check
    // below.
    const qint32 entry = qint32(qMin<qint64>(qint64(n) + 2, std::numeric_limits<qint32>::max()));
    QByteArray data;
    // An n below 1 would reach the title, header or skin entry, so it is refused.
    if (n < 1 || entry >= reader.Count() || !reader.ReadEntry(entry, data))
        return false;
    const bool jpeg = std::abs(reader.EntryInfo(entry).Type) == JpegEntryType;
    // Decoding goes into a local picture, and the caller's picture is assigned only on success.
    TKvPicture loaded;
    if (!loaded.LoadFromData(jpeg ? TKvPicture::JpegClass : TKvPicture::BitmapClass, data))
        return false;
    picture = loaded;
    return true;
}

bool ReadCustomList(const QString& listPath, QStringList& files)
{
    files.clear();
    QFile file(listPath);
    // A file over the 16 MiB limit is refused whole rather than read in part.
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaxCustomListBytes)
        return false;
    // Relative lines resolve against the list's own folder; e.g. "pics/a.jpg" in /sets/x.mvl gives
    // /sets/pics/a.jpg.
    const QDir base = QFileInfo(listPath).absoluteDir();
    // Lines are split on LF only; trimmed drops a trailing CR and spaces, so CRLF lists read the
    // same.
    for (const QByteArray& raw : file.read(MaxCustomListBytes).split('\n')) {
        const QString line = DecodeSetText(raw).trimmed();
        if (!line.isEmpty())
            files << QDir::cleanPath(base.absoluteFilePath(line));
    }
    return true;
}

QString ThumbnailCacheName(const QString& setPath)
{
    const QFileInfo info(setPath);
    // E.g. /sets/Spring.mvp gives /sets/Spring.thn; a pack and a list with the same base name in
    // one folder share one cache name.
    return info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".thn");
}

bool FillFromPack(const QString& packPath, TKvIdxThnList& list, QStringList* names, TKvProgress* progress)
{
    TKvResFileReader reader(packPath);
    if (!OpenPack(reader))
        return false;
    QByteArray headerBytes;
    TWallpaperHeaderObject header;
    // A missing or unreadable header keeps the default one, whose PictureCount is zero, so the
    // pack then lists no pictures.
    if (reader.ReadEntry(PackHeaderEntry, headerBytes))
        header.Read(headerBytes);
    // A header may promise more pictures than the pack holds; the missing ones are not there to
    // show, and looping over a forged count would never end.
    const int count = std::clamp(header.PictureCount(), 0, std::max(reader.Count() - FirstPictureEntry, 0));
    // One step reads the cache, one goes to each picture and two come at the end. E.g. a header
    // claiming 500 pictures in a 13-entry table is clamped to 10 pictures, giving 13 steps.
    SetSteps(progress, count + 3);

    TWThnList cache;
    ReadMatchingCache(packPath, list, cache);
    Step(progress);

    // The list is cleared only after the pack has opened, so an invalid file returns false with
    // the list untouched.
    list.Clear();
    if (names)
        names->clear();
    bool incomplete = false;
    // The fresh cache holds every usable thumbnail of this pass at the list's size, so writing it
    // replaces the old cache rather than adding to it.
    TWThnList fresh;
    fresh.ThnWidth = list.ThnWidth;
    fresh.ThnHeight = list.ThnHeight;
    for (int n = 1; n <= count; ++n) {
        const QString name = QString::number(n);
        TKvPicture picture;
        bool fromCache = CachedPicture(cache, name, picture);
        if (!fromCache) {
            // One picture missing from the cache is enough to have the cache written again.
            incomplete = true;
            // A picture that does not load gets an empty thumbnail rather than its neighbour's.
            LoadSetPicture(picture, n, reader);
        }
        TKvIdxThnData* data = list.AddThumbnail(picture);
        data->Name = name;
        data->FileIndex = n;
        // Only non-empty thumbnails with a width go into the fresh cache, so a picture that failed
        // to load is tried again next time.
        if (!data->Thn().BinStream().isEmpty() && data->Width > 0)
            fresh.Add(name, data->Thn().BinStream());
        if (names)
            names->append(name);
        Step(progress);
    }
    Step(progress);
    // When every thumbnail came from the cache, the file on disk already holds them all and is
    // left as it is.
    if (incomplete)
        fresh.SaveToFile(ThumbnailCacheName(packPath));
    Step(progress);
    return true;
}

bool FillFromList(const QString& listPath, TKvIdxThnList& list, const QStringList& files, TKvProgress* progress)
{
    // Every file counts a step, even one that is skipped, plus three for the cache read and the
    // end. The count is capped so that adding 3 cannot overflow int.
    SetSteps(progress, int(std::min<qsizetype>(files.size(), INT_MAX - 3)) + 3);
    TWThnList cache;
    ReadMatchingCache(listPath, list, cache);
    Step(progress);
    list.Clear();
    for (const QString& file : files) {
        // Names are absolute paths, which is also the key the cache is searched under.
        const QString name = QFileInfo(file).absoluteFilePath();
        // A file that does not exist gets no thumbnail, unlike a pack picture that fails to load.
        if (!QFileInfo(name).isFile()) {
            Step(progress);
            continue;
        }
        TKvPicture picture;
        if (!CachedPicture(cache, name, picture))
            picture.LoadFromFile(name);
        TKvIdxThnData* data = list.AddThumbnail(picture);
        data->Name = name;
        data->FileName = name;
        Step(progress);
    }
    // Two final steps use up the three steps reserved at the start; this path writes no cache.
    Step(progress);
    Step(progress);
    return true;
}

bool FillFromSet(const TWImageSet& set, TKvIdxThnList& list, TKvProgress* progress)
{
    if (!set.Kind)
        return FillFromPack(set.Path, list, nullptr, progress);
    QStringList files;
    // A list file that no longer exists gives no files, so the panel is emptied and true is still
    // returned.
    if (QFileInfo::exists(set.Path))
        ReadCustomList(set.Path, files);
    return FillFromList(set.Path, list, files, progress);
}

TWImageSetChoice ImageSetChoice(const TWImageSet& set, const TKvIdxThnList& list, int selected)
{
    TWImageSetChoice choice;
    choice.SetPath = set.Path;
    if (!set.Kind) {
        choice.FileName = set.Path;
        // Thumbnail 0 is picture 1; a Selected of -1 gives an Index of 0.
        choice.Index = selected + 1;
        return choice;
    }
    // When the list has no item at Selected, FileName stays empty.
    if (const TKvIdxThnData* data = list.Data(selected))
        choice.FileName = data->Name;
    choice.Index = -1;
    return choice;
}

void ImageSetThumbnailSize(int screenDpi, int& width, int& height)
{
    // E.g. 144 dpi gives 141 x 105, from 94 x 1.5 and 70 x 1.5.
    width = int(std::nearbyint(94.0 * screenDpi / 96.0));
    height = int(std::nearbyint(70.0 * screenDpi / 96.0));
}

// ---- building packs ----

QByteArray BuildPackSkin(const TWPackContent& content)
{
    TKvResWriter skin(KvResVersion(PackSkinFormat), true);
    bool ok = true;
    // Without sponsors the table gets no entries and ok stays true, so an empty skin table is
    // still written.
    if (!content.Sponsors.isEmpty()) {
        TWallpaperIni ini;
        ini.SetName(QStringLiteral("WallPackIni"));
        ini.ShowSponsorImg = content.ShowSponsorImg;
        // One ad item per sponsor picture, each with the same blend and transparency settings.
        for (int i = 0; i < content.Sponsors.size(); ++i) {
            TWallpaperAdItem* ad = ini.Ads().Add();
            ad->BlendImage = content.BlendImage;
            ad->BlendContrast = content.BlendContrast;
            ad->TransparentColor = content.TransparentColor;
        }
        // The form text is the sponsor section name, a CRLF, then the ini object as text.
        const QByteArray form = SponsorSkinSection.toLatin1() + "\r\n" + ObjectToText(ini, ini.Name());
        // The first picture list dresses windows; the sponsor pictures are the second.
        ok = skin.AddEntry(TextEntryType, QByteArrayLiteral("imagescount=2\r\nformscount=1\r\n")) &&
             skin.AddEntry(TextEntryType, QByteArray()) &&
             skin.AddEntry(-rtImageList1, SaveImageListLayout1({}, clNone)) &&
             skin.AddEntry(-rtImageList1, SaveImageListLayout1(content.Sponsors, content.TransparentColor)) &&
             skin.AddEntry(TextEntryType, form);
    }
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    // Any failed entry or write gives empty bytes, which BuildPack treats as failure.
    return ok && skin.WriteTable(buffer) ? out : QByteArray();
}

QByteArray BuildPack(const TWPackContent& content)
{
    TWallpaperHeaderObject header = content.Header;
    // Format and count are always overwritten, so the written header's PictureCount equals the
    // number of pictures.
    header.Format = SetHeaderFormat;
    header.Count = int(content.Pictures.size());
    const QByteArray skin = BuildPackSkin(content);
    TKvResWriter pack(KvResVersion(content.Format), true);
    // Entries must go in this order, because readers take the title, header and skin from entries
    // 0, 1 and 2 and the pictures from entry 3 on.
    bool ok = !skin.isEmpty() && pack.AddEntry(TextEntryType, content.Title.toUtf8()) &&
              pack.AddEntry(HeaderEntryType, header.Write()) && pack.AddEntry(SkinEntryType, skin);
    for (const TWPackPicture& p : content.Pictures) {
        // After the first failed entry no further pictures are added.
        if (!ok)
            break;
        // JPEG data is compressed already; bitmaps shrink well.
        ok = p.ClassName == TKvPicture::JpegClass ? pack.AddEntry(JpegEntryType, p.Data)
                                                   : pack.AddEntry(BitmapEntryType, p.Data);
    }
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    return ok && pack.WriteTable(buffer) ? out : QByteArray();
}
