#pragma once
// A push button whose caption wraps onto more lines when the dock is too narrow for it (apply
// commands run long in some languages). The caption is the button's text, shown by a
// word-wrapping label inside; the button itself draws only its frame.
#include <QPushButton>

class QLabel;

class TKvWrapButton : public QPushButton {
    Q_OBJECT
public:
    explicit TKvWrapButton(QWidget* parent = nullptr);
    void SetCaption(const QString& text);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QLabel* FLabel;
};
