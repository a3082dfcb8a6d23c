#pragma once
// A button that shows a document colour ($00BBGGRR) as a swatch and lets the user choose another
// one with the standard colour dialog. System colours show resolved; "no colour" (clNone) shows
// as a white swatch crossed out. Only a colour the user confirmed in the dialog raises
// OnColorChanged; SetColor shows a value quietly.
#include "render/KvTypes.h"

#include <QColor>
#include <QToolButton>
#include <functional>

class TKvColorButton : public QToolButton {
    Q_OBJECT
public:
    explicit TKvColorButton(QWidget* parent = nullptr);

    TColor Color() const { return FColor; }
    void SetColor(TColor value);
    // The colour dialog's caption (the caption of the colour's label, as a rule).
    QString DialogCaption;
    // Raised after the user confirmed a colour in the dialog (also when it equals the old one,
    // as choosing a colour is a command of its own for the apply-to-all commands).
    std::function<void(TColor)> OnColorChanged;

    // Shows the colour dialog; true when the user confirmed a colour, which is then shown.
    bool ChooseColor();

    static QColor ToQColor(TColor color);
    static TColor FromQColor(const QColor& color);

private:
    void UpdateSwatch();

    TColor FColor = clBlack;
};
