#include "KvXLangList.h"

#include "document/KvProgramFolder.h"

TKvXLanguageListModel::TKvXLanguageListModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

bool TKvXLanguageListModel::AddStream(const QByteArray& stream)
{
    TKvXLanguage language;
    language.Notify = false;
    if (!LoadLanguage(language, stream, qint32(FAppID), true, qint32(FAppVer)))
        return false;
    TKvXLanguageHeader header = language.Header();
    header.BuiltInStream = stream;
    FHeaders.Add(header);
    Rebuild();
    return true;
}

void TKvXLanguageListModel::ScanFolder(const QString& folder)
{
    for (const QString& mask : FFilter.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        ScanLanguages(folder, mask.trimmed(), qint32(FAppID), FHeaders, qint32(FAppVer));
    Rebuild();
}

void TKvXLanguageListModel::Rebuild()
{
    beginResetModel();
    FHeaders.Sort();
    FCurrentIndex = FCurrentLangID < 0 ? -1 : FHeaders.IndexOfLangID(FCurrentLangID);
    endResetModel();
}

bool TKvXLanguageListModel::SelectLanguage(int index)
{
    if (index < 0 || index >= FHeaders.Count())
        return false;
    const TKvXLanguageHeader& header = FHeaders.Item(index);
    TKvXLanguage language;
    language.Notify = false;
    const bool loaded = header.IsBuiltIn()
                            ? LoadLanguage(language, header.BuiltInStream, qint32(FAppID), false, qint32(FAppVer))
                            : LoadLanguageFile(language, header.FileName, qint32(FAppID), false, qint32(FAppVer));
    if (!loaded)
        return false;
    language.Header().FileName = header.FileName;
    language.Header().BuiltInStream = header.BuiltInStream;
    language.Notify = CurrentLanguage().Notify;
    const int previous = FCurrentIndex;
    FCurrentIndex = index;
    FCurrentLangID = header.LangID;
    // The model is up to date before the callbacks run, so a menu rebuilt by one of them shows
    // the new check.
    if (previous >= 0 && previous != index)
        emit dataChanged(this->index(previous), this->index(previous), {Qt::CheckStateRole});
    emit dataChanged(this->index(index), this->index(index), {Qt::CheckStateRole});
    CurrentLanguage().Assign(language);
    emit CurrentIndexChanged(index);
    return true;
}

bool TKvXLanguageListModel::SelectLangID(int langID)
{
    const int index = FHeaders.IndexOfLangID(langID);
    return index >= 0 && SelectLanguage(index);
}

bool TKvXLanguageListModel::SelectFirstBuiltIn()
{
    for (int i = 0; i < FHeaders.Count(); ++i)
        if (FHeaders.Item(i).IsBuiltIn())
            return SelectLanguage(i);
    return false;
}

bool TKvXLanguageListModel::Setup(int langID, const QStringList& folders)
{
    SetAppVer(KvAppVer);
    SetAppID(KvAppID);
    AddStream(BuiltInLanguageStream());
    SetFilter(QStringLiteral("*vq.lg"));
    for (const QString& folder : folders.isEmpty() ? DataFolders() : folders)
        ScanFolder(folder);
    Rebuild();
    return SelectLangID(langID) || SelectFirstBuiltIn();
}

int TKvXLanguageListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : FHeaders.Count();
}

QVariant TKvXLanguageListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= FHeaders.Count())
        return QVariant();
    const TKvXLanguageHeader& header = FHeaders.Item(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return header.LangName();
    case Qt::CheckStateRole:
        return index.row() == FCurrentIndex ? Qt::Checked : Qt::Unchecked;
    case LangIDRole:
        return header.LangID;
    case FileNameRole:
        return header.FileName;
    case BuiltInRole:
        return header.IsBuiltIn();
    default:
        return QVariant();
    }
}
