/*
 * Lays out a scrollable, three-step guide to creating the contacts file, under the standard top
 * bar. Each text is a label at a fixed height, so a step that grows needs the tops of those after
 * it moved too. The path comes from the address book code itself and so matches the place it
 * names.
 */
#include "app/screen/TeachMeViewController.h"

#include <string>

#include "device/AddressBook.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"

namespace {

// Text wraps within a width of 300, and a line count of 0 sets no limit; the given height is what
// bounds it.
std::shared_ptr<ui::Label> stepLabel(double top, double height, const std::string& text) {
  auto label = std::make_shared<ui::Label>(ui::Rect::make(10, top, 300, height));
  label->setTextColor(ui::Color::gray());
  label->setNumberOfLines(0);
  label->setText(text);
  return label;
}

}  // namespace

void TeachMeViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setTopViewWithTitle("开启通讯录", true);

  scrollV_ = std::make_shared<ui::ScrollView>(view()->bounds());
  scrollV_->setBackgroundColor(ui::Color::clear());
  // The last step ends at 420 + 50 = 470, so the fixed content height leaves spare room below it.
  scrollV_->setContentSize({view()->bounds().size.width, kContentHeight});
  view()->addSubview(scrollV_);

  // This desktop has no phone settings: its address book is a file of the program's home.
  scrollV_->addSubview(stepLabel(70, 50, kIntroText));
  auto how = stepLabel(150, 30, "开启方法:");
  how->setFont(ui::Font::boldSystemFont(20));
  scrollV_->addSubview(how);
  scrollV_->addSubview(stepLabel(200, 30, "1.在Zorvi的主目录中建立这个文件:"));
  auto path = stepLabel(235, 60, device::AddressBook::contactsFilePath());
  path->setFont(ui::Font::systemFont(13));
  path->setTextColor(ui::Color::darkGray());
  scrollV_->addSubview(path);
  scrollV_->addSubview(stepLabel(310, 30, "2.按下面的样子写入联系人和手机号:"));
  auto sample = stepLabel(345, 60, kSampleText);
  sample->setFont(ui::Font::systemFont(13));
  sample->setTextColor(ui::Color::darkGray());
  scrollV_->addSubview(sample);
  scrollV_->addSubview(stepLabel(420, 50, "3.回到\"添加\",再点\"通过手机通讯录查找\""));
  // The steps scroll under the top bar, whose back button stays within reach.
  if (topImageView) view()->bringSubviewToFront(topImageView.get());
}
