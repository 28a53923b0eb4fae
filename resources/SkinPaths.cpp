/*
 * Pairs each skin image's file name with the toolkit field that holds its full path, and fills
 * those fields in one pass over the table. Member pointers let one loop set differently named
 * fields, and other code reads the paths from the shared toolkit state.
 */
#include "resources/SkinPaths.h"

// A new image needs a row here, a higher skinFileCount and an entry in the rescale order of
// ResourceSetup.cpp. With too few rows the rest would be zero-filled, leaving null names for
// buildSkinPaths.
const SkinFile skinFiles[skinFileCount] = {
    {TEXT("bg_common_titlebar.png"), &ToolkitState::titleBarPath},
    {TEXT("bg_common_divider_section.png"), &ToolkitState::dividerSectionPath},
    {TEXT("btn_common_msgbox_large.png"), &ToolkitState::largeButtonPath},
    {TEXT("btn_common_msgbox_small.png"), &ToolkitState::smallButtonPath},
    {TEXT("btn_common_normal.png"), &ToolkitState::buttonPath},
    {TEXT("btn_common_switch.png"), &ToolkitState::switchPath},
    {TEXT("btn_common_checkbox.png"), &ToolkitState::checkboxPath},
    {TEXT("btn_common_input.png"), &ToolkitState::inputPath},
    {TEXT("btn_common_listitem.png"), &ToolkitState::listItemPath},
    {TEXT("pivot_leftarrow.png"), &ToolkitState::pivotLeftArrowPath},
    {TEXT("pivot_rightarrow.png"), &ToolkitState::pivotRightArrowPath},
    {TEXT("btn_common_combo_down.png"), &ToolkitState::comboDownPath},
    {TEXT("btn_common_listitem_bottom.png"), &ToolkitState::listItemBottomPath},
    {TEXT("btn_common_listitem_middle.png"), &ToolkitState::listItemMiddlePath},
    {TEXT("bg_common_dotline.png"), &ToolkitState::dotLinePath},
    {TEXT("bg_common_msgbox.png"), &ToolkitState::msgBoxBackgroundPath},
    {TEXT("background.png"), &ToolkitState::backgroundPath},
    {TEXT("btn_switch_thirdState.png"), &ToolkitState::switchThirdPath},
    {TEXT("btn_checkbox_thirdState.png"), &ToolkitState::checkboxThirdPath},
    {TEXT("btn_common_slider.png"), &ToolkitState::sliderTrackPath},
    {TEXT("sliderBtn.png"), &ToolkitState::sliderKnobPath},
};

void buildSkinPaths(WideString directory) {
    for (const SkinFile& file : skinFiles) {
        // Assigning frees any earlier string, so pointers to it do not survive a second call.
        toolkit.*file.path = std::make_unique<WideString>(directory + file.fileName);
    }
}
