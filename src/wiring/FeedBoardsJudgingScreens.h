#pragma once
// The screens the friend circle, the boards and the teammate judging open in other folders, made
// by name (ScreenRegistry), each from the settings its opener hands it.

class FeedBoardsJudgingScreens {
 public:
  // Registers the makers; registering again replaces them with the same ones.
  static void registerAll();
};
