#pragma once
// Command-line parameters of the window start path. TKvParamsList splits a command line into
// tokens the classic way (blanks separate tokens, double quotes group
// blanks into a token and vanish, an empty "" argument is skipped) and finds switches such as
// "/open:" by their prefix. The hand-over text a second copy sends is read with the same
// tokeniser, so a quoted path with blanks arrives as one value.
#include <QString>
#include <QStringList>

// Trims blanks and control characters from both ends. A result that holds no blank, or that
// already starts and ends with a double quote, is returned as it is; any other is returned
// wrapped in double quotes.
QString QuoteIfBlank(const QString& text);

// One step of the tokeniser: the token that starts at or after pos, with pos moved past it.
// An empty token means the end of the list (or a lone "" pair at the end). A character of code
// 0 ends the text, as in a zero-terminated command line.
QString NextParam(const QString& text, qsizetype& pos);

// One string per token in command-line order; token 0 is the program path as the command line
// gives it. Unsorted, duplicates kept.
class TKvParamsList : public QStringList {
public:
    // Clears the list; an empty text leaves it empty. Otherwise the first token is added even
    // when it is empty, then every further token until one comes out empty. The bytes are
    // UTF-8; a multi-byte character is never split, since the tokeniser only breaks at codes
    // up to 32 and at double quotes.
    void LoadFromCmdLine(const char* cmdLine);
    // The same for a string.
    void LoadFromString(const QString& text);
    // The same for an argument vector that a shell has split already (argv, with the program
    // first): each argument is one token, blanks included; double quotes are not part of a
    // token, so an argument `/open:"my page.vqp"` reads like the tokeniser would read it, and an
    // argument that holds nothing but quotes is skipped like "".
    void LoadFromArguments(const QStringList& args);

    // The rest of the first token that begins with prefix (letters compared without regard to
    // case), or an empty string when no token does.
    QString GetParamValue(const QString& prefix) const;
    // The prefix followed by QuoteIfBlank of that rest; an empty string when no token matches.
    // This is the text a second copy hands over ("/open:" plus the file name).
    QString GetParamSwitch(const QString& prefix) const;

private:
    qsizetype IndexOfParam(const QString& prefix) const;
};
