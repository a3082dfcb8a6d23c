// The language file loader: header, word list and binary items.
#include "FuzzMain.h"
#include "content/KvXLang.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TKvXLanguage language;
    LoadLanguage(language, FuzzBytes(data, size), 0, false, 0);
    return 0;
}
