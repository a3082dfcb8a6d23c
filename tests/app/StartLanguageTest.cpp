// The language of a first start: the real program started under different locale variables, with
// no settings file or with one that names a language. The headless export prints its message in
// the language chosen; the window stores the language it chose, and its calendar names, at exit.
#include "session/Settings.h"
#include "session/SingleInstance.h"

#include "WaitFor.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#ifndef DORRIMAL_PROGRAM
#error "DORRIMAL_PROGRAM must name the program"
#endif

using testsupport::WaitFor;

namespace {

const QString kTitle = QStringLiteral("Velmora Dorrimal");

// One start: locale variables as given (the others unset), a home of its own holding a settings
// file with StoredLangID when that is not 0.
struct TStart {
    QTemporaryDir runtime, home;
    QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");

    TStart(int storedLangID = 0)
    {
        QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The socket of the window is looked for in this process's runtime folder too.
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
        if (storedLangID != 0) {
            TDorrimIni ini;
            ini.LangID = storedLangID;
            EXPECT_TRUE(ini.SaveToFile(home.filePath(QStringLiteral("dorrim.ini")), true));
        }
    }
    ~TStart() { qputenv("XDG_RUNTIME_DIR", oldRuntime); }

    void Start(QProcess& p, const QStringList& locale, const QStringList& args)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
            env.remove(QString::fromLatin1(name));
        for (const QString& assignment : locale)
            env.insert(assignment.section(QLatin1Char('='), 0, 0), assignment.section(QLatin1Char('='), 1));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        env.insert(QStringLiteral("DORRIMAL_HOME"), home.path());
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(DORRIMAL_PROGRAM), args);
    }

    // What a command without a window prints, on both outputs.
    QString Output(const QStringList& locale, const QStringList& args)
    {
        QProcess p;
        Start(p, locale, args);
        if (!p.waitForFinished(60000))
            return QStringLiteral("(did not end)");
        return QString::fromLocal8Bit(p.readAllStandardOutput() + p.readAllStandardError()).trimmed();
    }

    // What the headless export says of a file that is not there.
    QString ExportMessage(const QStringList& locale)
    {
        return Output(locale, {QStringLiteral("--export"), home.filePath(QStringLiteral("out.bmp")),
                               home.filePath(QStringLiteral("missing.vqp"))});
    }
};

} // namespace

TEST(StartLanguage, TheLocaleChoosesTheLanguageUnlessOneIsStored)
{
    const QString german = QStringLiteral("kann nicht ge\u00f6ffnet werden");
    const QString french = QStringLiteral("Impossible d'ouvrir le fichier");
    const QString spanish = QStringLiteral("No se puede abrir el archivo");
    const QString english = QStringLiteral("Unable to open file");
    const struct {
        const char* Variables; // assignments separated by blanks
        int Stored;
        const QString& Expected;
    } cases[] = {
        {"LANG=de_DE.UTF-8", 0, german},
        {"LANG=de_AT.UTF-8", 0, german},
        {"LANG=fr_CA.UTF-8", 0, french},
        {"LANG=es_MX.UTF-8", 0, spanish},
        {"LC_ALL=fr_FR.UTF-8 LANG=de_DE.UTF-8", 0, french},
        {"LC_MESSAGES=es_ES.UTF-8 LANG=de_DE.UTF-8", 0, spanish},
        {"LC_ALL=de_DE.UTF-8 LC_MESSAGES=es_ES.UTF-8", 0, german},
        {"LANGUAGE=fr:de LANG=de_DE.UTF-8", 0, french},
        // A language the program does not have gives way to the next one asked for.
        {"LANGUAGE=it:es LANG=it_IT.UTF-8", 0, spanish},
        // The "C" locale reads no LANGUAGE.
        {"LANGUAGE=fr LC_ALL=C", 0, english},
        {"LANG=ja_JP.UTF-8", 0, english},
        {"LANG=xx_YY", 0, english},
        {"", 0, english},
        // A stored choice wins over the locale, English too.
        {"LANG=fr_FR.UTF-8", 7, german},
        {"LANG=de_DE.UTF-8", 9, english},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Variables) + " stored " + std::to_string(c.Stored));
        TStart start(c.Stored);
        const QString message =
            start.ExportMessage(QString::fromLatin1(c.Variables).split(QLatin1Char(' '), Qt::SkipEmptyParts));
        EXPECT_TRUE(message.contains(c.Expected)) << message.toStdString();
    }
}

// The usage text and the reasons arguments are refused follow the same choice; the forms of the
// commands stay as they are typed.
TEST(StartLanguage, HelpAndRefusedArgumentsSpeakTheChosenLanguage)
{
    const struct {
        const char* Variable;
        int Stored;
        const char* Args; // separated by blanks
        const char* Expected[2];
    } cases[] = {
        {"LANG=de_DE.UTF-8", 0, "--help", {"Aufruf:", "diesen Text ausgeben"}},
        {"LANG=fr_FR.UTF-8", 0, "--help", {"Utilisation :", "afficher ce texte"}},
        {"LANG=es_ES.UTF-8", 0, "--help", {"Uso:", "dorrimal --export OUT.bmp"}},
        {"LANG=de_DE.UTF-8", 9, "--help", {"Usage:", "print this text"}},
        {"LANG=de_DE.UTF-8", 0, "--dpi 0 --export a.bmp b.vqp", {"Aufl\u00f6sung von 1 bis 65535", "Aufruf:"}},
        {"LANG=fr_CA.UTF-8", 0, "--bogus", {"option inconnue --bogus", "Utilisation :"}},
        {"LANG=es_MX.UTF-8", 0, "--date 2026-13-01 --dump a.vqp", {"AAAA-MM-DD (YYYY-MM-DD): 2026-13-01", "Uso:"}},
        {"LANG=ja_JP.UTF-8", 0, "--quality 5 --export a.jpg b.vqp", {"--quality needs a number from 10 to 100", "Usage:"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Variable) + " " + c.Args);
        TStart start(c.Stored);
        const QString output = start.Output({QString::fromLatin1(c.Variable)},
                                            QString::fromLatin1(c.Args).split(QLatin1Char(' ')));
        for (const char* expected : c.Expected)
            EXPECT_TRUE(output.contains(QString::fromUtf8(expected))) << output.toStdString();
    }
}

TEST(StartLanguage, TheWindowStoresTheLanguageItChose)
{
    const struct {
        const char* Variable;
        int Stored;
        int Chosen;
        const char* January; // the calendar names stored with it
    } cases[] = {
        {"LANG=de_AT.UTF-8", 0, 7, "J\u00e4nner"}, // the Austrian locale's own names
        {"LANG=es_MX.UTF-8", 0, 10, "Enero"},
        {"LANG=ja_JP.UTF-8", 0, 9, "January"},
        {"LANG=de_DE.UTF-8", 12, 12, "Janvier"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Variable);
        TStart start(c.Stored);
        QProcess window;
        start.Start(window, {QString::fromLatin1(c.Variable)}, {});
        ASSERT_TRUE(window.waitForStarted(10000));
        ASSERT_TRUE(WaitFor([] { return QFile::exists(KvUtilWindowSocket(kTitle)); }, 30000))
            << "the window never started: " << window.readAllStandardError().constData();
        EXPECT_TRUE(WaitFor([] { return SendCloseRequest(kTitle); }, 30000));
        ASSERT_TRUE(window.waitForFinished(30000));
        EXPECT_EQ(window.exitCode(), 0);

        TDorrimIni ini;
        ASSERT_TRUE(ini.LoadFromFile(start.home.filePath(QStringLiteral("dorrim.ini"))));
        EXPECT_EQ(ini.LangID, c.Chosen);
        EXPECT_EQ(ini.CalendarFormat.FormatSettings.LongMonthNames[1], QString::fromUtf8(c.January));
    }
}
