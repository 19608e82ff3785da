// The chat screen's input: closing the keyboard and panels, and the members mentioned in it.

#include <algorithm>

#include "app/GameCommon.h"
#include "base/Text.h"
#include "chat/screen/KKChatController.h"
#include "ui/GrowingTextView.h"

void KKChatController::hideKeyEmView() {
  if (textView) textView->resignFirstResponder();
  kkchatInputType = 0;
}

// ---- Mentions ----

void KKChatController::didSelectUser(ui::ViewController&, const base::Json& userInfo) {
  addAiterUserToEdit(getGroupNickName(userInfo));
  addAiterUser(userInfo);
}

void KKChatController::addAiterUserToEdit(const std::string& text) {
  if (!textView) return;
  const std::string current = textView->text();
  const size_t location = std::min(textView->selectedRange().location, base::utf16Length(current));
  textView->setText(base::utf16SubstringTo(current, location) + text + " " +
                    base::utf16SubstringFrom(current, location));
  textView->becomeFirstResponder();
}

void KKChatController::addAiterUser(const base::Json& member) {
  const std::string uid = GameCommon::fieldText(member, "userid");
  for (const auto& picked : aiteArray) {
    if (GameCommon::fieldText(picked, "userid") == uid) return;
  }
  aiteArray.push_back(member);
}
