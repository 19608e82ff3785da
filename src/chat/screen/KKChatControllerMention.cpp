// Mentions typed in a group chat: an "@" typed at the end of the input opens the member picker,
// whose pick is written into the text and remembered for the next send.

#include <algorithm>

#include "app/GameCommon.h"
#include "base/NotificationCenter.h"
#include "base/Text.h"
#include "chat/screen/CustomInputView.h"
#include "chat/screen/GroupAtSelectUserController.h"
#include "chat/screen/KKChatController.h"

#include "ui/NavigationController.h"
#include "ui/TextView.h"

void KKChatController::observeTypedText() {
  if (!textView) return;
  std::weak_ptr<KKChatController> weak = weakChat();
  base::NotificationCenter::defaultCenter().addObserver(
      this, ui::TextView::kTextDidChangeNotification, textView->internalTextView().get(),
      [weak](const base::Notification& note) {
        if (auto self = weak.lock()) self->textFieldDidChange(note);
      });
}

void KKChatController::textFieldDidChange(const base::Notification& note) {
  if (type == "normal" || isTeam) return;
  const auto* field = static_cast<const ui::TextView*>(note.object);
  if (!field) return;
  const std::string& text = field->text();
  if (text.empty()) return;
  const size_t units = base::utf16Length(text);
  const std::string last = base::utf16SubstringFrom(text, units - 1);
  if (base::trimWhitespace(last).empty()) return;
  if (last == "@" && !isDeleteText) aiDetailAction();
}

void KKChatController::aiDetailAction() {
  auto* navigation = navigationController();
  if (!navigation) return;
  if (dynamic_cast<GroupAtSelectUserController*>(navigation->topViewController())) return;
  auto picker = std::make_shared<GroupAtSelectUserController>();
  picker->setDelegate(std::static_pointer_cast<GroupAtSelectUserControllerDelegate>(weakChat().lock()));
  picker->groupid = chatWithUser;
  picker->grouptype = groupUsershipType;
  backFromMemberPicker_ = true;
  navigation->pushViewController(picker, true);
}

void KKChatController::didSelectUser(ui::ViewController&, const base::Json& userInfo) {
  addAiterUserToEdit(getGroupNickName(userInfo));
  addAiterUser(userInfo);
}

void KKChatController::addAiterUserToEdit(const std::string& text) {
  if (!textView) return;
  // In voice mode the text field is hidden: the mention brings it back, as the voice bar's
  // keyboard key does, so that the mention and what is typed after it are seen.
  if (custview && !custview->isHidden()) didClickAudioWithView(*custview);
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
