#pragma once
// Writing language files: the header entry, the word list entry and named binary items in one
// "KvFX" container. The language builder in tools/ compiles this unit with KvRStream alone, so it
// depends on QtCore and the container code only; reading languages is KvXLang's business.
#include <QByteArray>
#include <QtGlobal>

#include <array>
#include <vector>

class QIODevice;

constexpr qint32 KvAppID = 4020;   // the application number every language file carries
constexpr qint32 KvAppVer = 2;     // the application's major version
constexpr qint32 KvLangEnglish = 9; // LangID of English (the built-in language)
// The container kind of language files; the reader refuses kind -2.
constexpr qint32 KvLanguageContainerKind = 1;

// Indices into the header's six strings.
enum TKvXLanguageString { lsName = 0, lsSecond = 1, lsCompany = 2 };

// One named binary item: name and data type (up to 255 bytes each), a flag byte kept with the
// item, and the data.
struct TKvXBinItemData {
    QByteArray Name;
    QByteArray DataType;
    quint8 Flag = 0;
    QByteArray Data;
};

// Everything a language file holds. Strings are stored as their bytes (UTF-8 here).
struct TKvXLanguageFileData {
    qint32 LangID = 0;
    qint32 AppID = KvAppID;
    qint32 AppVer = KvAppVer;
    std::array<QByteArray, 6> Strings;
    QByteArray Words; // lines "Key=Text" separated by CR LF
    std::vector<TKvXBinItemData> Items;
};

// The header entry: LangID, AppID, AppVer as int32, then the six strings length-prefixed.
QByteArray LanguageHeaderBytes(const TKvXLanguageFileData& data);
// A binary item entry: 256 bytes of name, 256 of data type (length byte first), the flag, the data.
QByteArray BinItemBytes(const TKvXBinItemData& item);
// Writes the whole language as a new container at Stream's position 0 (entry 0 the header,
// entry 1 the words, then the items, all compressed); the title holds the language name.
bool WriteLanguageContainer(const TKvXLanguageFileData& data, QIODevice& stream);
