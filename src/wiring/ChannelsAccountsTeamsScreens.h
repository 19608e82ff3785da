#pragma once
// The screens the channels, the public accounts and the teams open in other rooms (and those
// rooms open in them), registered by name with ScreenRegistry.

class ChannelsAccountsTeamsScreens {
 public:
  // Registers every maker; registering again replaces them with the same ones.
  static void registerAll();
};
