/*
 * Puts a word-wrapping label inside a push button through a layout with 8 by 4 margins. The size
 * hints and height-for-width all come from that layout. paintEvent draws the button with its text
 * cleared, so only the label draws the caption.
 */
#include "widgetbase/WrapButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStyleOptionButton>
#include <QStylePainter>

TKvWrapButton::TKvWrapButton(QWidget* parent) : QPushButton(parent)
{
    FLabel = new QLabel(this);
    FLabel->setWordWrap(true);
    FLabel->setAlignment(Qt::AlignCenter);
    // Presses on the caption reach the button underneath.
    FLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->addWidget(FLabel);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
}

void TKvWrapButton::SetCaption(const QString& text)
{
    // The button's own text stays equal to the caption even though paintEvent never draws it.
    setText(text);
    FLabel->setText(text);
    // A new caption can need more lines, so the parent layout must ask for the size again.
    updateGeometry();
}

QSize TKvWrapButton::sizeHint() const
{
    // At least as tall as a one-line push button of the style.
    QStyleOptionButton option;
    initStyleOption(&option);
    // The style's size for one line of text sets the minimum height, since the label layout's hint
    // alone could be flatter than a normal button.
    const QSize line = style()->sizeFromContents(QStyle::CT_PushButton, &option, QSize(0, fontMetrics().height()), this);
    return layout()->sizeHint().expandedTo(QSize(0, line.height()));
}

QSize TKvWrapButton::minimumSizeHint() const
{
    return layout()->minimumSize();
}

int TKvWrapButton::heightForWidth(int width) const
{
    // The height the label needs at this width, plus the layout's 4-pixel top and bottom margins.
    return layout()->totalHeightForWidth(width);
}

void TKvWrapButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);
}
