#pragma once
// The screens the chat screen, the messages tab, the settings and the sign-in open in other parts
// of the app, made by name with what their openers hand them.

class ChatScreens {
 public:
  static void registerAll();
};
