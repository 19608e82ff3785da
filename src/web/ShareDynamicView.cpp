#include "web/ShareDynamicView.h"

#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/Layer.h"

ShareDynamicView::ShareDynamicView(const ui::Rect& frame) : ui::View(frame) {
  setBackgroundColor(ui::Color::black().withAlpha(0.5));
  const double width = frame.width() - 40;
  auto panel = std::make_shared<ui::View>(ui::Rect::make(20, frame.height() / 2 - 90, width, 180));
  panel->setBackgroundColor(ui::Color::whiteColor());
  panel->layer()->setCornerRadius(6);
  addSubview(panel);

  name_ = std::make_shared<ui::Label>(ui::Rect::make(15, 12, width - 30, 22));
  name_->setFont(ui::Font::boldSystemFont(15));
  name_->setTextColor(ui::Color::white(0.2));
  panel->addSubview(name_);
  text_ = std::make_shared<ui::Label>(ui::Rect::make(15, 44, width - 30, 70));
  text_->setNumberOfLines(0);
  text_->setFont(ui::Font::systemFont(14));
  text_->setTextColor(ui::Color::white(0.4));
  panel->addSubview(text_);

  auto button = [&](const char* title, double x) {
    auto made = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect::make(x, 130, width / 2 - 20, 36));
    made->setTitle(std::string(title), ui::ControlState::Normal);
    made->setTitleColor(ui::Color::whiteColor(), ui::ControlState::Normal);
    made->setBackgroundColor(ui::Color::rgb255(94, 134, 166));
    made->layer()->setCornerRadius(4);
    panel->addSubview(made);
    return made;
  };
  cancel_ = button(kCancelTitle, 15);
  send_ = button(kSendTitle, width / 2 + 5);
  cancel_->addTarget([this](ui::Control&) { removeFromSuperview(); }, ui::ControlEvents::TouchUpInside);
  send_->addTarget(
      [this](ui::Control&) {
        auto keep = shared_from_this();
        if (delegate_) delegate_->shareToFriend(*this);
        removeFromSuperview();
      },
      ui::ControlEvents::TouchUpInside);
}

void ShareDynamicView::setTextToView(const std::string& text, const std::optional<std::string>& msgContext,
                                     const std::string& shareToUserNickName, const std::string& shareImage) {
  text_->setText(msgContext ? text + "\n" + *msgContext : text);
  name_->setText("发送给：" + shareToUserNickName);
  image_ = shareImage;
}
