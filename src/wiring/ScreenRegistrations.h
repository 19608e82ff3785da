#pragma once
// The screens the app opens by name (ScreenRegistry), each with what its opener hands it. The
// launch registers them before the first screen shows.

class ScreenRegistrations {
 public:
  // Registers every named screen; registering again replaces the makers with the same ones.
  static void registerAll();
  // Only the screens the base screens, the web hosts, the messages tab's add button and the
  // features open of one another, with no launch-time state behind them (part of registerAll).
  static void registerSharedScreens();
};
