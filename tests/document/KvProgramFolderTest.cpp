// Where the program looks for its data and writes its files, with and without DORRIMAL_HOME: the
// user's folder must never hide the languages and templates that come with the program.
#include "document/KvProgramFolder.h"

#include "HomeFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

QString ProgramFolder()
{
    return QCoreApplication::applicationDirPath() + QLatin1Char('/');
}

} // namespace

TEST(ProgramFolder, HomeComesFirstAndTheProgramFolderStaysSearched)
{
    testsupport::THomeFolder home;
    const QStringList folders = DataFolders();
    ASSERT_GE(folders.size(), 2);
    EXPECT_EQ(folders.at(0), home.Path() + QLatin1Char('/'));
    EXPECT_EQ(folders.at(1), ProgramFolder());
    EXPECT_EQ(WritableFolder(), home.Path() + QLatin1Char('/'));
}

TEST(ProgramFolder, WithoutHomeTheProgramFolderLeads)
{
    const QByteArray old = qgetenv("DORRIMAL_HOME");
    qunsetenv("DORRIMAL_HOME");
    const QStringList folders = DataFolders();
    if (!old.isNull())
        qputenv("DORRIMAL_HOME", old);
    ASSERT_FALSE(folders.isEmpty());
    EXPECT_EQ(folders.at(0), ProgramFolder());
    EXPECT_EQ(folders.count(ProgramFolder()), 1);
}

TEST(ProgramFolder, AFileInHomeWinsOverTheProgramsCopyAndTheProgramsCopyIsFoundOtherwise)
{
    testsupport::THomeFolder home;
    // A data file beside the test program stands for a language or template shipped with it.
    const QString name = QStringLiteral("kvprogramfoldertest-%1.dat").arg(QCoreApplication::applicationPid());
    QFile shipped(ProgramFolder() + name);
    ASSERT_TRUE(shipped.open(QIODevice::WriteOnly));
    shipped.close();
    EXPECT_EQ(FindDataFile(name), ProgramFolder() + name);

    QFile own(home.File(name));
    ASSERT_TRUE(own.open(QIODevice::WriteOnly));
    own.close();
    EXPECT_EQ(FindDataFile(name), home.File(name));
    shipped.remove();
}
