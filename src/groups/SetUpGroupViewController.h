#pragma once
// The form on which a user applies to join a group: his current character, a reason proposed
// from it, and the application sent to the group's owner and administrators.

#include <memory>
#include <string>

#include "app/screen/BaseViewController.h"
#include "ui/TextView.h"

namespace ui {
class Label;
class TextField;
}  // namespace ui

class SetUpGroupViewController : public BaseViewController, public ui::TextViewDelegate {
 public:
  static constexpr const char* kPlaceholder = "选择角色自动生成申请理由";
  // The longest reason: 30 Chinese characters or 60 ASCII ones.
  static constexpr int64_t kMaxReasonLength = 30;

  ~SetUpGroupViewController() override;

  const std::string& groupid() const { return groupid_; }
  void setGroupid(std::string groupid) { groupid_ = std::move(groupid); }

  void viewDidLoad() override;
  // Fills the character field and the reason from the current character (the argument is not
  // read).
  void selectServerNameOK(const base::Json& ignored);
  void updateInfo(ui::Control* sender);
  void getInfoToNetWithparamDict(const base::Json& params, const std::string& method);
  void result(ui::Control* sender);
  void viewTapped(ui::GestureRecognizer& sender);
  bool shouldChangeTextInRange(ui::TextView& textView, ui::TextRange range,
                               const std::string& replacement) override;

  const std::shared_ptr<ui::TextField>& m_searchTf() const { return m_searchTf_; }
  const std::shared_ptr<ui::TextView>& m_textView() const { return m_textView_; }
  const std::shared_ptr<ui::Label>& placeholderL() const { return placeholderL_; }

 private:
  std::string groupid_;
  std::shared_ptr<ui::TextField> m_searchTf_;
  std::shared_ptr<ui::TextView> m_textView_;
  std::shared_ptr<ui::Label> placeholderL_;
};
