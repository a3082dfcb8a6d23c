#pragma once
// A push button that shows a colour as a swatch and lets the user pick another one with the
// standard colour dialog. It carries a document colour ($00BBGGRR); system colours show resolved.
#include "render/KvTypes.h"

#include <QPushButton>
#include <functional>

class TPageColorButton : public QPushButton {
    Q_OBJECT
public:
    explicit TPageColorButton(QWidget* parent = nullptr);

    TColor Color() const { return FColor; }
    // Shows Value without raising OnColorChanged.
    void SetColor(TColor value);
    // The colour dialog's caption.
    QString DialogCaption;
    // Raised after the user picked a colour in the dialog.
    std::function<void(TColor)> OnColorChanged;

    static QColor ToQColor(TColor color);
    static TColor FromQColor(const QColor& color);

private:
    void ChooseColor();
    void UpdateSwatch();

    TColor FColor = clBlack;
};
