#pragma once
// The create-team form shown over a group chat: the character, the team mode, an optional
// member count and a description. Its confirm button hands the choices to the delegate after the
// form's own check of the description's length.

#include <memory>
#include <string>

#include "base/Json.h"
#include "ui/View.h"

namespace ui {
class Button;
class Label;
class TextField;
}  // namespace ui

class ATeamChatCreateTeamView;

class ATeamChatCreateTeamDelegate {
 public:
  virtual ~ATeamChatCreateTeamDelegate() = default;
  // The character field was tapped.
  virtual void didSelectCharacterAction(ATeamChatCreateTeamView& form) = 0;
  // Confirmed: the character, the member-count choice and the mode choice (null when not
  // chosen) and the description.
  virtual void publishBtnAction(ATeamChatCreateTeamView& form, const base::Json& characterInfo,
                                const base::Json& personInfo, const base::Json& modelInfo,
                                const std::string& msgText) = 0;
};

class ATeamChatCreateTeamView : public ui::View {
 public:
  // A description of this many UTF-16 units or more is refused by the form itself.
  static constexpr size_t kLongestDescription = 30;
  static constexpr const char* kPlaceholder = "一起来组队吧";
  static constexpr const char* kTooLongText = "组队描述不能超过30个字";
  static constexpr double kToastSeconds = 1.1;

  explicit ATeamChatCreateTeamView(const ui::Rect& frame);
  ~ATeamChatCreateTeamView() override;

  void setDelegate(ATeamChatCreateTeamDelegate* delegate) { delegate_ = delegate; }  // not owned

  const base::Json& characterInfo() const { return characterInfo_; }
  void setCharacterInfo(const base::Json& character);
  // The choices offered for the mode and the member count (arrays of dictionaries with
  // "constId"/"mask" and "mask" and a "value" to show); a tap on a choice button takes the next.
  void setModelList(base::Json list) { modelList_ = std::move(list); }
  void setPersonList(base::Json list) { personList_ = std::move(list); }
  const base::Json& modelInfo() const { return modelInfo_; }
  void setModelInfo(base::Json mode);
  const base::Json& personInfo() const { return personInfo_; }
  void setPersonInfo(base::Json count);

  const std::shared_ptr<ui::Button>& characterButton() const { return characterButton_; }
  const std::shared_ptr<ui::Button>& modelButton() const { return modelButton_; }
  const std::shared_ptr<ui::Button>& personButton() const { return personButton_; }
  const std::shared_ptr<ui::TextField>& descriptionField() const { return descriptionField_; }
  const std::shared_ptr<ui::Button>& confirmButton() const { return confirmButton_; }
  // The form's own notice (empty when none shows).
  std::string toastText() const;

  void confirm();

 private:
  void showToast(const std::string& text);
  void nextChoice(const base::Json& list, base::Json& chosen, ui::Button& button);

  ATeamChatCreateTeamDelegate* delegate_ = nullptr;
  base::Json characterInfo_;
  base::Json modelInfo_;
  base::Json personInfo_;
  base::Json modelList_ = base::Json::array();
  base::Json personList_ = base::Json::array();
  std::shared_ptr<ui::Button> characterButton_;
  std::shared_ptr<ui::Button> modelButton_;
  std::shared_ptr<ui::Button> personButton_;
  std::shared_ptr<ui::TextField> descriptionField_;
  std::shared_ptr<ui::Button> confirmButton_;
  std::shared_ptr<ui::Label> toast_;
  uint64_t toasts_ = 0;
};
