// kviconbuild OUTDIR
//
// Draws the program's icon and the icons of its two file types into an icon-theme tree under
// OUTDIR, as the build installs them: hicolor/NxN/{apps,mimetypes}/NAME.png at every size the
// program draws, and hicolor/scalable/{apps,mimetypes}/NAME.svg, the same drawing as SVG. Writes
// OUTDIR/icons.stamp last, so a build that stopped half-way draws them again.
#include "icons/Icons.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSaveFile>
#include <cstdio>

namespace {

// Size of the drawing the SVG copies: large, so it is the detailed variant a desktop shows big.
constexpr int SvgSize = 256;

bool WriteFile(const QString& path, const QByteArray& bytes)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

bool WritePng(const QString& path, const QImage& image)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    return !image.isNull() && image.save(path, "png");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: kviconbuild OUTDIR\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]) + QStringLiteral("/hicolor/");
    for (TKvDesktopIcon icon : {kdApplication, kdProjectFile, kdTemplateFile}) {
        const QString context = icon == kdApplication ? QStringLiteral("apps") : QStringLiteral("mimetypes");
        const QString name = KvDesktopIconName(icon);
        for (int size : KvApplicationIconSizes()) {
            const QString path = out + QStringLiteral("%1x%1/%2/%3.png").arg(size).arg(context, name);
            if (!WritePng(path, KvDrawDesktopIcon(icon, size))) {
                std::fprintf(stderr, "kviconbuild: cannot write %s\n", qPrintable(path));
                return 1;
            }
        }
        const QString svgPath = out + QStringLiteral("scalable/%1/%2.svg").arg(context, name);
        const QByteArray svg = KvDesktopIconSvg(icon, SvgSize);
        if (svg.isEmpty() || !WriteFile(svgPath, svg)) {
            std::fprintf(stderr, "kviconbuild: cannot write %s\n", qPrintable(svgPath));
            return 1;
        }
    }
    return WriteFile(QString::fromLocal8Bit(argv[1]) + QStringLiteral("/icons.stamp"), "done\n") ? 0 : 1;
}
