/*
 * A push button whose icon is a swatch of its document colour, framed in the palette's text
 * colour. Clicking opens Qt's colour dialog, and a confirmed colour that differs from the current
 * one is stored, redrawn and reported through OnColorChanged. SetColor stores and redraws without
 * reporting.
 */
#include "PageColorButton.h"

#include "render/KvColors.h"

#include <QColorDialog>
#include <QPainter>
#include <QPixmap>

TPageColorButton::TPageColorButton(QWidget* parent) : QPushButton(parent)
{
    setIconSize(QSize(40, 14));
    connect(this, &QPushButton::clicked, this, &TPageColorButton::ChooseColor);
    UpdateSwatch();
}

QColor TPageColorButton::ToQColor(TColor color)
{
    const TColor rgb = ColorToRGB(color);
    // ColorToRGB's result is read as $00BBGGRR: 0x00336699 gives red 0x99, green 0x66, blue 0x33.
    return QColor(int(rgb & 0xFF), int((rgb >> 8) & 0xFF), int((rgb >> 16) & 0xFF));
}

TColor TPageColorButton::FromQColor(const QColor& color)
{
    return TColor(color.red()) | (TColor(color.green()) << 8) | (TColor(color.blue()) << 16);
}

void TPageColorButton::SetColor(TColor value)
{
    FColor = value;
    UpdateSwatch();
}

void TPageColorButton::ChooseColor()
{
    // Qt's own dialog looks alike on every desktop and can be driven in tests.
    QColorDialog dialog(ToQColor(FColor), this);
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    if (!DialogCaption.isEmpty())
        dialog.setWindowTitle(DialogCaption);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QColor chosen = dialog.selectedColor();
    if (!chosen.isValid())
        return;
    const TColor value = FromQColor(chosen);
    // A confirmed colour equal to the current one raises nothing here.
    if (value == FColor)
        return;
    SetColor(value);
    if (OnColorChanged)
        OnColorChanged(value);
}

void TPageColorButton::UpdateSwatch()
{
    QPixmap swatch(iconSize());
    swatch.fill(ToQColor(FColor));
    QPainter painter(&swatch);
    painter.setPen(palette().color(QPalette::WindowText));
    // The rectangle is shrunk by one pixel so the right and bottom edges of the frame stay inside
    // the pixmap.
    painter.drawRect(swatch.rect().adjusted(0, 0, -1, -1));
    painter.end();
    setIcon(QIcon(swatch));
}
