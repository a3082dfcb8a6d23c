#pragma once
// What the window says when the page designer is about to delete its selection, or cannot.
#include "designer/PageDesigner.h"

// Tells the user why nothing is deleted, or asks whether to delete, over the designer; true only
// when the user agrees to a Confirm query. A designer's OnDeleteQuery.
bool KvAnswerDeleteQuery(TKvXPageDesigner* designer, TKvDeleteQuery query);
