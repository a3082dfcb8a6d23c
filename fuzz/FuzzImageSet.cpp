// Readers of image sets: the two picture-list layouts, the thumbnail cache, skin form texts and
// pack skins, and a pack read as the program reads one (header, pictures, sponsor). The first
// byte picks the reader; the rest is its input.
#include "FuzzMain.h"
#include "content/KvResTables.h"
#include "content/KvThnPanels.h"
#include "content/KvXImageSets.h"
#include "content/KvXSkinSponsor.h"
#include "render/KvPicture.h"

#include <QBuffer>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    FuzzInitApplication();
    QByteArray bytes = FuzzBytes(data + 1, size - 1);
    switch (data[0] % 5) {
    case 0: {
        TKvXBmpImages list;
        list.LoadFromLayout1(bytes);
        TKvBitmap b;
        for (int i = 0; i < list.Count() && i < 8; ++i)
            list.GetImage(i, b);
        break;
    }
    case 1: {
        TKvXBmpImages list;
        list.LoadFromLayout2(bytes);
        break;
    }
    case 2: {
        TWThnList cache;
        cache.LoadFromData(bytes);
        break;
    }
    case 3: {
        ParseSkinForm(bytes);
        QByteArray container;
        if (ConvertPackSkin(bytes, container)) {
            TKvXSkinData skin;
            skin.LoadFromContainer(container);
        }
        break;
    }
    default: {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        TKvResReader reader(&buffer);
        if (!reader.ReadTable() || !OpenPack(reader))
            break;
        QByteArray header;
        TWallpaperHeaderObject h;
        if (reader.ReadEntry(1, header))
            h.Read(header);
        TKvPicture picture;
        for (int n = 1; n <= 4; ++n)
            LoadSetPicture(picture, n, reader);
        TKvBitmap small(64, 48, pf24bit);
        small.Fill(clGray);
        picture.AssignBitmap(small);
        TWallPackSponsor sponsor;
        sponsor.Random = [](int) { return 0; };
        sponsor.ApplySponsor(reader, picture);
        break;
    }
    }
    return 0;
}
