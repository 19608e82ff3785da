#include "app/screen/TeachMeViewController.h"

#include <string>

#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"

namespace {

std::shared_ptr<ui::Label> stepLabel(double top, double height, const std::string& text) {
  auto label = std::make_shared<ui::Label>(ui::Rect::make(10, top, 300, height));
  label->setTextColor(ui::Color::gray());
  label->setText(text);
  return label;
}

std::shared_ptr<ui::ImageView> screenshot(double top, const std::string& name) {
  auto picture = std::make_shared<ui::ImageView>(ui::Rect::make(66, top, 188.5, 94));
  picture->setImage(ui::Image::named(name));
  return picture;
}

}  // namespace

void TeachMeViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setTopViewWithTitle("开启通讯录", true);

  scrollV_ = std::make_shared<ui::ScrollView>(view()->bounds());
  scrollV_->setBackgroundColor(ui::Color::clear());
  scrollV_->setContentSize({view()->bounds().size.width, kContentHeight});
  view()->addSubview(scrollV_);

  auto intro = stepLabel(70, 50, "Zorvi没能成功开启通讯录.开启通讯录后才能快速添加好友.");
  intro->setNumberOfLines(0);
  scrollV_->addSubview(intro);
  auto how = stepLabel(150, 30, "开启方法:");
  how->setFont(ui::Font::boldSystemFont(20));
  scrollV_->addSubview(how);
  scrollV_->addSubview(stepLabel(200, 30, "1.回到手机桌面,找到手机设置"));
  scrollV_->addSubview(screenshot(240, "screenshot1"));
  scrollV_->addSubview(stepLabel(350, 30, "2.打开隐私"));
  scrollV_->addSubview(screenshot(390, "screenshot2"));
  scrollV_->addSubview(stepLabel(500, 30, "3.选择通讯录"));
  scrollV_->addSubview(screenshot(530, "screenshot3"));
  scrollV_->addSubview(stepLabel(640, 30, "4.开启Zorvi的通讯录"));
  scrollV_->addSubview(screenshot(670, "screenshot4"));
}
