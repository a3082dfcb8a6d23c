// Items pasted from another running copy: the text the design clipboard reads from the platform's
// clipboard, pasted into a page, written back and drawn as the picture other programs get.
#include "FuzzMain.h"
#include "page/KvXDesignClipboard.h"
#include "page/KvXPageComposer.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzInitApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TKvXDesignClipboard clip;
    if (!clip.FromText(FuzzBytes(data, size)))
        return 0;
    TKvXPageComposer composer;
    TKvXDesignCollection& page = composer.Collection();
    composer.SetPage(21000, 29700, 0, 0, 0, 0);
    clip.Paste(page);
    clip.MultiplePaste(page, 2, 500, -500);
    clip.ToText();
    // Small, so that pictures are decoded and items drawn without the run being about size.
    clip.Picture(page, 12, 40'000);
    return 0;
}
