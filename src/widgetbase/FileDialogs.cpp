#include "widgetbase/FileDialogs.h"

#include "widgetbase/MessageDialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>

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

} // namespace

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
    QFileDialog dialog(window);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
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

    // A suggested name with a folder opens that folder; a bare name opens the initial folder.
    const QFileInfo suggested(FileName);
    if (!FileName.isEmpty() && FileName.contains(QLatin1Char('/')))
        dialog.setDirectory(suggested.absolutePath());
    else if (!InitialDir.isEmpty())
        dialog.setDirectory(InitialDir);
    if (!FileName.isEmpty())
        dialog.selectFile(suggested.fileName());

    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty() || chosen.first().isEmpty())
        return false;
    FileName = chosen.first();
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
