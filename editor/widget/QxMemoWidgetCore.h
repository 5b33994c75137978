#pragma once

#include "editor/core/QxMemoCore.h"

namespace qx {

class TQxCustomMemo;

// The control a widget shows and drives (TQxCustomMemo::Core()): the core,
// with the widget's own reactions to its changes added to the core's: a
// line whose edit changes the colouring below it repaints the whole text
// area, a shown caret follows every caret move, and a new tag mode or a
// reload repaints.
class TQxMemoWidgetCore : public TQxMemoCore
{
public:
    explicit TQxMemoWidgetCore(TQxCustomMemo &widget) : FWidget(widget) {}

    void SetTagMode(bool value) override;
    void RepaintLine(int line) override;
    void RedrawLine(int line) override;
    void DoStatusChange() override;

protected:
    void RebuildAfterReload() override;

private:
    TQxCustomMemo &FWidget;
};

} // namespace qx
