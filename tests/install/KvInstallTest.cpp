// The program installed into a temporary prefix the way `cmake --install` puts it on a machine,
// and run from there: without the build folder and without DORRIMAL_HOME, it must find its
// languages and templates under <prefix>/share/dorrimal, keep its settings in the user's
// configuration folder, and live on the desktop through its desktop entry, file types, icons,
// thumbnailer and metadata, each checked with the desktop's own tools.
#include "page/KvXDesignBase.h"
#include "session/Settings.h"
#include "session/SingleInstance.h"

#include "WaitFor.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>


#ifndef DORRIMAL_CMAKE
#error "DORRIMAL_CMAKE and DORRIMAL_CPACK must name the CMake programs"
#endif

using testsupport::WaitFor;

namespace {

const QString kTitle = QStringLiteral("Velmora Dorrimal");
const QString kDesktopId = QStringLiteral(DORRIMAL_DESKTOP_ID);
const QString kProjectType = QStringLiteral("application/x-dorrimal-project");
const QString kTemplateType = QStringLiteral("application/x-dorrimal-template");

QString Sample(const char* name)
{
    return QStringLiteral(DORRIMAL_SOURCE_DIR "/data/samples/") + QString::fromLatin1(name);
}

struct TRun {
    int Exit = -1;
    QByteArray Out, Err;
};

// Folders of one test: the prefix installed into, and a user's configuration, data, runtime and
// work folders, all private.
class TInstall {
public:
    TInstall()
    {
        Prefix = Root.filePath(QStringLiteral("prefix"));
        for (const char* sub : {"config", "data", "home", "work"})
            QDir().mkpath(Root.filePath(QString::fromLatin1(sub)));
        Runtime = Root.filePath(QStringLiteral("run"));
        QDir().mkpath(Runtime);
        QFile::setPermissions(Runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QTemporaryDir Root;
    QString Prefix, Runtime;
    QString Share(const QString& path) const { return Prefix + QStringLiteral("/share/") + path; }
    QString Program() const { return Prefix + QStringLiteral("/bin/dorrimal"); }
    QString Work(const QString& name) const { return Root.filePath(QStringLiteral("work/") + name); }
    QString ConfigFolder() const { return Root.filePath(QStringLiteral("config/dorrimal")); }

    // The environment of a user whose desktop looks in the prefix first, as it would after
    // installing to /usr/local or ~/.local: nothing points at the build or at DORRIMAL_HOME.
    QProcessEnvironment Environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DORRIMAL_HOME"));
        env.remove(QStringLiteral("DESTDIR"));
        env.insert(QStringLiteral("PATH"), Prefix + QStringLiteral("/bin:") + env.value(QStringLiteral("PATH")));
        env.insert(QStringLiteral("HOME"), Root.filePath(QStringLiteral("home")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), Root.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), Root.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_DATA_DIRS"), Prefix + QStringLiteral("/share:/usr/share"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), Runtime);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
        return env;
    }

    TRun Run(const QString& program, const QStringList& args, int timeoutMs = 120000) const
    {
        QProcess p;
        const QProcessEnvironment env = Environment();
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(Root.filePath(QStringLiteral("work")));
        // A bare name is looked up in the user's PATH, as the desktop does, not in the test's.
        const QString found = program.contains(QLatin1Char('/'))
                                  ? program
                                  : QStandardPaths::findExecutable(program, env.value(QStringLiteral("PATH")).split(QLatin1Char(':')));
        p.start(found.isEmpty() ? program : found, args);
        TRun r;
        if (!p.waitForStarted(20000)) {
            r.Err = "could not start " + program.toLocal8Bit();
            return r;
        }
        if (!p.waitForFinished(timeoutMs)) {
            p.kill();
            p.waitForFinished();
            r.Err = "timed out: " + program.toLocal8Bit();
            return r;
        }
        r.Exit = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.Out = p.readAllStandardOutput();
        r.Err = p.readAllStandardError();
        return r;
    }

    // cmake --install of the build folder into the prefix.
    TRun InstallIt() const
    {
        return Run(QStringLiteral(DORRIMAL_CMAKE),
                   {QStringLiteral("--install"), QStringLiteral(DORRIMAL_BINARY_DIR), QStringLiteral("--prefix"), Prefix});
    }
};

// Keys of one group of a desktop-entry style file ("[Desktop Entry]", "[Thumbnailer Entry]").
QMap<QString, QString> ReadEntry(const QString& path, const QString& group)
{
    QMap<QString, QString> keys;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return keys;
    bool inGroup = false;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inGroup = line == QLatin1Char('[') + group + QLatin1Char(']');
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (inGroup && eq > 0 && !line.startsWith(QLatin1Char('#')))
            keys.insert(line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
    }
    return keys;
}

QString ContentType(const TInstall& install, const QString& file)
{
    const TRun r = install.Run(QStringLiteral("gio"),
                               {QStringLiteral("info"), QStringLiteral("-a"), QStringLiteral("standard::content-type"), file});
    for (const QByteArray& line : r.Out.split('\n')) {
        const qsizetype at = line.indexOf("standard::content-type:");
        if (at >= 0)
            return QString::fromUtf8(line.mid(at + 23).trimmed());
    }
    return QStringLiteral("(gio: ") + QString::fromUtf8(r.Err) + QLatin1Char(')');
}

// The processes whose parent is this one, but for Except: children this process started and
// orphans it adopted as a subreaper, running or ended and not yet reaped.
QList<qint64> ChildrenOfThisProcess(qint64 except)
{
    QList<qint64> pids;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool ok = false;
        const qint64 pid = entry.toLongLong(&ok);
        if (!ok || pid == except)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid ...": the name may hold blanks and parentheses, so read after the last ')'.
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields.at(1).toLongLong() == qint64(getpid()))
            pids << pid;
    }
    return pids;
}

class Installed : public ::testing::Test {
protected:
    void SetUp() override
    {
        const TRun r = Install.InstallIt();
        ASSERT_EQ(r.Exit, 0) << r.Out.constData() << r.Err.constData();
    }
    TInstall Install;
};

} // namespace

TEST_F(Installed, PutsTheProgramItsDataAndItsIconsUnderThePrefix)
{
    for (const QString& file : {Install.Program(), Install.Share(QStringLiteral("dorrimal/deutschvq.lg")),
                                Install.Share(QStringLiteral("applications/%1.desktop").arg(kDesktopId)),
                                Install.Share(QStringLiteral("metainfo/%1.metainfo.xml").arg(kDesktopId)),
                                Install.Share(QStringLiteral("mime/packages/dorrimal.xml")),
                                Install.Share(QStringLiteral("thumbnailers/dorrimal.thumbnailer"))})
        EXPECT_TRUE(QFileInfo(file).isFile()) << qPrintable(file);

    const TRun version = Install.Run(Install.Program(), {QStringLiteral("--version")});
    EXPECT_EQ(version.Exit, 0) << version.Err.constData();
    EXPECT_EQ(version.Out.trimmed(), QByteArray("Velmora Dorrimal 2.0"));

    // Every icon the desktop entry and the file types name, at every size and as SVG.
    const QString appIcon = ReadEntry(Install.Share(QStringLiteral("applications/%1.desktop").arg(kDesktopId)),
                                      QStringLiteral("Desktop Entry"))
                                .value(QStringLiteral("Icon"));
    EXPECT_EQ(appIcon, kDesktopId);
    const struct {
        QString Context, Name;
    } icons[] = {{QStringLiteral("apps"), appIcon},
                 {QStringLiteral("mimetypes"), QStringLiteral("application-x-dorrimal-project")},
                 {QStringLiteral("mimetypes"), QStringLiteral("application-x-dorrimal-template")}};
    for (const auto& icon : icons) {
        for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
            const QString png = Install.Share(QStringLiteral("icons/hicolor/%1x%1/%2/%3.png").arg(size).arg(icon.Context, icon.Name));
            QImageReader reader(png);
            EXPECT_EQ(reader.size(), QSize(size, size)) << qPrintable(png);
        }
        const QString svg = Install.Share(QStringLiteral("icons/hicolor/scalable/%1/%2.svg").arg(icon.Context, icon.Name));
        const TRun lint = Install.Run(QStringLiteral("xmllint"), {QStringLiteral("--noout"), svg});
        EXPECT_EQ(lint.Exit, 0) << qPrintable(svg) << lint.Err.constData();
    }
    QFile mime(Install.Share(QStringLiteral("mime/packages/dorrimal.xml")));
    ASSERT_TRUE(mime.open(QIODevice::ReadOnly));
    const QByteArray mimeText = mime.readAll();
    EXPECT_TRUE(mimeText.contains("<icon name=\"application-x-dorrimal-project\"/>"));
    EXPECT_TRUE(mimeText.contains("<icon name=\"application-x-dorrimal-template\"/>"));
}

TEST_F(Installed, DesktopEntryFileTypesThumbnailerAndMetadataAreValid)
{
    const QString desktop = Install.Share(QStringLiteral("applications/%1.desktop").arg(kDesktopId));
    TRun r = Install.Run(QStringLiteral("desktop-file-validate"), {desktop});
    EXPECT_EQ(r.Exit, 0) << r.Out.constData() << r.Err.constData();
    EXPECT_TRUE(r.Out.trimmed().isEmpty()) << "hints or warnings: " << r.Out.constData();

    r = Install.Run(QStringLiteral("xmllint"),
                    {QStringLiteral("--noout"), QStringLiteral("--relaxng"),
                     QStringLiteral(DORRIMAL_TEST_DATA "/shared-mime-info.rng"),
                     Install.Share(QStringLiteral("mime/packages/dorrimal.xml"))});
    EXPECT_EQ(r.Exit, 0) << r.Err.constData();
    // The database compiles from it without a complaint.
    r = Install.Run(QStringLiteral("update-mime-database"), {Install.Share(QStringLiteral("mime"))});
    EXPECT_EQ(r.Exit, 0) << r.Err.constData();
    EXPECT_TRUE(r.Err.trimmed().isEmpty()) << r.Err.constData();

    r = Install.Run(QStringLiteral("appstreamcli"),
                    {QStringLiteral("validate"), QStringLiteral("--no-net"),
                     Install.Share(QStringLiteral("metainfo/%1.metainfo.xml").arg(kDesktopId))});
    EXPECT_EQ(r.Exit, 0) << r.Out.constData() << r.Err.constData();

    // Files open through the single-instance start, one per start; the thumbnailer covers the
    // same file types.
    const QMap<QString, QString> entry = ReadEntry(desktop, QStringLiteral("Desktop Entry"));
    EXPECT_EQ(entry.value(QStringLiteral("Exec")), QStringLiteral("dorrimal %f"));
    EXPECT_EQ(entry.value(QStringLiteral("MimeType")), kProjectType + QLatin1Char(';') + kTemplateType + QLatin1Char(';'));
    const QMap<QString, QString> thumbnailer =
        ReadEntry(Install.Share(QStringLiteral("thumbnailers/dorrimal.thumbnailer")), QStringLiteral("Thumbnailer Entry"));
    EXPECT_EQ(thumbnailer.value(QStringLiteral("Exec")), QStringLiteral("dorrimal --thumbnail %s %i %o"));
    EXPECT_EQ(thumbnailer.value(QStringLiteral("TryExec")), QStringLiteral("dorrimal"));
    EXPECT_EQ(thumbnailer.value(QStringLiteral("MimeType")), entry.value(QStringLiteral("MimeType")));
}

// What the desktop makes of a file: by its name, and without a telling name by its first bytes,
// in both forms a project is stored in.
TEST_F(Installed, TellsProjectsAndTemplatesByNameAndByContent)
{
    TDorrimDesignBase document;
    ASSERT_TRUE(document.LoadFromFile(Sample("wall-calendar.vqp")));
    const QString packed = Install.Work(QStringLiteral("packed")), plain = Install.Work(QStringLiteral("plain"));
    ASSERT_TRUE(document.SaveToFile(packed, true));
    ASSERT_TRUE(document.SaveToFile(plain, false));
    ASSERT_TRUE(QFile::copy(packed, Install.Work(QStringLiteral("calendar.vqp"))));
    ASSERT_TRUE(QFile::copy(plain, Install.Work(QStringLiteral("calendar.vqt"))));
    QFile settings(Install.Work(QStringLiteral("settings")));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write("object ini: TDorrimIni\r\n  LangID = 7\r\nend\r\n");
    settings.close();

    const struct {
        const char* File;
        QString Type;
    } cases[] = {
        {"calendar.vqp", kProjectType},
        {"calendar.vqt", kTemplateType},
        {"packed", kProjectType},
        {"plain", kProjectType},
        {"settings", QStringLiteral("text/plain")}, // the same format, but no project
    };
    for (const auto& c : cases)
        EXPECT_EQ(ContentType(Install, Install.Work(QString::fromLatin1(c.File))), c.Type) << c.File;

    // The desktop opens both kinds with the program.
    for (const QString& type : {kProjectType, kTemplateType}) {
        const TRun r = Install.Run(QStringLiteral("gio"), {QStringLiteral("mime"), type});
        EXPECT_TRUE(r.Out.contains(QStringLiteral("Default application for “%1”: %2.desktop").arg(type, kDesktopId).toUtf8()))
            << r.Out.constData() << r.Err.constData();
    }
}

// The registered thumbnailer command, as a file manager runs it.
TEST_F(Installed, ThumbnailerFitsThePageIntoTheSizeAsked)
{
    const QString exec =
        ReadEntry(Install.Share(QStringLiteral("thumbnailers/dorrimal.thumbnailer")), QStringLiteral("Thumbnailer Entry"))
            .value(QStringLiteral("Exec"));
    ASSERT_FALSE(exec.isEmpty());
    auto thumbnail = [&](const QString& size, const QString& input, const QString& output) {
        QStringList args = exec.split(QLatin1Char(' '));
        const QString program = args.takeFirst();
        for (QString& a : args)
            a = a == QLatin1String("%s") ? size : a == QLatin1String("%i") ? input : a == QLatin1String("%o") ? output : a;
        return Install.Run(program, args);
    };

    const struct {
        const char* Sample;
        int Size;
        QSize Expected;
    } cases[] = {
        {"wall-calendar.vqp", 256, QSize(181, 256)}, // A4 upright
        {"year-planner.vqp", 128, QSize(128, 91)},   // A4 across
        {"wall-calendar.vqp", 1, QSize(1, 1)},
    };
    for (const auto& c : cases) {
        // File managers name the output as they like; it is a PNG all the same.
        const QString out = Install.Work(QStringLiteral("thumbnail-%1.tmp").arg(c.Size));
        const TRun r = thumbnail(QString::number(c.Size), Sample(c.Sample), out);
        ASSERT_EQ(r.Exit, 0) << c.Sample << r.Err.constData();
        QImageReader reader(out, "png");
        const QImage image = reader.read();
        EXPECT_EQ(image.size(), c.Expected) << c.Sample << " at " << c.Size;
    }

    // A file that is no project writes nothing and fails; a size that is no size is refused.
    const QString junk = Install.Work(QStringLiteral("junk.vqp"));
    QFile file(junk);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("no calendar here");
    file.close();
    const QString none = Install.Work(QStringLiteral("none.png"));
    EXPECT_EQ(thumbnail(QStringLiteral("256"), junk, none).Exit, 1);
    EXPECT_FALSE(QFile::exists(none));
    EXPECT_EQ(thumbnail(QStringLiteral("0"), Sample("wall-calendar.vqp"), none).Exit, 2);
    EXPECT_FALSE(QFile::exists(none));
}

TEST_F(Installed, ExportsAnInstalledTemplate)
{
    const QStringList templates =
        QDir(Install.Share(QStringLiteral("dorrimal/Templates"))).entryList({QStringLiteral("*.vqt")}, QDir::Files, QDir::Name);
    if (templates.isEmpty())
        GTEST_SKIP() << "no template is installed: data/Templates holds no *.vqt yet";
    const QString source = Install.Share(QStringLiteral("dorrimal/Templates/") + templates.first());
    const QString out = Install.Work(QStringLiteral("template.png"));
    const TRun r = Install.Run(Install.Program(), {QStringLiteral("--export"), out, QStringLiteral("--dpi"),
                                                   QStringLiteral("30"), source});
    ASSERT_EQ(r.Exit, 0) << qPrintable(source) << r.Err.constData();
    const QImage page(out);
    EXPECT_FALSE(page.isNull());
    EXPECT_GT(page.width(), 50);
    EXPECT_GT(page.height(), 50);
}

// The installed window: started as a user starts it, it reads the German language from the
// prefix (the settings choose it), a project opened from the desktop is handed over to it through
// the desktop entry, and its settings go to the user's configuration folder, not to bin/.
TEST_F(Installed, FindsItsLanguageAndOpensFilesTheDesktopHandsIt)
{
    const QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR"), oldHome = qgetenv("DORRIMAL_HOME");
    qputenv("XDG_RUNTIME_DIR", Install.Runtime.toLocal8Bit());
    qputenv("DORRIMAL_HOME", Install.ConfigFolder().toLocal8Bit()); // this process reads and writes the settings there
    struct TRestore {
        QByteArray Runtime, Home;
        ~TRestore()
        {
            qputenv("XDG_RUNTIME_DIR", Runtime);
            if (Home.isNull())
                qunsetenv("DORRIMAL_HOME");
            else
                qputenv("DORRIMAL_HOME", Home);
        }
    } restore{oldRuntime, oldHome};

    {
        TDorrimIni ini;
        ini.LangID = 7; // German
        ASSERT_TRUE(SaveSettingsFile(ini));
    }
    const QString project = Install.Work(QStringLiteral("my page.vqp"));
    ASSERT_TRUE(QFile::copy(Sample("wall-calendar.vqp"), project));

    QProcess first;
    first.setProcessEnvironment(Install.Environment());
    first.start(Install.Program(), {});
    ASSERT_TRUE(first.waitForStarted(20000));
    struct TKill {
        QProcess& P;
        ~TKill()
        {
            if (P.state() != QProcess::NotRunning) {
                P.kill();
                P.waitForFinished();
            }
        }
    } kill{first};
    ASSERT_TRUE(WaitFor([] { return QFile::exists(KvUtilWindowSocket(kTitle)); }, 30000, 50))
        << "the installed program never listened: " << first.readAllStandardError().constData();

    // The desktop opens the file with the program its entry names; that second copy hands the
    // file to the running one and ends. gio returns as soon as it has started the copy, so this
    // process adopts the orphaned copy and waits for that very process: on a busy machine it may
    // not even have started when gio is done.
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    struct TNoReaper {
        ~TNoReaper() { prctl(PR_SET_CHILD_SUBREAPER, 0); }
    } noReaper;
    const TRun open = Install.Run(QStringLiteral("gio"), {QStringLiteral("open"), project});
    ASSERT_EQ(open.Exit, 0) << open.Err.constData();
    const QList<qint64> adopted = ChildrenOfThisProcess(first.processId());
    ASSERT_EQ(adopted.size(), 1) << "gio started no second copy";
    int status = -1;
    EXPECT_TRUE(WaitFor([&] { return waitpid(pid_t(adopted.first()), &status, WNOHANG) == adopted.first(); }, 60000, 20))
        << "the second copy did not end";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the second copy failed: " << status;
    EXPECT_EQ(first.state(), QProcess::Running);

    EXPECT_TRUE(SendCloseRequest(kTitle));
    ASSERT_TRUE(first.waitForFinished(30000)) << first.readAllStandardError().constData();
    EXPECT_EQ(first.exitCode(), 0);

    TDorrimIni ini;
    ASSERT_TRUE(LoadSettingsFile(ini)) << "the settings were written to the configuration folder";
    EXPECT_EQ(ini.LangID, 7) << "the German language file was not found under the prefix";
    ASSERT_FALSE(ini.RecentFiles.isEmpty());
    EXPECT_EQ(ini.RecentFiles.first(), project) << "the file from the desktop was not opened";
    EXPECT_FALSE(QFile::exists(Install.Prefix + QStringLiteral("/bin/dorrim.ini")));
}

// `cpack -G DEB` from the build folder: the package holds what the installation does, under /usr,
// and names the libraries the program links and the fonts it draws with.
TEST(Package, DebianPackageHoldsTheInstallationAndItsDependencies)
{
    TInstall work;
    const QString out = work.Work(QStringLiteral("package"));
    const TRun r = work.Run(QStringLiteral(DORRIMAL_CPACK),
                            {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("--config"),
                             QStringLiteral(DORRIMAL_BINARY_DIR "/CPackConfig.cmake"), QStringLiteral("-B"), out},
                            600000);
    ASSERT_EQ(r.Exit, 0) << r.Out.constData() << r.Err.constData();
    const QStringList debs = QDir(out).entryList({QStringLiteral("dorrimal_*.deb")}, QDir::Files);
    ASSERT_EQ(debs.size(), 1) << qPrintable(QDir(out).entryList().join(QLatin1Char(' ')));
    const QString deb = out + QLatin1Char('/') + debs.first();

    auto field = [&](const char* name) {
        return QString::fromUtf8(work.Run(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), deb, QString::fromLatin1(name)}).Out.trimmed());
    };
    EXPECT_EQ(field("Package"), QStringLiteral("dorrimal"));
    const QString depends = field("Depends");
    for (const char* needed : {"libqt6core6", "libqt6gui6", "libqt6widgets6", "libqt6network6",
                               "libjpeg62-turbo", "libgif7", "zlib1g", "libc6", "fonts-liberation2"})
        EXPECT_TRUE(depends.contains(QString::fromLatin1(needed))) << needed << " missing in: " << qPrintable(depends);

    const QString contents = QString::fromUtf8(work.Run(QStringLiteral("dpkg-deb"), {QStringLiteral("-c"), deb}).Out);
    for (const QString& path :
         {QStringLiteral("./usr/bin/dorrimal"), QStringLiteral("./usr/share/dorrimal/deutschvq.lg"),
          QStringLiteral("./usr/share/applications/%1.desktop").arg(kDesktopId),
          QStringLiteral("./usr/share/metainfo/%1.metainfo.xml").arg(kDesktopId),
          QStringLiteral("./usr/share/mime/packages/dorrimal.xml"), QStringLiteral("./usr/share/thumbnailers/dorrimal.thumbnailer"),
          QStringLiteral("./usr/share/icons/hicolor/256x256/apps/%1.png").arg(kDesktopId),
          QStringLiteral("./usr/share/icons/hicolor/scalable/mimetypes/application-x-dorrimal-project.svg")})
        EXPECT_TRUE(contents.contains(path)) << qPrintable(path);
    // Caches are the business of the machine's own triggers, never the package's.
    EXPECT_FALSE(contents.contains(QStringLiteral("mime.cache")));
    EXPECT_FALSE(contents.contains(QStringLiteral("mimeinfo.cache")));
}
