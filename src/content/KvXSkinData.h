#pragma once
// The skin data component: what a skin carries for the windows it dresses. It holds the skin's
// picture lists in load order, its form texts grouped by section (each a list of object blocks in
// the text object format) and its free texts. Settings components attach themselves to it under
// the name of the form they belong to; applying a section reads each attached component from the
// block of its own name, so a skin can set any published property of them.
//
// A skin is loaded from an indexed container: entries of type 13 and 22 are picture lists, type
// 31 form texts and type 32 free texts. Image sets carry their skin as a nested resource table,
// which ConvertPackSkin turns into such a container.
#include "KvXImgList.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <vector>

class QIODevice;

// One object block of a form text: "object Name: Class" up to its "end".
struct TKvXSkinBlock {
    QString Name;
    QString ClassName;
    QByteArray Text;
};

struct TKvXSkinSection {
    QString Name;
    std::vector<TKvXSkinBlock> Blocks;
    // The first block of that component name, ignoring case; nullptr when none.
    const TKvXSkinBlock* FindBlock(const QString& name) const;
};

// Splits a form text into its section name (the first line, brackets removed) and its blocks.
// A block starts at a line beginning with "object" and ends at the next line beginning with
// "end" that is indented no deeper than its "object" line, so collection items inside it (whose
// "end" lines are indented) stay in the block. A block without an end is dropped.
TKvXSkinSection ParseSkinForm(const QByteArray& text);

// The base of settings components a skin can set.
class TKvXSkinSettings : public TKvComponent {
public:
    explicit TKvXSkinSettings(TKvComponent* owner = nullptr);
    static const TKvClassInfo& StaticClassInfo();
    const TKvClassInfo& ClassInfo() const override { return StaticClassInfo(); }
    // Back to the state before any skin was applied.
    virtual void Reset();
};

class TKvXSkinData : public TKvComponent {
public:
    explicit TKvXSkinData(TKvComponent* owner = nullptr);
    static const TKvClassInfo& StaticClassInfo();
    const TKvClassInfo& ClassInfo() const override { return StaticClassInfo(); }

    void Clear();
    // Replaces the skin with the content of an indexed container. False, with an empty skin, when
    // the container or any of its entries cannot be read.
    bool LoadFromContainer(QIODevice& stream);
    bool LoadFromContainer(const QByteArray& bytes);

    TKvXBmpImageList& Images() { return FImages; }
    const TKvXBmpImageList& Images() const { return FImages; }
    int SectionCount() const { return int(FSections.size()); }
    const TKvXSkinSection& Section(int index) const { return FSections[std::size_t(index)]; }
    const TKvXSkinSection* FindSection(const QString& name) const;
    // The free text of a section (type 32 entries), without its first line; empty when none.
    QByteArray SectionText(const QString& name) const;

    // Components that a section may set, by the form they belong to. Not owned; detach before
    // destroying one.
    void Attach(const QString& formName, TKvComponent* object);
    void Detach(TKvComponent* object);
    // Reads every component attached under FormName from the block of its name in Section;
    // components without a block are left as they are. False when the section is missing or a
    // block does not read.
    bool ApplySection(const QString& section, const QString& formName);

private:
    TKvXSkinSection& SectionFor(const QString& name);

    TKvXBmpImageList FImages;
    std::vector<TKvXSkinSection> FSections;
    std::vector<std::pair<QString, QByteArray>> FTexts;
    std::vector<std::pair<QString, TKvComponent*>> FAttached;
};

// Turns a form text of an older skin into this one's class names: "KvSkinMap" becomes
// "KvXSkinMap" and "TKvSkinStrings" "TKvXSkinStrings", letters compared without regard to case.
QByteArray RenameSkinForm(const QByteArray& text);

using TKvXSkinRenamer = std::function<QByteArray(const QByteArray&)>;

// Converts a pack's skin (a nested resource table: a text with "imagescount" and "formscount",
// an unread entry, the picture lists, then the form texts) into an indexed container in
// Container: the lists with type -13, the form texts passed through Renamer with type -31. A
// table without entries gives an empty container. False on any error.
bool ConvertPackSkin(const QByteArray& packSkin, QByteArray& container,
                     const TKvXSkinRenamer& renamer = RenameSkinForm);
