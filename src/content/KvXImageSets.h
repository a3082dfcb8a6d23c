#pragma once
// Image sets: collections of pictures made for the sibling desktop-calendar product, offered for
// picture items and page backgrounds.
//
// A pack (".mvp") is a resource table of format 101 or 106: entry 0 its title, entry 1 its header,
// entry 2 its skin (which may carry sponsor pictures), then the pictures, picture n (from 1) in
// entry n + 2: JPEG files under type 7 or -7, Windows bitmaps under any other type. A custom list
// (".mvl") is a text file naming one picture file per line. Either may have a thumbnail cache
// (".thn") beside it.
//
// Everything here is free of widgets: the browser and the property panels bind a drop-down list
// to ListImageSets and a thumbnail panel to the TKvIdxThnList that FillFromPack and FillFromList
// fill.
#include "KvThnPanels.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

class TKvProgress;
class TKvResReader;

// One entry of the list of sets.
struct TWImageSet {
    bool Kind = false; // false: a pack; true: a custom list
    QString Title;
    QString Path;
    friend bool operator==(const TWImageSet&, const TWImageSet&) = default;
};
using TWImageSets = QList<TWImageSet>;

constexpr quint16 PackFormat101 = 101;
constexpr quint16 PackFormat106 = 106;
constexpr qint32 SetHeaderFormat = 600;
bool IsPackVersion(qint32 version);

// The set header (pack entry 1). The two numbers and two texts after the picture count are kept
// as read; nothing in this program uses them.
struct TWallpaperHeaderObject {
    qint32 Format = 0;
    qint32 Count = 0;
    qint32 Value1 = 0;
    qint32 Value2 = 0;
    QByteArray Text1;
    QByteArray Text2;

    // False for data too short for its fields; the header then counts as empty.
    bool Read(const QByteArray& data);
    QByteArray Write() const;
    // The number of pictures: the count of a format 600 header, else none.
    int PictureCount() const { return Format == SetHeaderFormat && Count > 0 ? Count : 0; }
};

// Reads a pack's table; false unless it is a pack (a pack version and at least one entry).
bool OpenPack(TKvResReader& reader);

// The folders searched for sets: the program's data folders and the sibling product's folder and
// its other edition's folder (when found), sorted, without duplicates, each with a trailing '/'.
QStringList ImageSetFolders();

// Fills Sets from Folders (their "*.mvp" files, sorted, titled with entry 0) and from the custom
// lists ("*.mvl" without a ".mvp" twin) in SiblingFolder, titled CustomTitle + ": " + base name.
void ListImageSets(TWImageSets& sets, const QStringList& folders, const QString& siblingFolder,
                   const QString& customTitle);
// The same over ImageSetFolders() and the sibling product's folder, titling custom lists with the
// current language's "CapCustom_Set".
void ListImageSets(TWImageSets& sets);

// Reads picture N (from 1) of an open pack into Picture. False, with Picture unchanged, when the
// entry is missing or its data does not decode.
bool LoadSetPicture(TKvPicture& picture, int n, TKvResReader& reader);

// The picture files of a custom list, one per line, relative names taken from the list's folder;
// empty lines are skipped. False when the file cannot be read.
bool ReadCustomList(const QString& listPath, QStringList& files);

// The thumbnail cache beside a set.
QString ThumbnailCacheName(const QString& setPath);

// Fills List with the thumbnails of a pack's pictures, named by picture number; Names receives
// the numbers. Thumbnails come from the cache when it was made at the list's thumbnail size, and
// the cache is written again when it lacked any of them. False, with List unchanged, when the
// file is not a valid pack.
bool FillFromPack(const QString& packPath, TKvIdxThnList& list, QStringList* names = nullptr,
                  TKvProgress* progress = nullptr);
// Fills List with the thumbnails of the existing files among Files (missing ones are skipped),
// named by their full file names, from the cache of ListPath when it holds them.
bool FillFromList(const QString& listPath, TKvIdxThnList& list, const QStringList& files,
                  TKvProgress* progress = nullptr);
// Runs FillFromList or FillFromPack for a set, as choosing it in the browser does.
bool FillFromSet(const TWImageSet& set, TKvIdxThnList& list, TKvProgress* progress = nullptr);

// The browser's answer for a chosen thumbnail (Selected; -1 for none): for a pack its path and the
// picture number, for a custom list the chosen picture file (empty when none) and -1.
struct TWImageSetChoice {
    QString SetPath;
    QString FileName;
    int Index = -1;
};
TWImageSetChoice ImageSetChoice(const TWImageSet& set, const TKvIdxThnList& list, int selected);

// The thumbnail size of the image-set browser at a screen resolution: 94 x 70 at 96 pixels per
// inch, scaled by the screen's pixels per inch over 96, rounded.
void ImageSetThumbnailSize(int screenDpi, int& width, int& height);

// What a pack is made of, for the builder.
struct TWPackPicture {
    QString ClassName; // "TJPEGImage" is stored as a JPEG entry, anything else as a bitmap
    QByteArray Data;
};
struct TWPackContent {
    QString Title;
    quint16 Format = PackFormat106;
    TWallpaperHeaderObject Header; // its count is set from the pictures
    QVector<TWPackPicture> Pictures;
    // Sponsor pictures make a skin with the settings below; without them the skin is empty.
    QVector<TKvBitmap> Sponsors;
    bool ShowSponsorImg = true;
    bool BlendImage = true;
    int BlendContrast = 50;
    TColor TransparentColor = clNone;
};
// The pack file's bytes; empty when a part could not be written.
QByteArray BuildPack(const TWPackContent& content);
// The skin entry of a pack (a nested resource table) for Sponsors and the settings.
QByteArray BuildPackSkin(const TWPackContent& content);
