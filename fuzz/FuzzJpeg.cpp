// The Jpeg reader, through the picture class as a project or a picture file reaches it.
#include "FuzzMain.h"
#include "render/KvPicture.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzInitApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TKvPicture picture;
    if (picture.LoadFromData(FuzzBytes(data, size)))
        (void)picture.Image().pixel(0, 0);
    return 0;
}
