// kvgallerybuild OUT.vqp
//
// Builds the sample gallery page through the design item classes and writes it as a plain-text
// project: every frame style, every picture position, every shape, embossed pictures, and flat,
// shadowed, embossed, aligned and half-transparent texts. Its pictures are drawn here, so the
// project carries everything it shows. Export it with
//   ./run.sh --export gallery.png data/samples/gallery.vqp
#include "page/KvXDesignBase.h"
#include "document/KvXShapeItem.h"
#include "document/KvXTextItem.h"
#include "page/KvXPageComposer.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainterPath>
#include <QPolygonF>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>

namespace {

// An A3 landscape page: 420 x 297 mm in hundredths of a millimetre.
constexpr int PageWidth = 42000;
constexpr int PageHeight = 29700;
constexpr int Margin = 800;

constexpr TColor Ink = RGBColor(40, 60, 80);        // dark slate for titles
constexpr TColor CaptionInk = RGBColor(64, 64, 64); // captions
constexpr TColor Paper = RGBColor(250, 246, 235);   // warm paper inside the margins

// A landscape of 240 x 150 px: sky, sun, hills and a house, with a dark frame line along its
// edge so that tiles and crops are easy to see.
TKvPicture LandscapePicture()
{
    TKvBitmap bitmap(240, 150, pf24bit);
    {
        TKvPainter p(bitmap);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient sky(0, 0, 0, 150);
        sky.setColorAt(0, QColor(70, 130, 210));
        sky.setColorAt(1, QColor(215, 235, 250));
        p.fillRect(0, 0, 240, 150, sky);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 205, 60));
        p.drawEllipse(QPointF(185, 38), 20, 20);
        p.setBrush(QColor(80, 160, 70));
        p.drawEllipse(QPointF(60, 175), 130, 75);
        p.setBrush(QColor(50, 125, 55));
        p.drawEllipse(QPointF(200, 185), 120, 70);
        p.setBrush(QColor(235, 225, 205));
        p.drawRect(QRectF(95, 88, 40, 28));
        p.setBrush(QColor(180, 50, 40));
        p.drawPolygon(QPolygonF({QPointF(90, 90), QPointF(115, 68), QPointF(140, 90)}));
        p.setBrush(QColor(90, 60, 40));
        p.drawRect(QRectF(110, 100, 10, 16));
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(40, 40, 60), 4));
        p.drawRect(QRectF(2, 2, 236, 146));
    }
    TKvPicture picture;
    picture.AssignJpeg(bitmap, 90);
    return picture;
}

// A white star and ring on black: its brightness becomes the relief of embossed pictures.
TKvPicture EmblemPicture()
{
    TKvBitmap bitmap(200, 200, pf24bit);
    bitmap.Fill(clBlack);
    {
        TKvPainter p(bitmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::white, 14));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(100, 100), 84, 84);
        QPolygonF star;
        for (int i = 0; i < 10; ++i) {
            const double a = -M_PI / 2 + i * M_PI / 5;
            const double r = i % 2 == 0 ? 64 : 27;
            star << QPointF(100 + r * std::cos(a), 100 + r * std::sin(a));
        }
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawPolygon(star);
    }
    TKvPicture picture;
    picture.AssignJpeg(bitmap, 95);
    return picture;
}

class TGalleryBuilder {
public:
    explicit TGalleryBuilder(TKvXDesignCollection& page) : FPage(page) {}

    template <typename T>
    T* Add(const QString& name)
    {
        auto* item = static_cast<T*>(FPage.AddItemOf(T::StaticClassInfo()));
        item->SetDisplayName(name);
        return item;
    }

    // Frame values grow an item on a page, so boxes are set last.
    static void Place(TKvDesignItem* item, int left, int top, int width, int height)
    {
        item->SetIntegerValue(diLeft, left);
        item->SetIntegerValue(diTop, top);
        item->SetIntegerValue(diWidth, width);
        item->SetIntegerValue(diHeight, height);
    }

    // A text whose block is Height units high (shadow included), its box fitted around it.
    TKvDTextItem* Text(const QString& text, int left, int top, int height, TColor color, bool bold = false,
                       TAlignment alignment = taLeftJustify)
    {
        auto* item = Add<TKvDTextItem>(text.section(QLatin1Char('\r'), 0, 0));
        TKvFont font;
        font.Height = -40;
        if (bold)
            font.Style = {fsBold};
        item->SetTextFont(font);
        item->SetText(text);
        item->SetAlignment(alignment);
        item->SetColorValue(tiTextColor, color);
        item->SetIntegerValue(diLeft, left);
        item->SetIntegerValue(diTop, top);
        Fit(item, height);
        return item;
    }

    static void Fit(TKvDTextItem* item, int height)
    {
        const TPoint size = item->MeasureText();
        if (size.Y <= 0)
            return;
        const float scale = float(height - item->TextShadow()) / float(size.Y);
        item->FitToText(scale, scale);
    }

    // A small caption centred under an item.
    void Caption(const QString& text, const TKvDesignItem* under, int gap = 250)
    {
        TKvDTextItem* item = Text(text, 0, under->Top() + under->Height() + gap, 480, CaptionInk);
        item->SetIntegerValue(diLeft, under->Left() + (under->Width() - item->Width()) / 2);
    }

    void SectionTitle(const QString& text, int top)
    {
        Text(text, 1400, top, 700, Ink, true);
    }

private:
    TKvXDesignCollection& FPage;
};

void BuildPage(TKvXDesignCollection& page)
{
    TGalleryBuilder g(page);

    // The background fills the margin box with paper and frames it; outside lies the sheet.
    TKvDBackgroundItem* background = page.Background();
    background->SetBooleanValue(biFullPage, false);
    background->SetColorValue(biBackColor, Paper);
    background->SetColorValue(biBorderColor, RGBColor(96, 120, 140));
    background->SetColorValue(biBorderToColor, RGBColor(210, 220, 230));
    background->SetBorderStyle(bsGradientFlat);
    background->SetIntegerValue(biBorderWidth, 250);

    g.Text(QStringLiteral("Velmora Dorrimal sample gallery"), 1400, 1300, 1500, Ink, true);

    // Frame styles: colour-only picture items, one per style, each with a gradient shadow.
    g.SectionTitle(QStringLiteral("Frame styles"), 3300);
    const char* styleNames[] = {"bsFlat", "bsLowered", "bsRaised", "bsGradientLowered",
                                "bsGradientFlat", "bsGradientRaised", "bsBlendLowered", "bsBlendRaised"};
    for (int i = 0; i < 8; ++i) {
        auto* item = g.Add<TKvDImageItem>(QString::fromLatin1(styleNames[i]));
        item->SetPosition(ipColorOnly);
        item->SetBorderStyle(TKvDBorderStyle(i));
        item->SetColorValue(biBackColor, i >= 6 ? RGBColor(90, 160, 230) : RGBColor(255, 240, 200));
        item->SetColorValue(biBorderColor, RGBColor(30, 80, 150));
        item->SetColorValue(biBorderToColor, RGBColor(150, 210, 255));
        item->SetColorValue(biBorderShadowColor, RGBColor(96, 96, 96));
        item->SetColorValue(biBorderShadowToColor, RGBColor(208, 208, 208));
        item->SetIntegerValue(biBorderWidth, 450);
        item->SetIntegerValue(biBorderShadow, 180);
        TGalleryBuilder::Place(item, 1400 + i * 4950, 4200, 4400, 3300);
        g.Caption(QString::fromLatin1(styleNames[i]), item);
    }

    // Picture positions: the same picture in the seven positions, on a pale back colour.
    g.SectionTitle(QStringLiteral("Picture positions"), 8700);
    const TKvPicture landscape = LandscapePicture();
    const char* positionNames[] = {"ipBestFit", "ipCenter", "ipStretch", "ipFitWidth",
                                   "ipFitHeight", "ipTile", "ipColorOnly"};
    for (int i = 0; i < 7; ++i) {
        auto* item = g.Add<TKvDImageItem>(QString::fromLatin1(positionNames[i]));
        item->SetPicture(landscape);
        item->SetStringValue(biFileName, QStringLiteral("landscape.jpg"));
        item->SetPosition(TKvDImagePosition(i));
        item->SetColorValue(biBackColor, RGBColor(220, 235, 250));
        item->SetColorValue(biBorderColor, RGBColor(80, 80, 80));
        item->SetIntegerValue(biBorderWidth, 60);
        TGalleryBuilder::Place(item, 1400 + i * 5700, 9600, 5000, 3800);
        g.Caption(QString::fromLatin1(positionNames[i]), item);
    }

    // Shapes: each kind outlined and filled, some with shadows.
    g.SectionTitle(QStringLiteral("Shapes"), 14500);
    struct ShapeCase {
        TKvDShapeType Type;
        bool Filled;
        int Shadow;
        const char* Name;
    };
    const ShapeCase shapes[] = {
        {stRectangle, false, 0, "stRectangle"},
        {stRectangle, true, 200, "stRectangle, filled"},
        {stRoundRect, false, 200, "stRoundRect"},
        {stRoundRect, true, 0, "stRoundRect, filled"},
        {stEllipse, false, 0, "stEllipse"},
        {stEllipse, true, 200, "stEllipse, filled"},
    };
    for (int i = 0; i < 6; ++i) {
        const ShapeCase& c = shapes[i];
        auto* shape = g.Add<TKvDShapeItem>(QString::fromLatin1(c.Name));
        shape->SetShapeType(c.Type);
        shape->SetBooleanValue(shFilled, c.Filled);
        shape->SetColorValue(shShapeColor, RGBColor(240, 180, 80));
        shape->SetColorValue(biBorderColor, RGBColor(160, 80, 40));
        shape->SetColorValue(biBorderShadowColor, RGBColor(154, 154, 154));
        shape->SetIntegerValue(biBorderWidth, i % 2 == 0 ? 120 : 60);
        shape->SetIntegerValue(biBorderShadow, c.Shadow);
        TGalleryBuilder::Place(shape, 1400 + i * 4700, 15400, 4200, 3400);
        g.Caption(QString::fromLatin1(c.Name), shape);
    }

    // Embossed pictures press the emblem into a coloured panel.
    auto* panel = g.Add<TKvDShapeItem>(QStringLiteral("Emboss panel"));
    panel->SetBooleanValue(shFilled, true);
    panel->SetColorValue(shShapeColor, RGBColor(70, 130, 180));
    panel->SetColorValue(biBorderColor, RGBColor(70, 130, 180));
    TGalleryBuilder::Place(panel, 30000, 15200, 10600, 3800);
    const TKvPicture emblem = EmblemPicture();
    for (int i = 0; i < 2; ++i) {
        auto* item = g.Add<TKvDImageItem>(QString::fromLatin1(i == 0 ? "isBlendLowered" : "isBlendRaised"));
        item->SetPicture(emblem);
        item->SetImageStyle(i == 0 ? isBlendLowered : isBlendRaised);
        // A low contrast keeps the panel's colour inside the emblem: stronger masks saturate
        // at black before they are added back, and the inside turns grey.
        item->SetByteValue(biContrast, 20);
        TGalleryBuilder::Place(item, 31400 + i * 5000, 15500, 3200, 3200);
        g.Caption(QString::fromLatin1(i == 0 ? "isBlendLowered" : "isBlendRaised"), item, 550);
    }

    // Texts: flat and shadowed, then half transparent over stripes.
    g.SectionTitle(QStringLiteral("Texts"), 20000);
    TKvDTextItem* flat = g.Text(QStringLiteral("Flat text"), 1400, 21000, 2200, RGBColor(20, 60, 140));
    TKvDTextItem* shadowed = g.Add<TKvDTextItem>(QStringLiteral("Shadowed"));
    {
        TKvFont font;
        font.Height = -40;
        font.Style = {fsBold, fsItalic};
        shadowed->SetTextFont(font);
        shadowed->SetText(QStringLiteral("Shadowed"));
        shadowed->SetColorValue(tiTextColor, RGBColor(200, 30, 30));
        shadowed->SetColorValue(tiTextShadowColor, RGBColor(160, 160, 160));
        shadowed->SetIntegerValue(tiTextShadow, 120);
        shadowed->SetIntegerValue(diLeft, flat->Left() + flat->Width() + 1200);
        shadowed->SetIntegerValue(diTop, 21000);
        TGalleryBuilder::Fit(shadowed, 2300);
    }
    const int stripesLeft = shadowed->Left() + shadowed->Width() + 1200;
    for (int i = 0; i < 4; ++i) {
        const TColor colour = i % 2 == 0 ? RGBColor(240, 200, 60) : RGBColor(60, 140, 240);
        auto* stripe = g.Add<TKvDShapeItem>(QStringLiteral("Stripe"));
        stripe->SetBooleanValue(shFilled, true);
        stripe->SetColorValue(shShapeColor, colour);
        stripe->SetColorValue(biBorderColor, colour);
        TGalleryBuilder::Place(stripe, stripesLeft, 20900 + i * 600, 40600 - stripesLeft, 600);
    }
    TKvDTextItem* veil =
        g.Text(QStringLiteral("50 % opacity"), stripesLeft + 600, 21000, 2200, RGBColor(110, 20, 70), true);
    veil->SetByteValue(dyTransparency, 128);

    // Embossed texts pressed into a panel.
    auto* band = g.Add<TKvDShapeItem>(QStringLiteral("Text panel"));
    band->SetBooleanValue(shFilled, true);
    band->SetShapeType(stRoundRect);
    band->SetColorValue(shShapeColor, RGBColor(90, 165, 110));
    band->SetColorValue(biBorderColor, RGBColor(60, 130, 80));
    band->SetIntegerValue(biBorderWidth, 60);
    TGalleryBuilder::Place(band, 1400, 24200, 21000, 4000);
    int left = 2400;
    const struct {
        TKvDTextStyle Style;
        const char* Text;
    } embossed[] = {{tsBlendLowered, "Lowered"}, {tsBlendRaised, "Raised"}};
    for (const auto& e : embossed) {
        TKvDTextItem* text = g.Text(QString::fromLatin1(e.Text), left, 24900, 2600, clBlack, true);
        text->SetTextStyle(e.Style);
        text->SetByteValue(tiContrast, 20);
        left += text->Width() + 1200;
    }

    // Alignment: two-line texts over outlined boxes of exactly their size.
    const struct {
        TAlignment Alignment;
        const char* Text;
    } aligned[] = {{taLeftJustify, "Left\r\naligned"}, {taCenter, "Centred\r\nlines"},
                   {taRightJustify, "Right\r\naligned"}};
    left = 23600;
    for (const auto& a : aligned) {
        TKvDTextItem* text = g.Text(QString::fromLatin1(a.Text), left, 24500, 2600, RGBColor(60, 60, 60), false,
                                    a.Alignment);
        auto* box = g.Add<TKvDShapeItem>(QStringLiteral("Text box"));
        box->SetColorValue(biBorderColor, RGBColor(180, 180, 180));
        box->SetIntegerValue(biBorderWidth, 20);
        TGalleryBuilder::Place(box, text->Left(), text->Top(), text->Width(), text->Height());
        // The outline goes under the text: the text moves to the top of the z-order.
        page.ZOrder.Move(page.ZOrder.IndexOf(text), page.ZOrder.Count() - 1);
        g.Caption(QString::fromLatin1(AlignmentInfo().Names[a.Alignment]), text);
        left += text->Width() + 1500;
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir runtimeDir;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") && runtimeDir.isValid())
        qputenv("XDG_RUNTIME_DIR", runtimeDir.path().toLocal8Bit());
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: kvgallerybuild OUT.vqp\n");
        return 2;
    }

    TDorrimDesignBase document;
    TKvXPageComposer composer(&document);
    TKvXDesignCollection& page = composer.Collection();
    composer.SetPage(PageWidth, PageHeight, Margin, Margin, Margin, Margin);
    BuildPage(page);

    // A3 landscape: the document keeps the page in portrait orientation.
    document.Portrait = false;
    document.PaperIdx = 8;
    document.SaveFromCollection(page);
    if (!document.SaveToFile(QString::fromLocal8Bit(argv[1]), false)) {
        std::fprintf(stderr, "kvgallerybuild: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
