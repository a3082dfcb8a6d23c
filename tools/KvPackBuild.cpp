// kvpackbuild: makes an image set pack (".mvp") from a folder of pictures.
//
//   kvpackbuild --title TEXT [--format 101|106] [--sponsor FILE]... [--hide-sponsor]
//               [--no-blend] [--contrast N] [--transparent RRGGBB] OUT.mvp FOLDER
//
// The pictures are the folder's picture files in name order. JPEG files are stored as they are;
// BMP files too; any other picture Qt reads (PNG, GIF, ...) is stored as a 24-bit bitmap. Sponsor
// pictures, when given, make the pack's skin: they are drawn into the lower right corner of every
// picture taken from the set, embossed (the default, with --contrast) or drawn over it (--no-blend,
// optionally keyed by --transparent).
#include "content/KvXImageSets.h"
#include "render/KvBmpCodec.h"
#include "render/KvPicture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

#include <cstdio>

namespace {

int Fail(const QString& message)
{
    QTextStream(stderr) << "kvpackbuild: " << message << Qt::endl;
    return 1;
}

int Usage()
{
    return Fail(QStringLiteral("usage: kvpackbuild --title TEXT [--format 101|106] [--sponsor FILE]... "
                               "[--hide-sponsor] [--no-blend] [--contrast N] [--transparent RRGGBB] "
                               "OUT.mvp FOLDER"));
}

TKvBitmap ToBitmap(const TKvPicture& picture)
{
    TKvBitmap bitmap(picture.Width(), picture.Height(), pf24bit);
    bitmap.Fill(clWhite);
    bitmap.Draw(0, 0, picture.Image());
    return bitmap;
}

// The entry a picture file becomes; false when it is no picture.
bool PackPicture(const QString& path, TWPackPicture& out)
{
    TKvPicture picture;
    if (!picture.LoadFromFile(path))
        return false;
    if (picture.ClassName() == TKvPicture::JpegClass || picture.ClassName() == TKvPicture::BitmapClass) {
        out.ClassName = picture.ClassName();
        out.Data = picture.Data();
        return true;
    }
    out.ClassName = TKvPicture::BitmapClass;
    return BmpEncode(ToBitmap(picture), out.Data);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    TWPackContent content;
    QStringList positional;
    bool titled = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        auto value = [&](QString& out) {
            if (i + 1 >= args.size())
                return false;
            out = args[++i];
            return true;
        };
        QString v;
        if (a == QLatin1String("--title")) {
            if (!value(content.Title))
                return Usage();
            titled = true;
        } else if (a == QLatin1String("--format")) {
            if (!value(v) || (v.toInt() != PackFormat101 && v.toInt() != PackFormat106))
                return Usage();
            content.Format = quint16(v.toInt());
        } else if (a == QLatin1String("--sponsor")) {
            TKvPicture sponsor;
            if (!value(v))
                return Usage();
            if (!sponsor.LoadFromFile(v))
                return Fail(QStringLiteral("cannot read the sponsor picture ") + v);
            content.Sponsors.append(ToBitmap(sponsor));
        } else if (a == QLatin1String("--hide-sponsor")) {
            content.ShowSponsorImg = false;
        } else if (a == QLatin1String("--no-blend")) {
            content.BlendImage = false;
        } else if (a == QLatin1String("--contrast")) {
            bool ok = false;
            if (value(v))
                content.BlendContrast = v.toInt(&ok);
            if (!ok)
                return Usage();
        } else if (a == QLatin1String("--transparent")) {
            bool ok = false;
            const uint rgb = value(v) ? v.toUInt(&ok, 16) : 0;
            if (!ok || v.size() != 6)
                return Usage();
            content.TransparentColor = RGBColor(int(rgb >> 16) & 0xFF, int(rgb >> 8) & 0xFF, int(rgb) & 0xFF);
        } else if (a.startsWith(QLatin1String("--"))) {
            return Usage();
        } else {
            positional << a;
        }
    }
    if (!titled || positional.size() != 2)
        return Usage();
    const QString out = positional[0];
    const QDir folder(positional[1]);
    if (!folder.exists())
        return Fail(QStringLiteral("no such folder ") + positional[1]);
    for (const QString& name : folder.entryList(QDir::Files, QDir::Name)) {
        TWPackPicture p;
        if (PackPicture(folder.absoluteFilePath(name), p))
            content.Pictures.append(p);
        else
            QTextStream(stderr) << "kvpackbuild: skipped " << name << " (not a picture)" << Qt::endl;
    }
    if (content.Pictures.isEmpty())
        return Fail(QStringLiteral("no pictures in ") + positional[1]);
    const QByteArray bytes = BuildPack(content);
    if (bytes.isEmpty() || !WriteFileSafely(out, bytes))
        return Fail(QStringLiteral("cannot write ") + out);
    QTextStream(stdout) << out << ": " << content.Pictures.size() << " pictures, " << content.Sponsors.size()
                        << " sponsor pictures" << Qt::endl;
    return 0;
}
