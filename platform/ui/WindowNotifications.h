#pragma once
// What a window posts on the default notification centre, with itself as the object: when
// makeVisible shows a hidden window and when resignVisible hides a shown one (a full-screen
// player's window, for one).

namespace ui {

inline constexpr const char* kWindowDidBecomeVisibleNotification = "UIWindowDidBecomeVisibleNotification";
inline constexpr const char* kWindowDidBecomeHiddenNotification = "UIWindowDidBecomeHiddenNotification";

}  // namespace ui
