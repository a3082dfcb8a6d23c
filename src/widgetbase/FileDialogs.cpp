#include "widgetbase/FileDialogs.h"

#include "widgetbase/MessageDialog.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QImageReader>
#include <QMimeDatabase>
#include <QStandardPaths>

namespace {

// "Dorrimal Files (*.vqp)" → "Dorrimal Files": the patterns are written again from the pair's own
// pattern list, which is what the dialog matches.
QString NameWithoutPatterns(const QString& name)
{
    QString text = name.trimmed();
    if (text.endsWith(QLatin1Char(')'))) {
        const qsizetype open = text.lastIndexOf(QLatin1Char('('));
        if (open > 0)
            text = text.left(open).trimmed();
    }
    return text;
}

QString& LastFolderOf(TKvFileKind kind)
{
    static QString folders[3];
    return folders[kind == fkExports ? 2 : kind == fkPictures ? 1 : 0];
}

bool IsFolder(const QString& folder)
{
    return !folder.isEmpty() && QFileInfo(folder).isDir();
}

// Names the type of a listed file by its name alone. The standard provider reads the first bytes
// of every file it lists to find its type, and reading a pipe or a device such as /proc/kmsg
// never returns: a folder holding one (or once visited, as the dialog lists its history) would
// hang the dialog and the program with it.
class TNameOnlyIconProvider : public QFileIconProvider {
public:
    QString type(const QFileInfo& info) const override
    {
        if (info.isDir() || !info.isFile())
            return QFileIconProvider::type(info.isDir() ? info : QFileInfo());
        return QMimeDatabase().mimeTypeForFile(info, QMimeDatabase::MatchExtension).comment();
    }
};

} // namespace

QString KvPictureFilter()
{
    QStringList patterns;
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    return KvWord("CapPictures", "Pictures") + QLatin1Char('|') + patterns.join(QLatin1Char(';')) + QLatin1Char('|') +
        KvWord("FmtAllFiles", "All files") + QStringLiteral("|*");
}

QString TKvXFileDialog::LastFolder(TKvFileKind kind)
{
    return LastFolderOf(kind);
}

void TKvXFileDialog::SetLastFolder(TKvFileKind kind, const QString& folder)
{
    LastFolderOf(kind) = folder.isEmpty() ? QString() : QFileInfo(folder).absoluteFilePath();
}

QString TKvXFileDialog::StartFolder() const
{
    // A relative name would be taken from the working folder: only a name with a folder counts.
    if (FileName.contains(QLatin1Char('/'))) {
        const QFileInfo suggested(FileName);
        if (suggested.isAbsolute() && IsFolder(suggested.absolutePath()))
            return suggested.absolutePath();
    }
    if (IsFolder(InitialDir) && QFileInfo(InitialDir).isAbsolute())
        return InitialDir;
    if (IsFolder(LastFolderOf(Kind)))
        return LastFolderOf(Kind);
    const QString user = QStandardPaths::writableLocation(Kind == fkDocuments ? QStandardPaths::DocumentsLocation
                                                                              : QStandardPaths::PicturesLocation);
    if (IsFolder(user))
        return user;
    return QDir::homePath();
}

TKvXFileDialog::TKvXFileDialog(QObject* parent) : QObject(parent) {}

QStringList TKvXFileDialog::QtNameFilters(const QString& filter)
{
    QStringList result;
    const QStringList parts = filter.split(QLatin1Char('|'));
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString& p : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString pattern = p.trimmed();
            if (pattern.isEmpty())
                continue;
            patterns.append(pattern == QLatin1String("*.*") ? QStringLiteral("*") : pattern);
        }
        if (patterns.isEmpty())
            patterns.append(QStringLiteral("*"));
        QString name = NameWithoutPatterns(parts[i]);
        if (name.isEmpty())
            name = patterns.join(QLatin1Char(' '));
        result.append(name + QLatin1String(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')'));
    }
    return result;
}

bool TKvXFileDialog::Execute()
{
    QWidget* window = qobject_cast<QWidget*>(parent());
    if (!window)
        window = QApplication::activeWindow();
    // The provider outlives the dialog: the dialog's folder reader asks it until the end.
    TNameOnlyIconProvider icons;
    QFileDialog dialog(window);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setIconProvider(&icons);
    dialog.setWindowTitle(Caption.isEmpty() ? DefaultCaption() : Caption);
    Prepare(dialog);

    const QStringList filters = QtNameFilters(Filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        dialog.selectNameFilter(filters.value(qBound(1, FilterIndex, int(filters.size())) - 1));
    }
    QString ext = DefaultExt;
    if (ext.startsWith(QLatin1Char('.')))
        ext.remove(0, 1);
    dialog.setDefaultSuffix(ext);

    // The suggested name is shown in the start folder, whatever folder it names.
    dialog.setDirectory(StartFolder());
    if (!FileName.isEmpty())
        dialog.selectFile(QFileInfo(FileName).fileName());

    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty() || chosen.first().isEmpty())
        return false;
    FileName = chosen.first();
    SetLastFolder(Kind, QFileInfo(FileName).absolutePath());
    const qsizetype index = filters.indexOf(dialog.selectedNameFilter());
    if (index >= 0)
        FilterIndex = int(index) + 1;
    return true;
}

void TKvXOpenDialog::Prepare(QFileDialog& dialog) const
{
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
}

QString TKvXOpenDialog::DefaultCaption() const
{
    return KvWord("CapOpen", "Open");
}

void TKvXSaveDialog::Prepare(QFileDialog& dialog) const
{
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
}

QString TKvXSaveDialog::DefaultCaption() const
{
    return KvWord("CapSaveAs", "Save As");
}
