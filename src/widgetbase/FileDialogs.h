#pragma once
// Open and save dialogs that keep their settings between uses, as the project component and the
// main window hold them. The filter is written as pairs of a name and its patterns separated by
// "|" ("Dorrimal Files (*.vqp)|*.vqp|All Files (*.*)|*.*"), several patterns of one pair by ";".
// Execute shows Qt's own (non-native) file dialog, so it looks alike on every desktop and tests
// can drive it.
#include <QObject>
#include <QString>
#include <QStringList>

class QFileDialog;
class QWidget;

// The filter of every dialog that opens a picture: the formats the program reads, then all files.
QString KvPictureFilter();

// What a dialog's files are, which decides the user's folder it falls back on. Exported pictures
// keep a last folder apart from the pictures a page takes in.
enum TKvFileKind { fkDocuments, fkPictures, fkExports };

class TKvXFileDialog : public QObject {
    Q_OBJECT
public:
    // A widget parent is also the parent window of the dialog.
    explicit TKvXFileDialog(QObject* parent = nullptr);

    QString Caption;     // empty: the word-list caption of the kind of dialog
    QString FileName;    // suggested before Execute, the chosen file after a confirmed one
    QString Filter;      // "Name|patterns|Name|patterns"
    int FilterIndex = 1; // 1 = the first pair; after Execute, the pair the user left chosen
    QString DefaultExt;  // added to a typed name without extension ("vqp" or ".vqp")
    QString InitialDir;  // the folder shown first when FileName names none
    TKvFileKind Kind = fkDocuments;

    // The folder a dialog shows first: the folder FileName names, else InitialDir, else the folder
    // of the last file chosen in a dialog of this kind, else the user's Documents or Pictures
    // folder, else the home folder. Never the working folder, which is wherever the program
    // happened to be started from. Folders that no longer exist are passed over.
    QString StartFolder() const;
    // The folder of the last file chosen in a dialog of Kind during this run (empty: none yet).
    static QString LastFolder(TKvFileKind kind);
    static void SetLastFolder(TKvFileKind kind, const QString& folder);

    // Shows the dialog modally; true when the user confirmed a file, whose name is then FileName.
    // A dialog of another kind (the template chooser) answers in its own way.
    virtual bool Execute();

    // The Qt name filters of a filter text: "Name (patterns)" per pair, with the catch-all "*.*"
    // written as "*" (a name without a dot matches too, as users expect of "All Files").
    static QStringList QtNameFilters(const QString& filter);

protected:
    virtual void Prepare(QFileDialog& dialog) const = 0;
    virtual QString DefaultCaption() const = 0;
};

// Chooses an existing file to open.
class TKvXOpenDialog : public TKvXFileDialog {
    Q_OBJECT
public:
    using TKvXFileDialog::TKvXFileDialog;

protected:
    void Prepare(QFileDialog& dialog) const override;
    QString DefaultCaption() const override;
};

// Chooses a file name to save under; an existing file is confirmed before it is chosen.
class TKvXSaveDialog : public TKvXFileDialog {
    Q_OBJECT
public:
    using TKvXFileDialog::TKvXFileDialog;

protected:
    void Prepare(QFileDialog& dialog) const override;
    QString DefaultCaption() const override;
};
