/*
 * The tests write an ini-style text file into a temporary folder, load it with TKvRegistry and
 * check how keys and value names are matched. Root names, doubled or edge backslashes and letter
 * case are ignored, and the first of two equal names wins. Quotes and escapes are removed, and @
 * names the default value. ValueExists and ReadString answer only while a key opened by
 * OpenKeyReadOnly is open. Further tests cover a missing or over-large file read as empty, the two
 * sibling-folder lookups with their fallbacks, and the environment variable that moves the file.
 */
#include "KvImageSetFixtures.h"
#include "content/KvRegistry.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace fixtures;

namespace {

QString WriteRegistry(const QTemporaryDir& dir, const QByteArray& text)
{
    const QString path = dir.filePath(QStringLiteral("registry.ini"));
    // The name is always registry.ini, so each call replaces the previous file in that folder.
    WriteFile(path, text);
    return path;
}

} // namespace

TEST(RegistryLayer, ReadsKeysAndValuesAsTheRegistryMatchesThem)
{
    QTemporaryDir dir;
    // The text mixes CRLF and LF line ends and holds a comment, a repeated name, an @ default
    // value, a section with edge backslashes, a line without "=" and a section with the short
    // root.
    const QString path = WriteRegistry(dir, "; a comment\r\n"
                                            "[HKEY_CURRENT_USER\\Software\\Velmora\\Install]\r\n"
                                            "Velmora Murevo 5.x=/opt/murevo\r\n"
                                            "\"Quoted Name\"=\"C:\\\\Program Files\\\\M \\\"5\\\"\"\r\n"
                                            "Velmora Murevo 5.x=/second/line/ignored\r\n"
                                            "@=default value\r\n"
                                            "\n"
                                            "[\\Control Panel\\Desktop\\]\n"
                                            "Wallpaper = /home/u/sea.jpg \n"
                                            "stray line without equals\n"
                                            "[HKCU\\Empty]\n");
    TKvRegistry reg(path);
    // Roots, doubled, leading and trailing backslashes and letter case do not matter.
    EXPECT_TRUE(reg.KeyExists(QStringLiteral("software\\velmora\\INSTALL\\")));
    EXPECT_TRUE(reg.KeyExists(QStringLiteral("HKEY_CURRENT_USER\\\\Software\\Velmora\\Install")));
    EXPECT_TRUE(reg.KeyExists(QStringLiteral("Empty")));
    // A key exists only as a section of its own, not as the parent of one.
    EXPECT_FALSE(reg.KeyExists(QStringLiteral("Software\\Velmora")));

    EXPECT_EQ(reg.Value(QStringLiteral("Software\\Velmora\\Install\\"), QStringLiteral("velmora murevo 5.X")),
              QStringLiteral("/opt/murevo"));
    EXPECT_EQ(reg.Value(QStringLiteral("Software\\Velmora\\Install"), QStringLiteral("Quoted Name")),
              QStringLiteral("C:\\Program Files\\M \"5\""));
    EXPECT_EQ(reg.Value(QStringLiteral("Software\\Velmora\\Install"), QString()), QStringLiteral("default value"));
    // The named key and value find the "\Control Panel\Desktop\" section, and the spaces around
    // "=" and after the path are trimmed.
    EXPECT_EQ(reg.Value(kvregistry::DesktopKey, kvregistry::WallpaperValue), QStringLiteral("/home/u/sea.jpg"));

    EXPECT_FALSE(reg.OpenKeyReadOnly(QStringLiteral("Software\\Nothing")));
    // With no key open, ReadString gives an empty string.
    EXPECT_TRUE(reg.ReadString(QStringLiteral("Wallpaper")).isEmpty());
    ASSERT_TRUE(reg.OpenKeyReadOnly(QStringLiteral("\\Control Panel\\Desktop")));
    EXPECT_TRUE(reg.ValueExists(QStringLiteral("wallpaper")));
    EXPECT_EQ(reg.ReadString(QStringLiteral("WALLPAPER")), QStringLiteral("/home/u/sea.jpg"));
    reg.CloseKey();
    // After CloseKey no value is visible.
    EXPECT_FALSE(reg.ValueExists(QStringLiteral("Wallpaper")));
}

TEST(RegistryLayer, MissingOrOversizedFileIsAnEmptyRegistry)
{
    QTemporaryDir dir;
    TKvRegistry missing(dir.filePath(QStringLiteral("none.ini")));
    EXPECT_FALSE(missing.OpenKeyReadOnly(QStringLiteral("Software")));

    QByteArray huge = "[Software]\nA=1\n";
    // 2 MiB of comment bytes push the file past the size limit, so even the section at its top is
    // not seen.
    huge += QByteArray(2 * 1024 * 1024, ';');
    TKvRegistry big(WriteRegistry(dir, huge));
    EXPECT_FALSE(big.KeyExists(QStringLiteral("Software")));
}

TEST(RegistryLayer, SiblingFolderTakesTheFirstAnswerThatIsSet)
{
    struct Case {
        const char* text;
        const char* folder;
        const char* otherEdition;
    };
    // Each case gives a folder. The first install value wins (/a), an empty one falls through to
    // WallpaperPath (/b), and with neither the second install value serves (/c). No answer gives
    // an empty string, and a trailing slash is added only when missing.
    const Case cases[] = {
        {"[Software\\Velmora\\Install]\nVelmora Murevo 5.x=/a\nVelmora Murevo 5.x Lite=/c/\n"
         "[Software\\Velmora\\Murevo]\nWallpaperPath=/b\n",
         "/a/", "/c/"},
        {"[Software\\Velmora\\Install]\nVelmora Murevo 5.x=\nVelmora Murevo 5.x Lite=/c\n"
         "[Software\\Velmora\\Murevo]\nWallpaperPath=/b\n",
         "/b/", "/c/"},
        {"[Software\\Velmora\\Install]\nVelmora Murevo 5.x Lite=/c\n", "/c/", "/c/"},
        {"[Software\\Velmora\\Murevo]\nOther=/x\n", "", ""},
        {"", "", ""},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        TKvRegistry reg(WriteRegistry(dir, c.text));
        EXPECT_EQ(SiblingProductFolder(reg), QString::fromLatin1(c.folder)) << c.text;
        EXPECT_EQ(SiblingOtherEditionFolder(reg), QString::fromLatin1(c.otherEdition)) << c.text;
    }
}

TEST(RegistryLayer, FileLivesInDorrimalHomeWhenSet)
{
    // Saved so it can be restored; isNull tells an unset variable from an empty one.
    const QByteArray saved = qgetenv("DORRIMAL_HOME");
    QTemporaryDir dir;
    qputenv("DORRIMAL_HOME", dir.path().toLocal8Bit());
    WriteRegistry(dir, "[Software\\Velmora\\Murevo]\nWallpaperPath=/from/home\n");
    EXPECT_EQ(RegistryFileName(), dir.filePath(QStringLiteral("registry.ini")));
    // Without an argument the lookup reads the file named by RegistryFileName.
    EXPECT_EQ(SiblingProductFolder(), QStringLiteral("/from/home/"));
    if (saved.isNull())
        qunsetenv("DORRIMAL_HOME");
    else
        qputenv("DORRIMAL_HOME", saved);
}
