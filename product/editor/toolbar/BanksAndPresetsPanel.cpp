/*
 * Stacks a hidden dialog parent and the preset browser over a black background, giving both the
 * same inset area.
 */
#include "product/editor/toolbar/BanksAndPresetsPanel.h"

#include "product/editor/looks/KestAlertWindowLookAndFeel.h"

BanksAndPresetsPanel::BanksAndPresetsPanel (vx::PluginCore& core)
    : presetManagerComponent (core)
{
    setOpaque (true);
    dialogParent.setLookAndFeel (&KestAlertWindowLookAndFeel::getInstance());
    addChildComponent (dialogParent);
    presetManagerComponent.setDialogParentComponent (&dialogParent);
    addAndMakeVisible (presetManagerComponent);
    // Setting the size last runs resized() once both children are attached.
    setSize (500, 400);
}

void BanksAndPresetsPanel::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
}

void BanksAndPresetsPanel::resized()
{
    // At 500 × 400 the browser gets 498 × 398, leaving the black fill visible as the border.
    presetManagerComponent.setBounds (getLocalBounds().reduced (1));
    dialogParent.setBounds (presetManagerComponent.getBounds());
}
