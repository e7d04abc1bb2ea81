// Where the status window's controls lie in a screenshot's pixels, for the end-to-end runs of
// both builds: the window at its first-use place, ImGui (50, 50), on the 1920x1080 desktop at
// scale 1; 16 px text, 26 px frames, 10 px item spacing.
#pragma once

#include "WindowRun.h"

namespace window_test {

// The list pane.
inline constexpr Spot kGeneralEntry{100, 74};
inline constexpr Spot kInterceptEntry{100, 111};
inline constexpr Spot kIntruderEntry{100, 153};

// The General page, with models installed and no additional folder.
inline constexpr Spot kFolderField{528, 366};
inline constexpr Spot kBrowseButton{892, 366};
inline constexpr Spot kClearButton{956, 366};
inline constexpr Spot kRescanButton{284, 500};
inline constexpr Spot kXCslUpdaterLink{294, 433};
inline constexpr Spot kXFastManagerLink{296, 459};

}  // namespace window_test
