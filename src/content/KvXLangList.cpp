#include "KvXLangList.h"

#include "document/KvProgramFolder.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

namespace {

// Primary language numbers of language files and the languages they stand for.
struct TLanguageNumber {
    int LangID;
    QLocale::Language Language;
};

constexpr TLanguageNumber LanguageNumbers[] = {
    {0x01, QLocale::Arabic},    {0x02, QLocale::Bulgarian}, {0x03, QLocale::Catalan},  {0x04, QLocale::Chinese},
    {0x05, QLocale::Czech},     {0x06, QLocale::Danish},    {0x07, QLocale::German},   {0x08, QLocale::Greek},
    {0x09, QLocale::English},   {0x0A, QLocale::Spanish},   {0x0B, QLocale::Finnish},  {0x0C, QLocale::French},
    {0x0D, QLocale::Hebrew},    {0x0E, QLocale::Hungarian}, {0x0F, QLocale::Icelandic}, {0x10, QLocale::Italian},
    {0x11, QLocale::Japanese},  {0x12, QLocale::Korean},    {0x13, QLocale::Dutch},    {0x14, QLocale::NorwegianBokmal},
    {0x15, QLocale::Polish},    {0x16, QLocale::Portuguese}, {0x18, QLocale::Romanian}, {0x19, QLocale::Russian},
    {0x1A, QLocale::Croatian},  {0x1B, QLocale::Slovak},    {0x1D, QLocale::Swedish},  {0x1F, QLocale::Turkish},
    {0x22, QLocale::Ukrainian}, {0x24, QLocale::Slovenian}, {0x25, QLocale::Estonian}, {0x26, QLocale::Latvian},
    {0x27, QLocale::Lithuanian},
};

} // namespace

QLocale LanguageLocale(int langID)
{
    const QLocale user = QLocale::system();
    for (const TLanguageNumber& n : LanguageNumbers) {
        if (n.LangID != langID)
            continue;
        // The "C" locale of a bare system is English too; keep it, as it is the user's.
        if (user.language() == n.Language || (n.Language == QLocale::English && user.language() == QLocale::C))
            return user;
        return QLocale(n.Language);
    }
    return user;
}

QList<int> UserLangIDs()
{
    QString locale;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        locale = qEnvironmentVariable(name);
        if (!locale.isEmpty())
            break;
    }
    // Without a locale, or in the "C" locale, programs speak their own language: LANGUAGE is
    // not read then, as the C library does not read it either.
    if (locale.isEmpty() || locale == QLatin1String("C") || locale == QLatin1String("POSIX")
        || locale.startsWith(QLatin1String("C.")))
        return {};
    QStringList names = qEnvironmentVariable("LANGUAGE").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    names << locale;
    QList<int> numbers;
    for (QString name : names) {
        // "de_AT.UTF-8@euro": the code set and the modifier say nothing of the language.
        name = name.section(QLatin1Char('.'), 0, 0).section(QLatin1Char('@'), 0, 0);
        const QLocale::Language language = QLocale(name).language();
        for (const TLanguageNumber& n : LanguageNumbers)
            if (n.Language == language && language != QLocale::C && !numbers.contains(n.LangID))
                numbers << n.LangID;
    }
    return numbers;
}

bool UseQtTranslations(const QLocale& locale)
{
    static std::unique_ptr<QTranslator> installed;
    if (installed) {
        QCoreApplication::removeTranslator(installed.get());
        installed.reset();
    }
    if (locale.language() == QLocale::English || locale.language() == QLocale::C)
        return true;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    QCoreApplication::installTranslator(translator.get());
    installed = std::move(translator);
    return true;
}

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
    // Set before the callbacks run, so that a window refreshing its texts finds the new names.
    SetCalendarLocale(LanguageLocale(header.LangID));
    UseQtTranslations(LanguageLocale(header.LangID));
    // A change of Qt's translation posts a language-change event to every window, on which Qt's
    // button boxes write their own captions back; delivered now, before the callbacks, the
    // captions of the word list come last and stay.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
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
    if (langID <= 0)
        langID = UserLangID();
    return SelectLangID(langID) || SelectFirstBuiltIn();
}

int TKvXLanguageListModel::UserLangID() const
{
    for (int langID : UserLangIDs())
        if (FHeaders.IndexOfLangID(langID) >= 0)
            return langID;
    return 9;
}

bool TKvXLanguageListModel::FollowCalendarNames(TKvXFormatSettings& names) const
{
    auto isDefault = [&names](const QLocale& locale) {
        TKvXFormatSettings defaults;
        GetLocaleCalendarSettings(defaults, locale);
        return SameCalendarNames(names, defaults);
    };
    // The "C" locale's are those of a settings file written where no locale was set.
    bool defaults = isDefault(QLocale::system()) || isDefault(CalendarLocale()) || isDefault(QLocale::c());
    for (int i = 0; !defaults && i < FHeaders.Count(); ++i)
        defaults = isDefault(LanguageLocale(FHeaders.Item(i).LangID));
    if (!defaults)
        return false;
    TKvXFormatSettings current;
    GetLocaleCalendarSettings(current);
    if (SameCalendarNames(names, current))
        return false;
    names = current;
    return true;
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
