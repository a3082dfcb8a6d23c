#pragma once
// Thumbnail lists: the model behind the panels that show image-set pictures and templates as
// small pictures with titles. Each thumbnail keeps its source picture's size, a 24-bit thumbnail
// picture of the list's thumbnail size (stored as a Windows bitmap in "Thn"), its titles and,
// when the list keeps source pictures, the source picture's data, in memory or in a disk buffer
// (an indexed container in a temporary file) of its group. The panels that draw a list bind to
// this model and own no data of their own.
//
// TWThnList is the thumbnail cache file (".thn") kept beside an image set, so that a set's
// thumbnails need not be made again each time it is shown.
#include "document/KvClasses.h"
#include "render/KvGraphics.h"
#include "render/KvPicture.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class TKvXResStream;
class TKvIdxCustomThnList;
class TKvIdxThnGroupData;

enum TKvIdxThnPanelsTitle { tptNone, tptCustom, tptSize, tptIndex };
enum TKvIdxThnPanelsOption {
    tpoScaled, tpoFileSize, tpoStoreImage, tpoDiskBuffer, tpoKeepAspectRatio, tpoCheckBox, tpoFixedSize,
    tpoTitleTop, tpoTitleCheck, tpoCenterTitle, tpoTitlePath
};
using TKvIdxThnPanelsOptions = TKvSet<TKvIdxThnPanelsOption>;

// One thumbnail.
class TKvIdxThnData : public TKvPersistent {
public:
    explicit TKvIdxThnData(TKvIdxThnGroupData* group);
    ~TKvIdxThnData() override;
    TKvIdxThnData(const TKvIdxThnData&) = delete;
    TKvIdxThnData& operator=(const TKvIdxThnData&) = delete;
    static const TKvClassInfo& StaticClassInfo();
    const TKvClassInfo& ClassInfo() const override { return StaticClassInfo(); }

    // The source picture's size in pixels; 0 x 0 when no thumbnail could be made.
    int Width = 0;
    int Height = 0;
    bool Modified = false;
    qint64 Size = 0;
    int FileIndex = 0;
    QString FileName;
    // The thumbnail as a Windows bitmap (empty when none was made).
    TKvStreamProp& Thn() { return FThn; }
    const TKvStreamProp& Thn() const { return FThn; }
    // The thumbnail decoded, as panels draw it.
    const TKvBitmap& ThnBitmap() const { return FThnBitmap; }

    // In memory only.
    QString Name;
    QString Title;    // the panel's title
    QString ThnTitle; // the title drawn on the thumbnail

    TKvIdxThnGroupData* Group() const { return FGroup; }
    // Position in the whole list.
    int Index() const;

    // Kept source picture (tpoStoreImage): class and data, read back from the disk buffer when
    // the group keeps them there. False when none is kept or it cannot be read.
    QString SourceClass() const { return FSourceClass; }
    bool SourceData(QByteArray& data) const;
    bool SourcePicture(TKvPicture& picture) const;
    qint64 BufferIndex() const { return FBufferIndex; }

private:
    friend class TKvIdxCustomThnList;
    friend class TKvIdxThnGroupData;

    TKvIdxThnGroupData* FGroup;
    TKvStreamProp FThn;
    TKvBitmap FThnBitmap;
    QString FSourceClass;
    QByteArray FSourceData;
    qint64 FBufferIndex = -1;
};

class TKvIdxTemplateData : public TKvIdxThnData {
public:
    using TKvIdxThnData::TKvIdxThnData;
    static const TKvClassInfo& StaticClassInfo();
    const TKvClassInfo& ClassInfo() const override { return StaticClassInfo(); }

    int TemplateID = 0;
    QString TemplateData; // the template's file name
};

// A titled group of thumbnails with its optional disk buffer of source pictures.
class TKvIdxThnGroupData : public TKvPersistent {
public:
    explicit TKvIdxThnGroupData(TKvIdxCustomThnList* list);
    ~TKvIdxThnGroupData() override;
    TKvIdxThnGroupData(const TKvIdxThnGroupData&) = delete;
    TKvIdxThnGroupData& operator=(const TKvIdxThnGroupData&) = delete;
    static const TKvClassInfo& StaticClassInfo();
    const TKvClassInfo& ClassInfo() const override { return StaticClassInfo(); }

    QString Title;
    bool UseDiskBuffer() const { return FDiskBuffer != nullptr; }
    // On: kept source pictures move into a new temporary container "ImgBuf.tmp" (or the first
    // free numbered variant). Off: they come back into memory and the file is deleted. False when
    // the change could not be made (the group then stays as it was).
    bool SetUseDiskBuffer(bool value);
    QString DiskBufferFileName() const { return FBufferName; }

    int Count() const { return int(FItems.size()); }
    TKvIdxThnData* Data(int index) const { return FItems[std::size_t(index)].get(); }
    TKvIdxCustomThnList* List() const { return FList; }

private:
    friend class TKvIdxThnData;
    friend class TKvIdxCustomThnList;

    bool StoreInBuffer(TKvIdxThnData& data);
    bool ReadFromBuffer(qint64 index, QByteArray& out) const;
    void DeleteBuffer();

    TKvIdxCustomThnList* FList;
    std::vector<std::unique_ptr<TKvIdxThnData>> FItems;
    std::unique_ptr<TKvXResStream> FDiskBuffer;
    QString FBufferName;
};

class TKvIdxCustomThnList : public TKvPersistent {
public:
    TKvIdxCustomThnList();
    ~TKvIdxCustomThnList() override;
    TKvIdxCustomThnList(const TKvIdxCustomThnList&) = delete;
    TKvIdxCustomThnList& operator=(const TKvIdxCustomThnList&) = delete;
    static const TKvClassInfo& StaticClassInfo();
    const TKvClassInfo& ClassInfo() const override { return StaticClassInfo(); }

    int PanelWidth = 0;
    int PanelHeight = 0;
    int ThnWidth = 80;
    int ThnHeight = 60;
    int BorderWidth = 3;
    TKvIdxThnPanelsTitle ThnTitleOptions = tptNone;
    TKvIdxThnPanelsTitle TitleOptions = tptNone;
    TKvIdxThnPanelsOptions PanelsOptions;

    // Every thumbnail of every group, in order.
    int Count() const;
    TKvIdxThnData* Data(int index) const;
    int IndexOf(const TKvIdxThnData* data) const;
    // The first thumbnail of that name; nullptr when none.
    TKvIdxThnData* FindName(const QString& name) const;

    int GroupCount() const { return int(FGroups.size()); }
    TKvIdxThnGroupData* Group(int index) const { return FGroups[std::size_t(index)].get(); }
    // A new group at the end; later thumbnails go into it. Its disk buffer follows tpoDiskBuffer.
    TKvIdxThnGroupData* AddGroup(const QString& title = QString());
    void Clear();

    // Changes the thumbnail size and makes every thumbnail again, from its kept source picture
    // when there is one, else from the thumbnail itself. Nothing happens when the size is the same.
    void SetThumbnailSize(int width, int height);

protected:
    // A new thumbnail of the list's data class at the end of the last group.
    TKvIdxThnData* AddData(const TKvPicture& picture, const QString& title);
    virtual std::unique_ptr<TKvIdxThnData> CreateData(TKvIdxThnGroupData* group);
    // Makes the thumbnail of Picture into Data: kept source, sizes, thumbnail picture, titles.
    void MakeThumbnail(TKvIdxThnData& data, const TKvPicture& picture, const QString& title);
    void SetTitles(TKvIdxThnData& data, const QString& title);

private:
    std::vector<std::unique_ptr<TKvIdxThnGroupData>> FGroups;
};

// Thumbnails of pictures.
class TKvIdxThnList : public TKvIdxCustomThnList {
public:
    static const TKvClassInfo& StaticClassInfo();
    const TKvClassInfo& ClassInfo() const override { return StaticClassInfo(); }

    // Adds a thumbnail of Picture; Title serves the tptCustom titles.
    TKvIdxThnData* AddThumbnail(const TKvPicture& picture, const QString& title = QString());
};

// Thumbnails of templates.
class TKvIdxTemplateList : public TKvIdxCustomThnList {
public:
    static const TKvClassInfo& StaticClassInfo();
    const TKvClassInfo& ClassInfo() const override { return StaticClassInfo(); }

    TKvIdxTemplateData* AddTemplate(const TKvPicture& picture, int templateId, const QString& fileName,
                                    const QString& title);
    TKvIdxTemplateData* Template(int index) const { return static_cast<TKvIdxTemplateData*>(Data(index)); }

protected:
    std::unique_ptr<TKvIdxThnData> CreateData(TKvIdxThnGroupData* group) override;
};

// A free name for a temporary file in the temporary folder: Name itself, else Name with 1, 2, 3,
// ... inserted before its extension. Empty when every name is taken.
QString FreeTempFileName(const QString& name);

// The largest thumbnail side a cache may be made at; a header naming a larger one (or one below
// 1) is no cache.
constexpr int MaxThumbnailSide = 4096;

// The thumbnail cache of an image set: a resource table of format 102 whose entry 0 (type 16)
// holds 0, the thumbnail width and height, and each further entry (type -20) one thumbnail's
// name and picture data. Reading refuses an entry larger than a thumbnail of the header's size
// can be, and a cache whose entries add up to more than KvMaxEntrySize.
class TWThnList {
public:
    qint32 Value0 = 0;
    qint32 ThnWidth = 0;
    qint32 ThnHeight = 0;

    int Count() const { return int(FNames.size()); }
    const QString& Name(int index) const { return FNames[index]; }
    const QByteArray& Data(int index) const { return FData[index]; }
    int IndexOf(const QString& name) const { return FIndex.value(name, -1); }
    // Adds a thumbnail or replaces the data of one of the same name.
    void Add(const QString& name, const QByteArray& data);
    void Clear();

    // Entry 0 only. False (values 0) when the file is no cache or cannot be read.
    bool ReadHeader(const QString& fileName);
    // The whole cache. False, with an empty list, when any part of it is unreadable.
    bool LoadFromFile(const QString& fileName);
    bool LoadFromData(const QByteArray& bytes);
    QByteArray SaveToData() const;
    // Replaces the file only after everything was written.
    bool SaveToFile(const QString& fileName) const;

private:
    QStringList FNames;
    QList<QByteArray> FData;
    QHash<QString, int> FIndex;
};

constexpr quint16 ThnCacheFormat = 102;
