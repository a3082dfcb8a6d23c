#pragma once
// Sponsor pictures of image sets. A pack's skin may carry a second picture list of sponsor
// pictures and, in its section "KvMurevo", the settings block "WallPackIni" that says whether to
// show them and how each is drawn. A picture taken from such a pack gets one sponsor picture,
// chosen at random, in its lower right corner: embossed into the picture (a relief of the sponsor
// picture), or drawn over it with an optional transparent colour.
#include "KvXSkinData.h"

#include <functional>

class TKvPicture;
class TKvResReader;

class TWallpaperAdItem : public TKvCollectionItem {
public:
    explicit TWallpaperAdItem(TKvOwnedCollection* collection);
    static const TKvClassInfo& StaticClassInfo();
    const TKvClassInfo& ClassInfo() const override { return StaticClassInfo(); }

    bool BlendImage = true;
    int BlendContrast = 50;
    TColor TransparentColor = clNone;
    QString SponsorText;
};

class TWallpaperAdCollection : public TKvCollection {
public:
    TWallpaperAdCollection();
    TWallpaperAdItem* Add() { return static_cast<TWallpaperAdItem*>(TKvCollection::Add()); }
    TWallpaperAdItem* Items(int index) const { return static_cast<TWallpaperAdItem*>(Item(index)); }
};

// The sponsor settings a pack's skin carries.
class TWallpaperIni : public TKvXSkinSettings {
public:
    explicit TWallpaperIni(TKvComponent* owner = nullptr);
    static const TKvClassInfo& StaticClassInfo();
    const TKvClassInfo& ClassInfo() const override { return StaticClassInfo(); }

    // Shows sponsor pictures, no ads.
    void Reset() override;

    bool ShowSponsorImg = true;
    TWallpaperAdCollection& Ads() { return FAds; }
    const TWallpaperAdCollection& Ads() const { return FAds; }

private:
    TWallpaperAdCollection FAds;
};

// The section of a pack skin that holds the sponsor settings, and the form they are read for.
inline const QString SponsorSkinSection = QStringLiteral("KvMurevo");
inline const QString SponsorSkinForm = QStringLiteral("KvDorrimalForm");

// The sponsor settings and the skin they are read from, as the main window keeps them: the skin
// data "WallPackSkin" with the settings "WallPackIni" attached for the main window's form.
class TWallPackSponsor {
public:
    TWallPackSponsor();
    ~TWallPackSponsor();
    TWallPackSponsor(const TWallPackSponsor&) = delete;
    TWallPackSponsor& operator=(const TWallPackSponsor&) = delete;

    TWallpaperIni& WallPackIni() { return FIni; }
    TKvXSkinData& WallPackSkin() { return FSkin; }

    // Chooses the ad: answers 0 .. Count - 1. The default draws from the system's random source.
    std::function<int(int count)> Random;

    // Draws the sponsor picture of the pack Reader reads into Picture, which then becomes a 24-bit
    // bitmap. False, with Picture unchanged, when the pack has no readable skin, the skin shows no
    // sponsor or anything fails on the way.
    bool ApplySponsor(TKvResReader& reader, TKvPicture& picture);

private:
    TKvXSkinData FSkin;
    TWallpaperIni FIni;
};
