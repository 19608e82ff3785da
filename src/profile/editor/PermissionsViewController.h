#pragma once
// The moderator's ban screen: the number of days, which of the user's content to delete and a
// reason, sent as request "600". The server decides who may ban and what goes.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "ui/TextView.h"
#include "channels/base/BaseChannelContentController.h"

namespace ui {
class Button;
}
class UIPlaceHolderTextView;

class PermissionsViewController : public BaseChannelContentController, public ui::TextViewDelegate {
 public:
  static constexpr size_t kChoices = 4;
  static constexpr const char* kTitles[kChoices] = {"是否删除动态？", "是否删除动态评论？",
                                                    "是否删除频道内容？", "是否删除频道评论？"};
  static constexpr const char* kParamKeys[kChoices] = {"deleteDynamicMsg", "deleteDynamicComment",
                                                       "deleteChannelContent", "deleteChannelComment"};

  ~PermissionsViewController() override;

  const std::string& Fuserid() const { return Fuserid_; }
  void setFuserid(const std::string& userId) { Fuserid_ = userId; }

  void viewDidLoad() override;
  // Toggles the choice of the box (0 to 3).
  void checkBoxClick(size_t index);
  void confirmClick();
  // The request's parameters as the screen stands.
  base::Json banParams() const;

  bool shouldChangeTextInRange(ui::TextView& textView, ui::TextRange range,
                               const std::string& replacement) override;

  const std::shared_ptr<UIPlaceHolderTextView>& dayTextview() const { return dayTextview_; }
  const std::shared_ptr<UIPlaceHolderTextView>& ContentTextview() const { return ContentTextview_; }
  const std::array<std::string, kChoices>& BoolArray() const { return BoolArray_; }
  const std::array<std::shared_ptr<ui::Button>, kChoices>& checkBoxes() const { return checkBoxes_; }
  const std::shared_ptr<ui::Button>& confirmButton() const { return confirmButton_; }

 private:
  std::string Fuserid_;
  std::shared_ptr<UIPlaceHolderTextView> dayTextview_;
  std::shared_ptr<UIPlaceHolderTextView> ContentTextview_;
  std::array<std::string, kChoices> BoolArray_ = {"0", "0", "0", "0"};
  std::array<std::shared_ptr<ui::Button>, kChoices> checkBoxes_;
  std::shared_ptr<ui::Button> confirmButton_;
};
