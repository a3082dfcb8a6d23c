#pragma once
// The list of languages the user can choose from: the built-in English language and every
// language file found in the data folders, English first and the others by name. Selecting one
// loads it into the current language, which re-translates every registered window.
//
// A widget-free list model: the Language menu and the language combo box of the shell show its
// rows (display text the language name, check state the current one) and call SelectLanguage.
#include "KvXLang.h"

#include "document/KvXCalendarSettings.h"

#include <QAbstractListModel>
#include <QLocale>
#include <QStringList>

// The locale whose month and day names go with the language LangID (a primary language number,
// 9 English, 7 German, 12 French, 10 Spanish): the user's own locale when it speaks that language
// (so an Austrian user keeps "Jänner"), else the language's main locale. A number this program
// does not know gives the user's locale.
QLocale LanguageLocale(int langID);

// The language numbers of the user's message locale in the order the C library looks at them:
// the locale is the first of LC_ALL, LC_MESSAGES and LANG that is set; unless it is "C" or
// "POSIX", the list in LANGUAGE (entries separated by ":") comes first. "de_AT.UTF-8" gives 7, an
// entry whose language has no number is left out.
QList<int> UserLangIDs();

// Puts Qt's own translations for Locale in use (file, colour, font and print dialogs, the names
// of keys in shortcuts), from the folder Qt's translations are installed in; English takes them
// out. False when Qt has none for that language.
bool UseQtTranslations(const QLocale& locale);

class TKvXLanguageListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum TRole { LangIDRole = Qt::UserRole + 1, FileNameRole, BuiltInRole };

    explicit TKvXLanguageListModel(QObject* parent = nullptr);

    quint32 AppID() const { return FAppID; }
    void SetAppID(quint32 value) { FAppID = value; }
    quint32 AppVer() const { return FAppVer; }
    void SetAppVer(quint32 value) { FAppVer = value; }
    // File masks separated by ";".
    QString Filter() const { return FFilter; }
    void SetFilter(const QString& value) { FFilter = value; }

    const TKvXLanguageHeaderList& Headers() const { return FHeaders; }
    // The row of the language loaded last, -1 before the first selection.
    int CurrentIndex() const { return FCurrentIndex; }

    // Reads the header of a built-in language container and lists it unless its LangID is
    // present; then Rebuild. False when the header cannot be read or does not match.
    bool AddStream(const QByteArray& stream);
    // Lists the languages of Folder for each mask of Filter; then Rebuild.
    void ScanFolder(const QString& folder);
    // Sorts the headers and resets the model.
    void Rebuild();
    // Loads the language of that row into the current language (every callback runs, also when
    // it is the current one already) and makes its locale the calendar locale. False, with nothing changed, when the row is outside the
    // list or the language cannot be loaded.
    bool SelectLanguage(int index);
    // SelectLanguage of the header with that LangID; false when there is none.
    bool SelectLangID(int langID);
    // SelectLanguage of the first built-in language in list order; false when there is none.
    bool SelectFirstBuiltIn();

    // Gives Names the calendar locale's names when they are not the user's own: names equal to
    // those of the user's locale, of the "C" locale or of a listed language's locale are defaults,
    // which follow the interface language; anything else was typed and stays. Answers whether
    // Names changed.
    bool FollowCalendarNames(TKvXFormatSettings& names) const;

    // The language of the user's locale (UserLangIDs) that is listed first, else English (9).
    int UserLangID() const;

    // The program's start: this application's number and version, the built-in English
    // language, the files "*vq.lg" of Folders (the data folders when empty), then the language
    // LangID or, failing that, the first built-in one. A LangID of 0 or less means that none was
    // stored: the language of the user's locale is taken (UserLangID). False when no language
    // could be selected.
    bool Setup(int langID, const QStringList& folders = QStringList());

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

signals:
    void CurrentIndexChanged(int index);

private:
    quint32 FAppID = 0;
    quint32 FAppVer = 0;
    QString FFilter;
    TKvXLanguageHeaderList FHeaders;
    int FCurrentIndex = -1;
    qint32 FCurrentLangID = -1;
};
