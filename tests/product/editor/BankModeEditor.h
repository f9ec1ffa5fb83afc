#pragma once

#include "product/editor/panel/AssetBoxes.h"
#include "product/editor/panel/KestEditor.h"

namespace kest::test
{
/** A family editor in bank mode, with the product's presets button and, when asked, undo and redo on the right. */
class BankModeEditor : public KestEditor
{
public:
    BankModeEditor (KestCore& owner, bool undoRedoOnRight)
        : KestEditor (&owner, optionsFor (undoRedoOnRight))
    {
    }

    vx::box::Box& getScribbleBox() override { return getScribbleAssetBox(); }

private:
    static Options optionsFor (bool undoRedoOnRight)
    {
        Options options;
        options.presetsMenuWidth = 260;
        options.bankMode = true;
        options.undoRedoOnRight = undoRedoOnRight;
        return options;
    }
};
} // namespace kest::test
