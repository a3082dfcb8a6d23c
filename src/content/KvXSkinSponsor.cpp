/*
 * Reads the sponsor settings and pictures from a pack's skin and stamps one sponsor picture onto a
 * picture taken from that pack. The item, collection and settings classes publish their fields
 * through class infos, so the skin reader can fill them by name. TWallPackSponsor owns the skin
 * with the settings attached. ApplySponsor resets the settings, loads the pack's skin, matches the
 * ads to the sponsor pictures, picks one and draws it into a new 24-bit bitmap.
 */
#include "KvXSkinSponsor.h"

#include "KvResTables.h"
#include "document/KvFieldProps.h"
#include "render/KvPicture.h"

#include <QRandomGenerator>

#include <algorithm>

using namespace kvfields;

namespace {

// The pack entry that holds the skin, and the distance of a sponsor picture from the picture's
// right and bottom edges.
constexpr int PackSkinEntry = 2;
constexpr int SponsorMargin = 25;
// The skin's picture list that holds the sponsor pictures.
constexpr int SponsorListIndex = 1;

} // namespace

TWallpaperAdItem::TWallpaperAdItem(TKvOwnedCollection* collection) : TKvCollectionItem(collection) {}

// Has no parent class info. The factory lets the collection create items of this class, which the
// static_casts in TWallpaperAdCollection rely on.
const TKvClassInfo& TWallpaperAdItem::StaticClassInfo()
{
    using A = TWallpaperAdItem;
    static const TKvClassInfo info{
        "TWallpaperAdItem",
        nullptr,
        {
            Field("BlendImage", pkBoolean, &A::BlendImage),
            Field("BlendContrast", pkInteger, &A::BlendContrast),
            Field("TransparentColor", pkColor, &A::TransparentColor),
            Field("SponsorText", pkString, &A::SponsorText),
        },
        [](TKvOwnedCollection* c) -> TKvCollectionItem* { return new TWallpaperAdItem(c); }};
    return info;
}

TWallpaperAdCollection::TWallpaperAdCollection()
    : TKvCollection(TWallpaperAdItem::StaticClassInfo(), TWallpaperAdItem::StaticClassInfo().CreateItem)
{
}

TWallpaperIni::TWallpaperIni(TKvComponent* owner) : TKvXSkinSettings(owner) {}

// The settings class info lists TKvXSkinSettings as its parent, so the inherited settings are read
// by name as well.
const TKvClassInfo& TWallpaperIni::StaticClassInfo()
{
    using W = TWallpaperIni;
    static const TKvClassInfo info{
        "TWallpaperIni",
        &TKvXSkinSettings::StaticClassInfo(),
        {
            Field("ShowSponsorImg", pkBoolean, &W::ShowSponsorImg),
            CollectionField<W, TWallpaperAdCollection>("Ads", &W::Ads),
        }};
    return info;
}

void TWallpaperIni::Reset()
{
    TKvXSkinSettings::Reset();
    ShowSponsorImg = true;
    // ApplySponsor resets before loading each pack, so ads from an earlier pack never remain.
    FAds.Clear();
}

TWallPackSponsor::TWallPackSponsor()
{
    FSkin.SetName(QStringLiteral("WallPackSkin"));
    FIni.SetName(QStringLiteral("WallPackIni"));
    // With the settings attached for SponsorSkinForm, applying a section for that form fills FIni.
    FSkin.Attach(SponsorSkinForm, &FIni);
    FIni.Reset();
}

TWallPackSponsor::~TWallPackSponsor()
{
    // FIni is declared after FSkin, so it is destroyed first; detaching it here keeps the skin
    // from staying attached to destroyed settings.
    FSkin.Detach(&FIni);
}

bool TWallPackSponsor::ApplySponsor(TKvResReader& reader, TKvPicture& picture)
{
    // Picture is assigned only at the very end, so any exception or early false leaves it as it
    // was.
    try {
        QByteArray packSkin, container;
        if (picture.Empty() || !reader.ReadEntry(PackSkinEntry, packSkin))
            return false;
        FIni.Reset();
        if (!ConvertPackSkin(packSkin, container) || !FSkin.LoadFromContainer(container))
            return false;
        // A skin without the section or without the settings block keeps the reset settings; a
        // settings block that does not read is a broken skin.
        if (FSkin.FindSection(SponsorSkinSection) && !FSkin.ApplySection(SponsorSkinSection, SponsorSkinForm))
            return false;

        TWallpaperAdCollection& ads = FIni.Ads();
        int sponsors = 0;
        // When a skin has 3 sponsor pictures and lists 1 ad, two ads with the default drawing are
        // added.
        if (FIni.ShowSponsorImg && FSkin.Images().Count() > SponsorListIndex) {
            sponsors = FSkin.Images().Items(SponsorListIndex).Count();
            while (ads.Count() < sponsors) {
                TWallpaperAdItem* ad = ads.Add();
                ad->BlendImage = true;
                ad->BlendContrast = 50;
                ad->SponsorText.clear();
            }
        } else {
            // With sponsors hidden or no sponsor list, sponsors stays 0, so no ad can be chosen
            // below.
            ads.Clear();
        }
        // Settings may list more ads than the skin has pictures; only ads with a picture are drawn,
        // so that taking a picture never comes out without its sponsor by chance.
        const int choices = std::min(ads.Count(), sponsors);
        if (!FIni.ShowSponsorImg || choices <= 0)
            return false;
        int index = Random ? Random(choices) : int(QRandomGenerator::global()->bounded(choices));
        // Keeps an out-of-range answer from a Random hook usable: 7 with 3 choices becomes 2.
        index = std::clamp(index, 0, choices - 1);

        TKvBitmap sponsor;
        if (!FSkin.Images().Items(SponsorListIndex).GetImage(index, sponsor))
            return false;
        sponsor.SetPixelFormat(pf24bit);
        TKvBitmap result(picture.Width(), picture.Height(), pf24bit);
        result.Fill(clWhite);
        result.Draw(0, 0, picture.Image());
        // A sponsor picture 120 wide on a picture 800 wide gives x = 655, leaving 25 pixels to the
        // right edge.
        const int x = result.Width() - sponsor.Width() - SponsorMargin;
        const int y = result.Height() - sponsor.Height() - SponsorMargin;
        // The index is below choices and so below ads.Count().
        const TWallpaperAdItem& ad = *ads.Items(index);
        if (ad.BlendImage) {
            // One copy is subtracted and another added one pixel up and to the left, which gives
            // the relief.
            sponsor.MakeReliefMask(ReliefLevel(ad.BlendContrast));
            result.SubtractPicture(x, y, sponsor);
            result.AddPicture(x - 1, y - 1, sponsor);
        } else if (ad.TransparentColor != clNone) {
            DrawKeyed(result, x, y, ad.TransparentColor, sponsor, 255);
        } else {
            result.Draw(x, y, sponsor);
        }
        TKvPicture out;
        // Building into a separate picture keeps Picture unchanged if the assignment fails.
        if (!out.AssignBitmap(result))
            return false;
        picture = out;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}
