// kvlgbuild: turns a word list text and a folder of help pages into a language container.
//
//   kvlgbuild --words WORDS.txt [--keys REFERENCE.txt] [--help FOLDER] [--company NAME]
//             [--lg OUT.lg] [--cpp OUT.cpp]
//
// WORDS.txt holds one "Key=Text" per line in UTF-8, exactly as the program stores them ("#13#10"
// for a line break); blank lines and lines starting with ";" are skipped. The words "LangID" and
// "LangName" give the language number and name of the header. With --keys the list must hold
// exactly the keys of REFERENCE.txt, each with a text and the same "%s" placeholders, so a
// translation cannot miss a key. The help folder's *.html files (in name order) become one HTML
// document in the binary item "help"; the first file is the introduction, and its
// "<!--contents-->" is replaced by links to the "<h2 id=...>" headings of the others.
// --lg writes the container as a file; --cpp writes it as a C++ source defining
// BuiltInLanguageStream() for the program's built-in language.
#include "content/KvXLangFile.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>
#include <cstdio>
#include <map>

namespace {

struct TWordList {
    std::map<QString, QPair<QString, QString>> Words; // lower-case key -> (key, text)
};

[[noreturn]] void Fail(const QString& message)
{
    std::fprintf(stderr, "kvlgbuild: %s\n", qPrintable(message));
    std::exit(1);
}

QByteArray ReadAll(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        Fail(QStringLiteral("cannot read %1").arg(fileName));
    return file.readAll();
}

TWordList ReadWords(const QString& fileName)
{
    TWordList list;
    const QString text = QString::fromUtf8(ReadAll(fileName));
    int lineNumber = 0;
    for (QString line : text.split(QLatin1Char('\n'))) {
        ++lineNumber;
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        const int equals = line.indexOf(QLatin1Char('='));
        const QString key = equals > 0 ? line.left(equals).trimmed() : QString();
        if (key.isEmpty())
            Fail(QStringLiteral("%1:%2: not a line Key=Text").arg(fileName).arg(lineNumber));
        if (!list.Words.emplace(key.toLower(), qMakePair(key, line.mid(equals + 1))).second)
            Fail(QStringLiteral("%1:%2: key %3 given twice").arg(fileName).arg(lineNumber).arg(key));
    }
    return list;
}

void CheckAgainst(const TWordList& words, const TWordList& reference, const QString& fileName)
{
    QStringList problems;
    for (const auto& [lower, entry] : reference.Words) {
        const auto it = words.Words.find(lower);
        if (it == words.Words.end()) {
            problems << QStringLiteral("missing key %1").arg(entry.first);
            continue;
        }
        if (it->second.second.trimmed().isEmpty() && !entry.second.trimmed().isEmpty())
            problems << QStringLiteral("no text for %1").arg(entry.first);
        if (it->second.second.count(QLatin1String("%s")) != entry.second.count(QLatin1String("%s")))
            problems << QStringLiteral("placeholders of %1 differ").arg(entry.first);
    }
    for (const auto& [lower, entry] : words.Words)
        if (!reference.Words.count(lower))
            problems << QStringLiteral("unknown key %1").arg(entry.first);
    if (!problems.isEmpty())
        Fail(fileName + QStringLiteral(": ") + problems.join(QStringLiteral("; ")));
}

QString Word(const TWordList& words, const char* key)
{
    const auto it = words.Words.find(QString::fromLatin1(key).toLower());
    if (it == words.Words.end())
        Fail(QStringLiteral("the word list has no %1").arg(QLatin1String(key)));
    return it->second.second;
}

qint32 ParseLangID(const QString& text)
{
    bool ok = false;
    const QString t = text.trimmed();
    const qint32 value = t.startsWith(QLatin1Char('$')) ? t.mid(1).toInt(&ok, 16) : t.toInt(&ok, 10);
    if (!ok || value <= 0)
        Fail(QStringLiteral("LangID %1 is not a language number").arg(text));
    return value;
}

// Lines sorted by key without regard to case, joined by CR LF.
QByteArray WordListBytes(const TWordList& words)
{
    std::vector<QPair<QString, QString>> lines;
    for (const auto& [lower, entry] : words.Words)
        lines.push_back(entry);
    std::sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) {
        return QString::compare(a.first, b.first, Qt::CaseInsensitive) < 0;
    });
    QStringList out;
    for (const auto& [key, text] : lines)
        out << key + QLatin1Char('=') + text;
    return out.join(QStringLiteral("\r\n")).toUtf8();
}

QByteArray HelpDocument(const QString& folder, const QString& languageName)
{
    const QDir dir(folder);
    const QStringList pages = dir.entryList(QStringList{QStringLiteral("*.html")}, QDir::Files, QDir::Name);
    if (pages.isEmpty())
        Fail(QStringLiteral("no help pages in %1").arg(folder));
    static const QRegularExpression heading(QStringLiteral("<h2 id=\"([^\"]+)\">(.*?)</h2>"));
    QString introduction;
    QString body;
    QString contents = QStringLiteral("<ul class=\"contents\">\n");
    for (int i = 0; i < pages.size(); ++i) {
        const QString page = QString::fromUtf8(ReadAll(dir.filePath(pages[i]))).trimmed();
        if (i == 0) {
            introduction = page;
            continue;
        }
        const QRegularExpressionMatch m = heading.match(page);
        if (!m.hasMatch())
            Fail(QStringLiteral("%1 has no <h2 id=\"...\"> heading").arg(pages[i]));
        contents += QStringLiteral("<li><a href=\"#%1\">%2</a></li>\n").arg(m.captured(1), m.captured(2));
        body += QStringLiteral("\n<hr>\n") + page + QLatin1Char('\n');
    }
    contents += QStringLiteral("</ul>");
    if (!introduction.contains(QLatin1String("<!--contents-->")))
        Fail(QStringLiteral("%1 has no <!--contents--> mark").arg(pages[0]));
    introduction.replace(QLatin1String("<!--contents-->"), contents);
    static const QRegularExpression title(QStringLiteral("<h1>(.*?)</h1>"));
    const QRegularExpressionMatch t = title.match(introduction);
    return (QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>%1</title></head>\n<body>\n")
                .arg(t.hasMatch() ? t.captured(1) : languageName.toHtmlEscaped()) +
            introduction + body + QStringLiteral("</body></html>\n"))
        .toUtf8();
}

void WriteFile(const QString& fileName, const QByteArray& bytes)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        Fail(QStringLiteral("cannot write %1").arg(fileName));
}

QByteArray CppSource(const QByteArray& container)
{
    QByteArray out = "// Generated by kvlgbuild from data/languages; changes here are overwritten.\n"
                     "#include \"content/KvXLang.h\"\n\n"
                     "namespace {\n\nconst unsigned char Data[] = {\n";
    for (qsizetype i = 0; i < container.size(); ++i) {
        out += QByteArray::number(quint8(container[i]));
        out += (i % 20 == 19) ? ",\n" : ",";
    }
    out += "\n};\n\n} // namespace\n\n"
           "const QByteArray& BuiltInLanguageStream()\n{\n"
           "    static const QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(Data), sizeof(Data));\n"
           "    return data;\n}\n";
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QString wordsFile, keysFile, helpFolder, lgFile, cppFile;
    QString company = QStringLiteral("Velmora");
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        if (i + 1 >= args.size())
            Fail(QStringLiteral("%1 needs a value").arg(a));
        const QString value = args[++i];
        if (a == QLatin1String("--words"))
            wordsFile = value;
        else if (a == QLatin1String("--keys"))
            keysFile = value;
        else if (a == QLatin1String("--help"))
            helpFolder = value;
        else if (a == QLatin1String("--company"))
            company = value;
        else if (a == QLatin1String("--lg"))
            lgFile = value;
        else if (a == QLatin1String("--cpp"))
            cppFile = value;
        else
            Fail(QStringLiteral("unknown option %1").arg(a));
    }
    if (wordsFile.isEmpty() || (lgFile.isEmpty() && cppFile.isEmpty()))
        Fail(QStringLiteral("usage: kvlgbuild --words FILE [--keys FILE] [--help FOLDER] [--lg OUT] [--cpp OUT]"));

    const TWordList words = ReadWords(wordsFile);
    if (!keysFile.isEmpty())
        CheckAgainst(words, ReadWords(keysFile), wordsFile);

    TKvXLanguageFileData data;
    data.LangID = ParseLangID(Word(words, "LangID"));
    const QString name = Word(words, "LangName");
    data.Strings[lsName] = name.toUtf8();
    data.Strings[lsCompany] = company.toUtf8();
    data.Words = WordListBytes(words);
    if (!helpFolder.isEmpty())
        data.Items.push_back({"help", "dnb", 1, HelpDocument(helpFolder, name)});

    QBuffer buffer;
    if (!buffer.open(QIODevice::ReadWrite) || !WriteLanguageContainer(data, buffer))
        Fail(QStringLiteral("cannot build the language container"));
    if (!lgFile.isEmpty())
        WriteFile(lgFile, buffer.data());
    if (!cppFile.isEmpty())
        WriteFile(cppFile, CppSource(buffer.data()));
    return 0;
}
