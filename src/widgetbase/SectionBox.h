#pragma once
// A column of titled sections of which one is open at a time, each title a button that opens
// its section: the object property panel's tabs in a dock too narrow for a tab bar. Unlike
// QToolBox it does not wrap its sections in scroll areas of their own, so it sits in the dock's
// one scroll area and the whole panel scrolls as one.
#include <QWidget>

class QToolButton;
class QVBoxLayout;

class TKvSectionBox : public QWidget {
    Q_OBJECT
public:
    explicit TKvSectionBox(QWidget* parent = nullptr);

    // Shows exactly these sections, in this order; a section that was open stays open when it
    // is among them, else the first one opens. Sections left out are hidden, not deleted.
    void SetSections(const QList<QWidget*>& sections, const QStringList& titles);
    int count() const { return int(FSections.size()); }
    QWidget* widget(int index) const { return FSections.value(index); }
    int indexOf(QWidget* section) const { return int(FSections.indexOf(section)); }
    int currentIndex() const { return FCurrent; }
    QWidget* currentWidget() const { return widget(FCurrent); }
    void setCurrentIndex(int index);
    QString itemText(int index) const;
    void setItemText(int index, const QString& text);
    // The title button of a section.
    QToolButton* Title(int index) const { return FTitles.value(index); }

private:
    QVBoxLayout* FLayout;
    QList<QWidget*> FSections;
    QList<QToolButton*> FTitles;
    int FCurrent = -1;
};
