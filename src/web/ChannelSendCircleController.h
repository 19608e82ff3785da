#pragma once
// The composer that publishes a post to the user's own friend circle carrying a link to a shared
// item (an article, a character page, a web page): the item shows as a row (its picture and text)
// under a text area for a comment of at most 225 counted characters; publishing sends "184".

#include <memory>
#include <string>

#include "app/screen/BaseViewController.h"
#include "base/Json.h"
#include "base/NotificationCenter.h"
#include "ui/TextView.h"

namespace ui {
class Button;
class TapGestureRecognizer;
class Control;
class ImageView;
class Label;
}  // namespace ui

// Told about posts that a screen added to or removed from the user's circle (both optional).
class TableViewDatasourceDidChange {
 public:
  virtual ~TableViewDatasourceDidChange() = default;
  virtual void dynamicListAddOneDynamic(const base::Json& dynamic) {}
  virtual void dynamicListDeleteOneDynamic(const base::Json& dynamic) {}
};

class ChannelSendCircleController : public BaseViewController, public ui::TextViewDelegate {
 public:
  static constexpr const char* kTitle = "分享";
  static constexpr int64_t kMaxZiShu = 225;
  static constexpr const char* kPlaceholder = "说说你的想法……";
  static constexpr const char* kTooLong = "最多不能超过225个字";
  static constexpr const char* kLeaveQuestion = "您是否放弃当前编辑？";
  static constexpr int64_t kLeaveAlertTag = 67;

  ChannelSendCircleController() = default;
  ~ChannelSendCircleController() override;

  void setIChannelContent(std::string value) { iChannelContent = std::move(value); }
  void setIChannelImg(std::string value) { iChannelImg = std::move(value); }
  void setIChannelUrlLink(std::string value) { iChannelUrlLink = std::move(value); }
  void setITitle(std::string value) { iTitle = std::move(value); }
  void setIChannelId(std::string value) { iChannelId = std::move(value); }
  void setDefaultContent(std::string value) { defaultContent = std::move(value); }
  // Not owned.
  void setDelegate(std::weak_ptr<TableViewDatasourceDidChange> value) { delegate_ = std::move(value); }

  std::string iChannelContent;
  std::string iChannelImg;
  std::string iChannelUrlLink;
  std::string iTitle;
  std::string iChannelId;
  std::string defaultContent;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void backButtonClick(ui::Control* sender) override;
  void clickedButtonAtIndex(ui::AlertView& alert, int64_t buttonIndex) override;

  void saveMyNews(ui::Control* sender);
  void HelpAction(ui::Control* sender);
  void clickSpanView(ui::Control* sender);
  // The placeholder shows while the text is empty.
  void textChanged();
  // A touch at a point of the screen's view: outside the text area it ends editing.
  void touchesBegan(const ui::Point& location);

  // ---- ui::TextViewDelegate ----
  bool shouldChangeTextInRange(ui::TextView& textView, ui::TextRange range, const std::string& replacement) override;

  const std::shared_ptr<ui::TextView>& dynamicTV() const { return dynamicTV_; }
  const std::shared_ptr<ui::Label>& placeholderL() const { return placeholderL_; }
  const std::shared_ptr<ui::Button>& addButton() const { return addButton_; }
  const std::shared_ptr<ui::Control>& iChannelSpanControl() const { return iChannelSpanControl_; }
  const std::shared_ptr<ui::Label>& spanLabel() const { return spanLabel_; }
  bool isOnClick() const { return isOnClick_; }

 private:
  std::weak_ptr<ChannelSendCircleController> weakComposer();

  std::weak_ptr<TableViewDatasourceDidChange> delegate_;
  bool isOnClick_ = false;
  std::shared_ptr<ui::TextView> dynamicTV_;
  std::shared_ptr<ui::Label> placeholderL_;
  std::shared_ptr<ui::Control> iChannelSpanControl_;
  std::shared_ptr<ui::ImageView> spanImage_;
  std::shared_ptr<ui::Label> spanLabel_;
  std::shared_ptr<ui::Button> topBtn_;
  std::shared_ptr<ui::Button> addButton_;
  std::shared_ptr<ui::TapGestureRecognizer> outsideTap_;
  base::NotificationCenter::Token textToken_ = 0;
};
