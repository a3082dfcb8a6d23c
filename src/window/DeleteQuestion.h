#pragma once
// What the window says when the page designer is about to delete its selection, or cannot.
#include "designer/PageDesigner.h"

class QWidget;

// Tells the user why nothing is deleted, or asks whether to delete; true only when the user agrees
// to a Confirm query.
bool KvAnswerDeleteQuery(QWidget* parent, TKvDeleteQuery query);
