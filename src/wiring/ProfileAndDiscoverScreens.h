#pragma once
// The screens of other parts of the app that the personal tab, a user's page and the discover
// screens open by name: a friend circle, the settings pages, a character's pages, a group's, the
// certification and invitation pages, the ranking of public accounts, a chat.

class ProfileAndDiscoverScreens {
 public:
  static void registerAll();
};
