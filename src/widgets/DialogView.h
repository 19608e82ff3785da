#pragma once
// A two-button confirmation panel: the title "提示", a message that sets the panel's height, and
// the buttons "返回修改" and "下一步". The owner hides or removes it; the buttons only report.

#include <memory>
#include <string>

#include "ui/View.h"

namespace ui {
class AttributedString;
class Button;
class Label;
}  // namespace ui

class DialogView;

class DialogViewDelegate {
 public:
  virtual ~DialogViewDelegate() = default;
  virtual void cancelOnclick(DialogView& dialog) {}
  virtual void okOnclick(DialogView& dialog) {}
};

class DialogView : public ui::View {
 public:
  // The bottom bar's height; the panel ends 15 below the message plus this bar.
  static constexpr double kBottomBarHeight = 41;
  static constexpr double kMessageBottomMargin = 15;

  explicit DialogView(const ui::Rect& frame);
  ~DialogView() override;

  const std::shared_ptr<ui::Label>& titleView() const { return titleView_; }
  const std::shared_ptr<ui::Label>& msgView() const { return msgView_; }
  const std::shared_ptr<ui::View>& bottomView() const { return bottomView_; }
  const std::shared_ptr<ui::View>& lineView() const { return lineView_; }
  const std::shared_ptr<ui::Button>& cancelBtn() const { return cancelBtn_; }
  const std::shared_ptr<ui::Button>& okBtn() const { return okBtn_; }
  // Not retained.
  DialogViewDelegate* delegate() const { return delegate_; }
  void setDelegate(DialogViewDelegate* delegate) { delegate_ = delegate; }

  // Put the message into msgView, then fit the panel to it.
  void setMsgText(const std::string& text);
  void setAttriMsgText(const ui::AttributedString& text);
  // The message label takes the height its text needs; the panel grows to it plus 56 below the
  // label's top and the bottom bar moves to the panel's foot.
  void referFrame();

  void cancelBtnAction(ui::Button& button);
  void okBtnAction(ui::Button& button);

 protected:
  // The height the message needs within the width; measured in the label's font.
  virtual double messageHeightForWidth(double width) const;

 private:
  std::shared_ptr<ui::Label> titleView_;
  std::shared_ptr<ui::Label> msgView_;
  std::shared_ptr<ui::View> bottomView_;
  std::shared_ptr<ui::View> lineView_;
  std::shared_ptr<ui::Button> cancelBtn_;
  std::shared_ptr<ui::Button> okBtn_;
  DialogViewDelegate* delegate_ = nullptr;
};
