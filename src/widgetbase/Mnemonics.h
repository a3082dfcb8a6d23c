#pragma once
// Keyboard mnemonics for menu captions. The word lists carry captions without them (their "&&" is
// a literal "&"), so they are chosen when captions are set: each action in a group of entries
// shown together (a menu, the menu bar) gets a letter no other entry of any of its groups has.
#include <QChar>
#include <QList>
#include <QString>

class QAction;

// The letter a caption marks with a single "&" (lower case), or a null character.
QChar KvMnemonicOf(const QString& caption);
// The caption without its mnemonic marker; "&&" stays as it is.
QString KvWithoutMnemonic(const QString& caption);

// Gives every action of Groups that carries no "&" of its own a mnemonic: the first letter of a
// word not yet taken in any group the action is in, else any such letter of its caption, else
// none. Captions with a marker of their own keep it. The marker this adds is recognised and
// chosen afresh on the next call, so calling again after captions change (a language switch, an
// Undo caption naming its step) assigns from the new captions. Separators and empty captions
// are passed over.
void KvAssignMnemonics(const QList<QList<QAction*>>& groups);
