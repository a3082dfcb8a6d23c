#pragma once
// DORRIMAL_HOME pointing at a temporary folder for as long as one test runs, so that settings,
// language files, image sets and the registry file are the test's own and start out empty.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

namespace testsupport {

class THomeFolder {
public:
    THomeFolder() : FOld(qgetenv("DORRIMAL_HOME")) { qputenv("DORRIMAL_HOME", FDir.path().toLocal8Bit()); }
    ~THomeFolder()
    {
        if (FOld.isNull())
            qunsetenv("DORRIMAL_HOME");
        else
            qputenv("DORRIMAL_HOME", FOld);
    }
    THomeFolder(const THomeFolder&) = delete;
    THomeFolder& operator=(const THomeFolder&) = delete;

    QString Path() const { return FDir.path(); }
    QString File(const QString& name) const { return FDir.filePath(name); }

    // Puts the German language file built beside the program into the folder, where the window's
    // language menu finds it as it would beside an installed program.
    bool AddGermanLanguage() const { return AddLanguage(QStringLiteral("deutsch")); }
    // The same for any language built beside the program ("deutsch", "francais", "espanol").
    bool AddLanguage(const QString& name) const
    {
        const QString file = name + QStringLiteral("vq.lg");
        return QFile::copy(QStringLiteral(DORRIMAL_BINARY_DIR "/") + file, File(file));
    }

private:
    QTemporaryDir FDir;
    QByteArray FOld;
};

} // namespace testsupport
