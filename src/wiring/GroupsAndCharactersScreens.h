#pragma once
// The screens of other features that the group pages and the character pages open by name: a
// conversation, the report form, the notice assistant, a guild's members, who plays in a group and
// the post composer.

class GroupsAndCharactersScreens {
 public:
  // Registers them; registering again replaces the makers with the same ones.
  static void registerAll();
};
