// The desktop icons (the program and its two file types): the SVG written from a drawing shows
// what the drawing's pixels show when an SVG renderer draws it, and the pictures tell the two
// kinds of file apart at every size.
#include "icons/IconSvg.h"
#include "icons/Icons.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

const TKvDesktopIcon AllIcons[] = {kdApplication, kdProjectFile, kdTemplateFile};

// The SVG drawn by the desktop's renderer at Size pixels.
QImage RenderSvg(const QByteArray& svg, int size)
{
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("icon.svg")), out = dir.filePath(QStringLiteral("icon.png"));
    QFile file(in);
    if (!file.open(QIODevice::WriteOnly) || file.write(svg) != svg.size())
        return QImage();
    file.close();
    QProcess p;
    p.start(QStringLiteral("rsvg-convert"), {QStringLiteral("-w"), QString::number(size), QStringLiteral("-h"),
                                             QString::number(size), in, QStringLiteral("-o"), out});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QImage();
    return QImage(out).convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

struct TDifference {
    double Mean = 0;   // mean absolute difference per channel, 0..255
    double Strong = 0; // share of pixels with a channel off by more than a quarter
};

TDifference Compare(const QImage& a, const QImage& b)
{
    TDifference d;
    long long sum = 0, strong = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* la = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* lb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const int da[] = {std::abs(qRed(la[x]) - qRed(lb[x])), std::abs(qGreen(la[x]) - qGreen(lb[x])),
                              std::abs(qBlue(la[x]) - qBlue(lb[x])), std::abs(qAlpha(la[x]) - qAlpha(lb[x]))};
            int worst = 0;
            for (int v : da) {
                sum += v;
                worst = std::max(worst, v);
            }
            strong += worst > 64;
        }
    }
    const double pixels = double(a.width()) * a.height();
    d.Mean = double(sum) / (4 * pixels);
    d.Strong = double(strong) / pixels;
    return d;
}

} // namespace

TEST(DesktopIcons, SvgShowsTheSameDrawingAsThePixels)
{
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("rsvg-convert")).isEmpty())
        << "rsvg-convert (librsvg2-bin, tools/install-deps.sh) is needed to draw the SVG";
    for (int size : {48, 256}) {
        for (TKvDesktopIcon icon : AllIcons) {
            const QByteArray svg = KvDesktopIconSvg(icon, size);
            ASSERT_FALSE(svg.isEmpty()) << icon;
            const QImage drawn = KvDrawDesktopIcon(icon, size).convertToFormat(QImage::Format_ARGB32_Premultiplied);
            const QImage rendered = RenderSvg(svg, size);
            ASSERT_EQ(rendered.size(), drawn.size()) << icon;
            // Edges are smoothed a little differently by the two renderers; nothing else may differ.
            const TDifference d = Compare(drawn, rendered);
            EXPECT_LT(d.Mean, 1.5) << "icon " << icon << " at " << size;
            EXPECT_LT(d.Strong, 0.01) << "icon " << icon << " at " << size;
        }
    }
    // A different icon is told apart by the same measure.
    const TDifference other = Compare(KvDrawDesktopIcon(kdProjectFile, 256).convertToFormat(QImage::Format_ARGB32_Premultiplied),
                                      RenderSvg(KvDesktopIconSvg(kdTemplateFile, 256), 256));
    EXPECT_GT(other.Strong, 0.01);
}

TEST(DesktopIcons, ProjectsAndTemplatesLookDifferentAtEverySize)
{
    for (int size : KvApplicationIconSizes()) {
        const QImage project = KvDrawDesktopIcon(kdProjectFile, size);
        const QImage templ = KvDrawDesktopIcon(kdTemplateFile, size);
        ASSERT_EQ(project.size(), QSize(size, size));
        EXPECT_NE(project, templ) << size;
        EXPECT_NE(project, KvDrawDesktopIcon(kdApplication, size)) << size;
        // The sheet stands on a clear ground: corners are transparent, the middle is not.
        EXPECT_EQ(qAlpha(project.pixel(0, size - 1)), 0) << size;
        EXPECT_EQ(qAlpha(project.pixel(size / 2, size / 2)), 255) << size;
    }
}

TEST(DesktopIcons, PathDataClosesTheShapesQtCloses)
{
    QPainterPath rect;
    rect.addRect(0, 0, 10, 5);
    EXPECT_EQ(SvgPathData(rect), QByteArray("M0 0L10 0L10 5L0 5L0 0Z"));

    QPainterPath open;
    open.moveTo(1.5, 2);
    open.lineTo(3.25, 4);
    EXPECT_EQ(SvgPathData(open), QByteArray("M1.5 2L3.25 4"));

    QPainterPath two;
    two.addEllipse(QPointF(8, 8), 4, 4);
    two.addRect(20, 20, 2, 2);
    const QByteArray d = SvgPathData(two);
    EXPECT_EQ(d.count('M'), 2);
    EXPECT_EQ(d.count('Z'), 2) << d.constData();
    EXPECT_TRUE(d.contains('C')) << d.constData();
}
