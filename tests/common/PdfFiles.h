#pragma once
// Reading the PDFs that printing writes, with poppler's tools (pdfinfo, pdfimages, pdftoppm), as a
// reader of the file would see them: the size of each sheet, the number of pages, the pictures
// each page holds and at what resolution they lie on paper, and the page as pixels.
#include <QImage>
#include <QList>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace testsupport {

// What Program printed for Args; empty when it failed or is not installed.
inline QString ToolOutput(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QString();
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

// The size of sheet Page as pdfinfo reports it ("595 x 842 pts (A4)"); empty when unreadable.
inline QString PdfPageSize(const QString& pdf, int page = 1)
{
    const QString info = ToolOutput(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QString::number(page),
                                                                QStringLiteral("-l"), QString::number(page), pdf});
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("Page\\s+%1 size:\\s+(.*)\\n").arg(page)).match(info);
    return m.hasMatch() ? m.captured(1).trimmed() : QString();
}

// The number of pages; -1 when the file is not a readable PDF.
inline int PdfPageCount(const QString& pdf)
{
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(ToolOutput(QStringLiteral("pdfinfo"), {pdf}));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// One picture drawn on a page, as pdfimages lists it. XPpi and YPpi are its pixels per inch where
// it lies on the sheet: a picture drawn at its true size has the resolution it was rendered at.
struct TPdfImage {
    int Page = 0;
    QString Type;  // "image", "smask", …
    int Width = 0, Height = 0;
    QString Color; // "rgb", "gray", …
    int Components = 0, Bits = 0;
    int XPpi = 0, YPpi = 0;
};

// Every picture of the file, page by page; empty when the file is unreadable.
inline QList<TPdfImage> PdfImages(const QString& pdf)
{
    QList<TPdfImage> images;
    const QStringList lines = ToolOutput(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}).split(QLatin1Char('\n'));
    // Two header lines, then "page num type width height color comp bpc enc interp object ID x-ppi y-ppi size ratio".
    for (qsizetype i = 2; i < lines.size(); ++i) {
        const QStringList f = lines[i].split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (f.size() < 14)
            continue;
        TPdfImage image;
        image.Page = f[0].toInt();
        image.Type = f[2];
        image.Width = f[3].toInt();
        image.Height = f[4].toInt();
        image.Color = f[5];
        image.Components = f[6].toInt();
        image.Bits = f[7].toInt();
        image.XPpi = f[12].toInt();
        image.YPpi = f[13].toInt();
        images.append(image);
    }
    return images;
}

// Page Page rasterised at Dpi, optionally only the area (x, y, w, h) in pixels; null on failure.
inline QImage PdfRaster(const QString& pdf, int dpi, int page = 1, const QRect& area = QRect())
{
    QTemporaryDir dir;
    const QString prefix = dir.filePath(QStringLiteral("page"));
    QStringList args{QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"),
                     QString::number(page), QStringLiteral("-l"), QString::number(page), QStringLiteral("-singlefile")};
    if (!area.isNull())
        args << QStringLiteral("-x") << QString::number(area.x()) << QStringLiteral("-y") << QString::number(area.y())
             << QStringLiteral("-W") << QString::number(area.width()) << QStringLiteral("-H")
             << QString::number(area.height());
    QProcess p;
    p.start(QStringLiteral("pdftoppm"), args << pdf << prefix);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QImage();
    return QImage(prefix + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

// Brightness, not colour, tells a dark shape from the page: the PDF's JPEG keeps colour at half
// resolution, and the rasteriser blends the neighbouring picture pixels of a stretched edge, so
// only the first pixel past that blend counts.
inline bool IsDark(QRgb c)
{
    return qGray(c) < 60;
}

// The first column (row) that is dark along the middle row (column) of Image; -1 when none is.
inline int FirstDarkColumn(const QImage& image)
{
    for (int x = 0; x < image.width(); ++x)
        if (IsDark(image.pixel(x, image.height() / 2)))
            return x;
    return -1;
}

inline int FirstDarkRow(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        if (IsDark(image.pixel(image.width() / 2, y)))
            return y;
    return -1;
}

// The last dark column (row) along the middle, for the far edge of a shape; -1 when none is.
inline int LastDarkColumn(const QImage& image)
{
    for (int x = image.width() - 1; x >= 0; --x)
        if (IsDark(image.pixel(x, image.height() / 2)))
            return x;
    return -1;
}

inline int LastDarkRow(const QImage& image)
{
    for (int y = image.height() - 1; y >= 0; --y)
        if (IsDark(image.pixel(image.width() / 2, y)))
            return y;
    return -1;
}

} // namespace testsupport
