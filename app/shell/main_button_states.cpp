/*
 * Turns window visibility and the selected-frame count into button states. Hidden leaves
 * everything off and unapplied; visible enables folder loading and help, saving and sizing from
 * one frame up, and information for exactly one frame.
 */
#include "main_button_states.h"

namespace shell {

MainButtonUpdate ComputeMainButtonStates(bool windowVisible, int selectedFrames)
{
    MainButtonUpdate update;
    if (!windowVisible)
        return update;
    update.apply = true;
    update.states.loadFolder = true;
    update.states.help = true;
    update.states.save = selectedFrames >= 1;
    update.states.imageInfo = selectedFrames == 1;
    update.states.imageSize = selectedFrames >= 1;
    return update;
}

} // namespace shell
