#include "window/DeleteQuestion.h"

#include "widgetbase/MessageDialog.h"

bool KvAnswerDeleteQuery(QWidget* parent, TKvDeleteQuery query)
{
    switch (query) {
    case TKvDeleteQuery::NothingSelected:
        KvShowInformation(parent, KvWord("MsgNoObjectSelected", "No object selected!"));
        return false;
    case TKvDeleteQuery::FirstLocked:
        KvShowInformation(parent, KvWord("MsgCannotDeleteLocked", "You cannot delete locked object!"));
        return false;
    case TKvDeleteQuery::Confirm:
        return KvAskYesNo(parent,
                          KvWord("MsgConfirmDeleteSelectedObject", "Are you sure you want to delete selected object?"));
    }
    return false;
}
