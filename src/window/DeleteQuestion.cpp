/*
 * Maps each delete query from the page designer to a message or a yes/no question shown over the
 * designer.
 */
#include "window/DeleteQuestion.h"

#include "widgetbase/MessageDialog.h"

bool KvAnswerDeleteQuery(TKvXPageDesigner* designer, TKvDeleteQuery query)
{
    switch (query) {
    case TKvDeleteQuery::NothingSelected:
        KvShowInformation(designer, KvWord("MsgNoObjectSelected", "No object selected!"));
        return false;
    case TKvDeleteQuery::FirstLocked:
        KvShowInformation(designer, KvWord("MsgCannotDeleteLocked", "You cannot delete locked object!"));
        return false;
    case TKvDeleteQuery::Confirm:
        return KvAskYesNo(designer,
                          KvWord("MsgConfirmDeleteSelectedObject", "Are you sure you want to delete selected object?"));
    }
    // Reached only for a value outside the three cases, which counts as a refusal.
    return false;
}
