#include "session/ParamsList.h"

namespace {

constexpr char16_t kQuote = u'"';

// Blanks and control characters: what the tokeniser skips and what QuoteIfBlank trims.
bool IsBlankOrControl(QChar c)
{
    return c.unicode() <= 32;
}

} // namespace

QString QuoteIfBlank(const QString& text)
{
    qsizetype first = 0, last = text.size();
    while (first < last && IsBlankOrControl(text[first]))
        ++first;
    while (last > first && IsBlankOrControl(text[last - 1]))
        --last;
    const QString s = text.mid(first, last - first);
    if (!s.contains(QLatin1Char(' ')))
        return s;
    if (s.startsWith(QChar(kQuote)) && s.endsWith(QChar(kQuote)))
        return s;
    return QChar(kQuote) + s + QChar(kQuote);
}

QString NextParam(const QString& text, qsizetype& pos)
{
    const qsizetype n = text.size();
    // Past the end, and at a character 0, the text has ended.
    auto at = [&](qsizetype i) -> char16_t { return i < n ? text[i].unicode() : u'\0'; };
    if (pos < 0)
        pos = 0;

    // Blanks and control characters, and pairs of adjacent quotes (an empty quoted argument is
    // skipped, not returned), in any mixture.
    for (;;) {
        while (at(pos) != 0 && at(pos) <= 32)
            ++pos;
        if (at(pos) == kQuote && at(pos + 1) == kQuote)
            pos += 2;
        else
            break;
    }

    // Up to the next blank or control character outside quotes. Quotes toggle a quoted stretch
    // and are dropped; one left open runs to the end of the text.
    QString token;
    while (at(pos) > 32) {
        if (at(pos) == kQuote) {
            ++pos;
            while (at(pos) != 0 && at(pos) != kQuote)
                token += text[pos++];
            if (at(pos) != 0)
                ++pos;
        } else {
            token += text[pos++];
        }
    }
    return token;
}

void TKvParamsList::LoadFromCmdLine(const char* cmdLine)
{
    LoadFromString(cmdLine ? QString::fromUtf8(cmdLine) : QString());
}

void TKvParamsList::LoadFromString(const QString& text)
{
    clear();
    if (text.isEmpty() || text[0].unicode() == 0)
        return;
    qsizetype pos = 0;
    append(NextParam(text, pos)); // the program path, kept even when empty
    for (;;) {
        QString token = NextParam(text, pos);
        if (token.isEmpty())
            break;
        append(token);
    }
}

void TKvParamsList::LoadFromArguments(const QStringList& args)
{
    clear();
    if (args.isEmpty())
        return;
    append(args.first());
    for (qsizetype i = 1; i < args.size(); ++i) {
        QString token = args[i];
        token.remove(QChar(kQuote));
        // Cut at a character 0 as the tokeniser would; an empty result is an empty argument.
        const qsizetype zero = token.indexOf(QChar(u'\0'));
        if (zero >= 0)
            token.truncate(zero);
        if (!token.isEmpty())
            append(token);
    }
}

qsizetype TKvParamsList::IndexOfParam(const QString& prefix) const
{
    for (qsizetype i = 0; i < size(); ++i)
        if (at(i).startsWith(prefix, Qt::CaseInsensitive))
            return i;
    return -1;
}

QString TKvParamsList::GetParamValue(const QString& prefix) const
{
    const qsizetype i = IndexOfParam(prefix);
    return i < 0 ? QString() : at(i).mid(prefix.size());
}

QString TKvParamsList::GetParamSwitch(const QString& prefix) const
{
    const qsizetype i = IndexOfParam(prefix);
    return i < 0 ? QString() : prefix + QuoteIfBlank(at(i).mid(prefix.size()));
}
