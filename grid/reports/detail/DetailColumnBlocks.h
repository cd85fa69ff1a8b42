// How many column blocks a detail table shows side by side in its frame.
#pragma once

struct DetailFrameFacts {
    bool hasFrame = false;
    // A split-page frame, or a frame that holds several panes.
    bool splitOrMultiPane = false;
    // The page template id of the frame (29856 the multi-chart page, -1 the
    // default quote page).
    int templateId = 0;
    // Panes of a split page's layout (0 when unknown).
    int paneCount = 0;
    // Any of the display-option bits 0x84 is set.
    bool optionBits = false;
};

// The preset in an ordinary page frame; in a split or multi-pane frame the
// preset only for the multi-chart page, the default quote page or a layout
// of 1 to 20 panes, or when the option bits ask for it; else one block.
inline int DetailColumnBlocks(int preset, const DetailFrameFacts& facts) {
    if (preset <= 1 || !facts.hasFrame) return 1;
    if (!facts.splitOrMultiPane) return preset;
    if (facts.templateId == 29856 || facts.templateId == -1 || (facts.paneCount >= 1 && facts.paneCount <= 20))
        return preset;
    return facts.optionBits ? preset : 1;
}
