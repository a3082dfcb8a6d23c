#pragma once
// DORRIMAL_HOME pointing at a temporary folder for one test, and writing fixture files there.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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
    QString File(const QString& name) const { return FDir.filePath(name); }

private:
    QTemporaryDir FDir;
    QByteArray FOld;
};

inline void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace testsupport
