/*
 * Lays out a column in which each section widget sits right under its own title button, with a
 * stretch at the end. SetSections throws away the old buttons and layout items and builds them
 * again for the new list. setCurrentIndex then shows one section, hides the rest and marks the
 * open title with a down arrow and bold text.
 */
#include "widgetbase/SectionBox.h"

#include <QToolButton>
#include <QVBoxLayout>

TKvSectionBox::TKvSectionBox(QWidget* parent) : QWidget(parent), FLayout(new QVBoxLayout(this))
{
    FLayout->setContentsMargins(0, 0, 0, 0);
    FLayout->setSpacing(2);
}

void TKvSectionBox::SetSections(const QList<QWidget*>& sections, const QStringList& titles)
{
    // Taken before anything is torn down, so the same widget can be found again by pointer in the
    // new list.
    QWidget* open = currentWidget();
    for (QToolButton* title : FTitles)
        delete title;
    FTitles.clear();
    for (QWidget* section : FSections) {
        FLayout->removeWidget(section);
        section->hide();
    }
    // This also removes the stretch added last time; takeAt hands over each layout item, so it is
    // deleted here.
    while (FLayout->count() > 0)
        delete FLayout->takeAt(0);
    FSections = sections;
    for (int i = 0; i < FSections.size(); ++i) {
        auto* title = new QToolButton(this);
        title->setObjectName(FSections[i]->objectName() + QStringLiteral("Title"));
        title->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        title->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // value gives an empty title when titles is shorter than sections.
        title->setText(titles.value(i));
        // i is captured by value, so each button opens its own section.
        connect(title, &QToolButton::clicked, this, [this, i] { setCurrentIndex(i); });
        FTitles.append(title);
        FLayout->addWidget(title);
        FLayout->addWidget(FSections[i]);
    }
    FLayout->addStretch(1);
    // With an empty list this stays -1, because setCurrentIndex below returns at once.
    FCurrent = -1;
    const int keep = int(FSections.indexOf(open));
    // Example: the open section was third before and is first now, so keep is 0 and it stays open;
    // if it is gone, indexOf gives -1 and the first section opens.
    setCurrentIndex(keep >= 0 ? keep : 0);
}

void TKvSectionBox::setCurrentIndex(int index)
{
    // An index out of range, which is any index on an empty box, leaves the current section and
    // the titles as they were.
    if (index < 0 || index >= FSections.size())
        return;
    FCurrent = index;
    for (int i = 0; i < FSections.size(); ++i) {
        const bool open = i == index;
        FSections[i]->setVisible(open);
        FTitles[i]->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
        QFont font = FTitles[i]->font();
        font.setBold(open);
        FTitles[i]->setFont(font);
    }
}

QString TKvSectionBox::itemText(int index) const
{
    return index >= 0 && index < FTitles.size() ? FTitles[index]->text() : QString();
}

void TKvSectionBox::setItemText(int index, const QString& text)
{
    if (index >= 0 && index < FTitles.size())
        FTitles[index]->setText(text);
}
