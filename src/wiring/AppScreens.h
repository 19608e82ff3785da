#pragma once
// The screens of the base room that the services below them open by name: the introduction a
// session's expiry returns to.

class AppScreens {
 public:
  static void registerAll();
};
