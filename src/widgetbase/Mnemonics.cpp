#include "widgetbase/Mnemonics.h"

#include <QAction>
#include <QHash>
#include <QSet>

namespace {

// The caption as the program set it, and the caption with the marker added here: a caption that
// still equals the second was not set again since.
const char* const PlainProperty = "KvMnemonicPlain";
const char* const MarkedProperty = "KvMnemonicMarked";

// Positions of the letters a mnemonic may take, word starts first, then (unless WordStartsOnly)
// every other letter; the "&&" pairs are text, not markers.
QList<qsizetype> Candidates(const QString& caption, bool wordStartsOnly)
{
    QList<qsizetype> starts, others;
    bool inWord = false;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        const QChar c = caption.at(i);
        if (c == QLatin1Char('&')) {
            ++i; // "&&": a literal ampersand
            inWord = false;
            continue;
        }
        if (c.isLetter()) {
            (inWord ? others : starts).append(i);
            inWord = true;
        } else {
            inWord = c.isLetterOrNumber() || c == QLatin1Char('\'') || c == QChar(0x2019);
        }
    }
    return wordStartsOnly ? starts : starts + others;
}

QString PlainCaption(const QAction* action)
{
    const QString text = action->text();
    const QVariant marked = action->property(MarkedProperty);
    if (marked.isValid() && marked.toString() == text)
        return action->property(PlainProperty).toString();
    return text;
}

} // namespace

QChar KvMnemonicOf(const QString& caption)
{
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption.at(i) != QLatin1Char('&'))
            continue;
        const QChar next = caption.at(i + 1);
        if (next != QLatin1Char('&') && !next.isSpace())
            return next.toLower();
        ++i;
    }
    return QChar();
}

QString KvWithoutMnemonic(const QString& caption)
{
    QString plain;
    plain.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        const QChar c = caption.at(i);
        if (c == QLatin1Char('&') && i + 1 < caption.size()) {
            if (caption.at(i + 1) == QLatin1Char('&')) {
                plain += QLatin1String("&&");
                ++i;
            }
            continue;
        }
        plain += c;
    }
    return plain;
}

void KvAssignMnemonics(const QList<QList<QAction*>>& groups)
{
    // Every action with the groups it shows in, in the order first met.
    QList<QAction*> order;
    QHash<QAction*, QList<int>> groupsOf;
    QHash<QAction*, QString> plain;
    for (int g = 0; g < groups.size(); ++g) {
        for (QAction* action : groups[g]) {
            if (!action || action->isSeparator())
                continue;
            if (!groupsOf.contains(action)) {
                order.append(action);
                plain.insert(action, PlainCaption(action));
            }
            if (!groupsOf[action].contains(g))
                groupsOf[action].append(g);
        }
    }
    QList<QSet<QChar>> taken(groups.size());
    auto take = [&](QAction* action, QChar letter) {
        for (int g : groupsOf.value(action))
            taken[g].insert(letter);
    };
    auto free = [&](QAction* action, QChar letter) {
        for (int g : groupsOf.value(action))
            if (taken[g].contains(letter))
                return false;
        return true;
    };
    // Markers of the captions' own first, so that none of the chosen ones clashes with them.
    for (QAction* action : order) {
        const QChar own = KvMnemonicOf(plain.value(action));
        if (!own.isNull())
            take(action, own);
    }
    // Word starts for every caption before any caption falls back to other letters, so that a
    // late entry ("Exit") is not left without one by earlier entries' inner letters.
    QHash<QAction*, qsizetype> chosen;
    for (const bool wordStartsOnly : {true, false}) {
        for (QAction* action : order) {
            const QString caption = plain.value(action);
            if (chosen.contains(action) || caption.isEmpty() || !KvMnemonicOf(caption).isNull())
                continue;
            const QList<qsizetype> candidates = Candidates(caption, wordStartsOnly);
            for (qsizetype i : candidates) {
                const QChar letter = caption.at(i).toLower();
                if (free(action, letter)) {
                    take(action, letter);
                    chosen.insert(action, i);
                    break;
                }
            }
        }
    }
    // An entry left without a letter takes one from a single entry that holds it and can move
    // to another letter of its own.
    auto holders = [&](QAction* action, QChar letter) {
        QList<QAction*> found;
        for (auto it = chosen.cbegin(); it != chosen.cend(); ++it) {
            if (it.key() == action || plain.value(it.key()).at(it.value()).toLower() != letter)
                continue;
            for (int g : groupsOf.value(action))
                if (groupsOf.value(it.key()).contains(g)) {
                    found.append(it.key());
                    break;
                }
        }
        return found;
    };
    for (QAction* action : order) {
        const QString caption = plain.value(action);
        if (chosen.contains(action) || caption.isEmpty() || !KvMnemonicOf(caption).isNull())
            continue;
        for (qsizetype i : Candidates(caption, false)) {
            const QChar letter = caption.at(i).toLower();
            const QList<QAction*> in = holders(action, letter);
            if (in.size() != 1)
                continue;
            QAction* other = in.first();
            const QString otherCaption = plain.value(other);
            bool moved = false;
            for (qsizetype j : Candidates(otherCaption, false)) {
                const QChar otherLetter = otherCaption.at(j).toLower();
                if (otherLetter == letter || !free(other, otherLetter))
                    continue;
                // The held letter stays taken in the groups both share; the other's new one is
                // taken in all of its groups, and the freed letter in the groups only it had.
                for (int g : groupsOf.value(other))
                    taken[g].remove(letter);
                take(other, otherLetter);
                chosen.insert(other, j);
                moved = true;
                break;
            }
            if (moved && free(action, letter)) {
                take(action, letter);
                chosen.insert(action, i);
                break;
            }
            if (moved)
                break;
        }
    }
    for (QAction* action : order) {
        const QString caption = plain.value(action);
        const qsizetype at = chosen.value(action, -1);
        const QString shown = at < 0 ? caption : caption.left(at) + QLatin1Char('&') + caption.mid(at);
        action->setProperty(PlainProperty, caption);
        action->setProperty(MarkedProperty, shown);
        if (action->text() != shown)
            action->setText(shown);
    }
}
