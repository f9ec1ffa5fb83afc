/*
 * Holds one constant per sprite box, gives each an accessor and checks the installed files. Each
 * constant copies one record of the generated table and adds the address of its descriptor to a
 * shared list while the program starts. verify() sets the root folder the files are looked up
 * under, so it belongs before the first accessor call; an accessor then has the store open the
 * file, which is validated once more. The generated records, the folders and the accessor table
 * must stay in step by position.
 */
#include "product/editor/panel/AssetBoxes.h"

#include "assets/AssetBoxRegistry.h"
#include "framework/gui/sprites/BoxFiles.h"
#include "product/core/processor/Core.h"
#include "product/editor/panel/AssetBoxFolders.h"
#include "product/editor/panel/PanelAssetStore.h"

#include <string_view>

namespace
{
constexpr bool recordsFollowFolders()
{
    // Sizes are compared first, so the loop cannot index past the shorter table. The check matters
    // because the constants below pick their records by number, and a reordered table would hand a
    // knob another knob's pictures.
    if (std::size (vx::assets::assetBoxRecords) != assetBoxFolders.size())
        return false;

    for (size_t i = 0; i < assetBoxFolders.size(); ++i)
        if (std::string_view (vx::assets::assetBoxRecords[i].folder) != assetBoxFolders[i])
            return false;

    return true;
}

static_assert (recordsFollowFolders(), "the generated registry lists the boxes in registry order");

std::vector<const AssetBoxInfo*>& registry()
{
    // A function-local static is made at its first use, so the list is ready when the constants
    // below register during start-up.
    static std::vector<const AssetBoxInfo*> registered;
    return registered;
}

/** One registered box: its descriptor, added to the registry when the program starts. */
struct RegisteredBox
{
    explicit RegisteredBox (size_t index)
        : info { vx::assets::assetBoxRecords[index].path, vx::assets::assetBoxRecords[index].size,
                 vx::assets::assetBoxRecords[index].md5 }
    {
        // The list keeps this address, so a registered box must stay where it was built; the ones
        // here live at namespace scope.
        registry().push_back (&info);
    }

    const AssetBoxInfo info;
};

// Objects in one source file are initialised from top to bottom, so this order is also the order
// of getRegistered().
const RegisteredBox inputBox (0);
const RegisteredBox outputBox (1);
const RegisteredBox hpfBox (2);
const RegisteredBox lpfBox (3);
const RegisteredBox bassFreqBox (4);
const RegisteredBox bassGainBox (5);
const RegisteredBox midFreqBox (6);
const RegisteredBox midGainBox (7);
const RegisteredBox midShapeBox (8);
const RegisteredBox highFreqBox (9);
const RegisteredBox highGainBox (10);
const RegisteredBox scribbleBox (11);
const RegisteredBox backgroundBox (12);
const RegisteredBox ledBox (13);

/** The box's file when it passed the check, else no file: an empty box. */
juce::File fileToOpen (const RegisteredBox& box)
{
    const auto file = vx::box::getBoxFile (&box.info);
    const auto valid = vx::box::isBoxFileValid (box.info);
    return valid ? file : juce::File();
}

template <const RegisteredBox& registered>
vx::box::Box& boxOf()
{
    return PanelAssetStore::get().getBox (&registered, [] { return fileToOpen (registered); });
}
} // namespace

vx::box::Box& getInputAssetBox()
{
    return boxOf<inputBox>();
}

vx::box::Box& getOutputAssetBox()
{
    return boxOf<outputBox>();
}

vx::box::Box& getHpfAssetBox()
{
    return boxOf<hpfBox>();
}

vx::box::Box& getLpfAssetBox()
{
    return boxOf<lpfBox>();
}

vx::box::Box& getBassFreqAssetBox()
{
    return boxOf<bassFreqBox>();
}

vx::box::Box& getBassGainAssetBox()
{
    return boxOf<bassGainBox>();
}

vx::box::Box& getMidFreqAssetBox()
{
    return boxOf<midFreqBox>();
}

vx::box::Box& getMidGainAssetBox()
{
    return boxOf<midGainBox>();
}

vx::box::Box& getMidShapeAssetBox()
{
    return boxOf<midShapeBox>();
}

vx::box::Box& getHighFreqAssetBox()
{
    return boxOf<highFreqBox>();
}

vx::box::Box& getHighGainAssetBox()
{
    return boxOf<highGainBox>();
}

vx::box::Box& getScribbleAssetBox()
{
    return boxOf<scribbleBox>();
}

vx::box::Box& getBackgroundAssetBox()
{
    return boxOf<backgroundBox>();
}

vx::box::Box& getLedAssetBox()
{
    return boxOf<ledBox>();
}

vx::box::Box& getAssetBox (const juce::String& folder)
{
    using Accessor = vx::box::Box& (*) ();
    // Entry i here must serve folder i, while the assertion below compares only the counts:
    // "mid_gain" is entry 7 of the folders, so entry 7 here has to be getMidGainAssetBox, which
    // opens midGainBox (7).
    static const Accessor accessors[] = { getInputAssetBox,      getOutputAssetBox,   getHpfAssetBox,
                                          getLpfAssetBox,        getBassFreqAssetBox, getBassGainAssetBox,
                                          getMidFreqAssetBox,    getMidGainAssetBox,  getMidShapeAssetBox,
                                          getHighFreqAssetBox,   getHighGainAssetBox, getScribbleAssetBox,
                                          getBackgroundAssetBox, getLedAssetBox };
    static_assert (std::size (accessors) == assetBoxFolders.size());

    for (size_t i = 0; i < assetBoxFolders.size(); ++i)
        if (folder == assetBoxFolders[i])
            return accessors[i]();

    return PanelAssetStore::get().getBox (nullptr, [] { return juce::File(); });
}

namespace AssetBoxes
{
const std::vector<const AssetBoxInfo*>& getRegistered()
{
    return registry();
}

const std::vector<const AssetBoxInfo*>& getInCheckOrder()
{
    // verify() walks this list alone, so a new box has to be added here as well as to the
    // constants.
    static const std::vector<const AssetBoxInfo*> order { &scribbleBox.info, &backgroundBox.info, &bassFreqBox.info,
                                                          &bassGainBox.info, &highFreqBox.info,   &highGainBox.info,
                                                          &hpfBox.info,      &inputBox.info,      &ledBox.info,
                                                          &lpfBox.info,      &midFreqBox.info,    &midGainBox.info,
                                                          &midShapeBox.info, &outputBox.info };
    return order;
}

bool verify (const juce::File& systemFolder)
{
    vx::box::setRootFolder (systemFolder.getChildFile ("assets_box"));

    for (const auto* info : getInCheckOrder())
        if (! vx::box::isBoxFileValid (*info))
            return false;

    return true;
}

juce::String getErrorText()
{
    return Core::graphicResourcesError;
}
} // namespace AssetBoxes
