#pragma once
// Registers the screens of the channel types 1 to 9 with the channel screen factory. The program
// calls it once at start, before any channel opens.

class ChannelScreenMakers {
 public:
  static void registerAll();
};
