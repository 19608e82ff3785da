// The recording overlay: its level steps and its normal and cancel states.

#include "chat/screen/ShowRecordView.h"

#include "base/Log.h"
#include "ui/Color.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace {

// Shows an icon with a level picture and a hint inside it; build() creates them once and later
// calls only restyle them. Level readings choose among seven pictures, while dragging out and back
// switches between the cancel and normal looks.
const char* const kIcon = "third_xiemessage_record_icon";
const char* const kCancel = "cancleRecord_1";

ui::Color normalBackground() { return ui::Color::rgb(0, 0, 0, 0.7); }

}  // namespace

// Creating the view through the constructor alone leaves the subviews null, and the state methods
// use them unchecked.
std::shared_ptr<ShowRecordView> ShowRecordView::initWithFrame(const ui::Rect& frame) {
  auto view = std::make_shared<ShowRecordView>(frame);
  view->build();
  return view;
}

ShowRecordView::ShowRecordView(const ui::Rect& frame) : ui::View(frame) {}

ShowRecordView::~ShowRecordView() = default;

void ShowRecordView::build() {
  setBackgroundColor(normalBackground());
  const ui::Point middle{bounds().width() / 2, bounds().height() / 2};
  // Centred across, with its middle 100 above the view's: a 320 by 480 view puts it at 85, 65. The
  // level picture and the hint are placed relative to this square.
  imageView = std::make_shared<ui::ImageView>(
      ui::Rect::make(middle.x - 75, middle.y - 100 - 75, 150, 150));
  imageName_ = kIcon;
  imageView->setImage(ui::Image::named(imageName_));
  addSubview(imageView);
  m_bodongImg = std::make_shared<ui::ImageView>(ui::Rect::make(85, 30, 35, 70));
  imageView->addSubview(m_bodongImg);
  hintLabel = std::make_shared<ui::Label>(ui::Rect::make(0, 116, 150, 24));
  hintLabel->setFont(ui::Font::systemFont(14));
  hintLabel->setTextColor(ui::Color::whiteColor());
  hintLabel->setTextAlignment(ui::TextAlignment::Center);
  hintLabel->setText(kSlideUpHint);
  imageView->addSubview(hintLabel);
}

std::string ShowRecordView::levelPicture(double level) {
  static const double kSteps[] = {0, 0.14, 0.28, 0.42, 0.56, 0.70};
  int step = 1;
  // A level equal to a bound stays on the lower step: 0 gives 1, 0.3 passes three bounds and gives
  // 4, and above 0.70 gives 7.
  for (double top : kSteps) {
    if (level <= top) break;
    ++step;
  }
  return "third_xiemessage_record_ani" + std::to_string(step);
}

void ShowRecordView::changeBDimgWithimg(double level) {
  setHidden(false);
  levelName_ = levelPicture(level);
  // The last character is the whole step number only while there are fewer than ten steps.
  const char digit = levelName_.back();
  base::log::debug(std::string(3, digit));
  m_bodongImg->setImage(ui::Image::named(levelName_));
}

void ShowRecordView::holdDownDragOutside() {
  imageName_ = kCancel;
  imageView->setImage(ui::Image::named(imageName_));
  m_bodongImg->setHidden(true);
  hintLabel->setText(kLetGoHint);
  setBackgroundColor(ui::Color::rgb255(247, 87, 87, 0.7));
}

void ShowRecordView::showNormal() {
  // Must undo everything holdDownDragOutside() sets: icon, level picture, hint and background.
  imageName_ = kIcon;
  imageView->setImage(ui::Image::named(imageName_));
  m_bodongImg->setHidden(false);
  hintLabel->setText(kSlideUpHint);
  setBackgroundColor(normalBackground());
}

void ShowRecordView::holdDownDragInside() { showNormal(); }
void ShowRecordView::holdDownButtonTouchUpInside() { showNormal(); }
void ShowRecordView::holdDownButtonTouchUpOutside() { showNormal(); }
