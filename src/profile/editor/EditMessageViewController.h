#pragma once
// The editor of one text field of the own profile: the nickname (type 1, at most 6 wide
// characters) or the signature (type 3, at most 140). It saves the text on the server, stores
// the answered record, tells its opener and closes.

#include <cstdint>
#include <memory>
#include <string>

#include "app/screen/BaseViewController.h"
#include "ui/TextView.h"

namespace ui {
class Label;
}

class editMessageDelegate {
 public:
  virtual ~editMessageDelegate() = default;
  // After a successful save: the editor's type and the text as typed.
  virtual void changeMessageWithType(int64_t type, const std::string& text) {}
};

class EditMessageViewController : public BaseViewController, public ui::TextViewDelegate {
 public:
  ~EditMessageViewController() override;

  void viewDidLoad() override;

  int64_t editType() const { return editType_; }
  void setEditType(int64_t type) { editType_ = type; }
  const std::string& placeHold() const { return placeHold_; }
  void setPlaceHold(const std::string& text) { placeHold_ = text; }
  // Not retained.
  void setDelegate(editMessageDelegate* delegate) { delegate_ = delegate; }

  // The save button.
  void saveChanged();
  // "还可以输入N字" in grey, or "已超过N字" in red.
  void refreshZiLabelText();

  bool shouldChangeTextInRange(ui::TextView& textView, ui::TextRange range, const std::string& replacement) override;
  void textViewDidChange(ui::TextView& textView) override;

  const std::shared_ptr<ui::TextView>& m_contentTextView() const { return m_contentTextView_; }
  const std::shared_ptr<ui::Label>& m_ziNumLabel() const { return m_ziNumLabel_; }
  int64_t m_maxZiShu() const { return m_maxZiShu_; }

 private:
  // The key the field travels under in "104".
  std::string fieldKey() const;
  std::weak_ptr<EditMessageViewController> weakSelf();

  int64_t editType_ = 1;
  std::string placeHold_;
  editMessageDelegate* delegate_ = nullptr;
  std::shared_ptr<ui::TextView> m_contentTextView_;
  std::shared_ptr<ui::Label> m_ziNumLabel_;
  int64_t m_maxZiShu_ = 6;
};
