/*
 * A tool button that draws its colour as a swatch icon with the colour's hex code as tool tip. A
 * click runs ChooseColor, which stores the confirmed colour directly, redraws it through
 * UpdateSwatch and then raises OnColorChanged. SetColor goes through the same redraw but raises
 * nothing.
 */
#include "widgetbase/ColorButton.h"

#include "render/KvColors.h"

#include <QColorDialog>
#include <QPainter>
#include <QPixmap>

TKvColorButton::TKvColorButton(QWidget* parent) : QToolButton(parent)
{
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setIconSize(QSize(30, 14));
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QToolButton::clicked, this, [this] { ChooseColor(); });
    UpdateSwatch();
}

QColor TKvColorButton::ToQColor(TColor color)
{
    const TColor rgb = ColorToRGB(color);
    return QColor(int(rgb & 0xFF), int((rgb >> 8) & 0xFF), int((rgb >> 16) & 0xFF));
}

TColor TKvColorButton::FromQColor(const QColor& color)
{
    return TColor(color.red()) | (TColor(color.green()) << 8) | (TColor(color.blue()) << 16);
}

void TKvColorButton::SetColor(TColor value)
{
    // An unchanged value skips the redraw.
    if (value == FColor)
        return;
    FColor = value;
    UpdateSwatch();
}

bool TKvColorButton::ChooseColor()
{
    // Qt's own dialog: it looks alike on every desktop and tests can answer it.
    QColorDialog dialog(ToQColor(FColor == clNone ? clWhite : FColor), this);
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    if (!DialogCaption.isEmpty())
        dialog.setWindowTitle(DialogCaption);
    if (dialog.exec() != QDialog::Accepted || !dialog.selectedColor().isValid())
        return false;
    // The stored value is written here instead of through SetColor, which would skip the redraw
    // for an equal colour; OnColorChanged is raised for an equal colour as well.
    FColor = FromQColor(dialog.selectedColor());
    UpdateSwatch();
    if (OnColorChanged)
        OnColorChanged(FColor);
    return true;
}

void TKvColorButton::UpdateSwatch()
{
    const QSize size = iconSize();
    QPixmap swatch(size);
    swatch.fill(Qt::transparent);
    QPainter p(&swatch);
    // The box is one pixel smaller than the icon so the pen's right and bottom edges fall inside
    // it: a 30x14 icon gives a box from 0,0 to 29,13.
    const QRect box(0, 0, size.width() - 1, size.height() - 1);
    p.setPen(QColor(64, 64, 64));
    if (FColor == clNone) {
        p.setBrush(Qt::white);
        p.drawRect(box);
        p.setPen(QPen(QColor(200, 0, 0), 1.5));
        p.setRenderHint(QPainter::Antialiasing);
        // The red line runs from one pixel inside the bottom left corner to one pixel inside the
        // top right corner.
        p.drawLine(QPointF(box.left() + 1, box.bottom() - 1), QPointF(box.right() - 1, box.top() + 1));
    } else {
        p.setBrush(ToQColor(FColor));
        p.drawRect(box);
    }
    p.end();
    setIcon(QIcon(swatch));
    // A colour with red 0x33, green 0x66 and blue 0x99 shows "#336699"; clNone gets no tool tip.
    setToolTip(FColor == clNone ? QString()
                                : ToQColor(FColor).name(QColor::HexRgb).toUpper());
}
