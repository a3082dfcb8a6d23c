#pragma once
// The template chooser: every template of the "Templates" folder as its stored preview with its
// name. The list is filled once, the first time a new design is started from a template, with a
// progress window; a double click or OK answers the chosen template's file. TTemplateDialog puts
// the chooser in the place of the project's template file dialog, so that opening a template
// asks about unsaved changes first, exactly as opening a project does.
#include "widgetbase/FileDialogs.h"
#include "content/KvXTemplates.h"

#include <QDialog>

class QDialogButtonBox;
class QGroupBox;
class QListWidget;
class TLanguageInitObject;

class TTemplateForm : public QDialog {
    Q_OBJECT
public:
    explicit TTemplateForm(QWidget* parent = nullptr);
    ~TTemplateForm() override;

    TKvXTemplateChooser& Chooser() { return FChooser; }
    QListWidget* TemplateView() const { return FView; }
    // The folder read; empty: the program's "Templates" folder.
    QString Folder;

    // Fills the list when it was never filled.
    void FillIfNeeded();
    // The file of the chosen template after OK; empty when none.
    QString ChosenFile() const { return FChosen; }

    void ApplyLanguage();

public slots:
    void accept() override;

private:
    void ShowTemplates();
    void UpdateOk();

    TKvXTemplateChooser FChooser;
    QString FChosen;
    QGroupBox* FGroup = nullptr;
    QListWidget* FView = nullptr;
    QDialogButtonBox* FButtons = nullptr;
    TLanguageInitObject* FLanguageHandle = nullptr;
};

// The project's template dialog: shows the chooser, and its file name is the chooser's answer.
class TTemplateDialog : public TKvXOpenDialog {
    Q_OBJECT
public:
    TTemplateDialog(TTemplateForm* form, QObject* parent = nullptr);
    bool Execute() override;

private:
    TTemplateForm* FForm;
};
