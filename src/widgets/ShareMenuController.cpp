/*
 * Builds a share sheet from a JSON menu and reports the chosen entry to a delegate. The
 * constructor only creates the subviews, with the panel below the frame; show attaches the sheet
 * to its host and slides the panel up. Taps on active entries, the cancel button or the
 * background, and the back key, lead to hide. Its hiding_ flag is not set back, so a sheet serves
 * for one showing. The sheet must be owned by a shared_ptr, since show, hide and the handlers call
 * shared_from_this.
 */
#include "widgets/ShareMenuController.h"

#include "app/GameCommon.h"
#include "sdk/QQ.h"
#include "sdk/WeChat.h"
#include "sdk/Weibo.h"
#include "ui/Button.h"
#include "ui/Control.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"

namespace {

// Reads "isOnCLick" as a yes: a leading 1-9, Y or T after blanks, a sign and zeros.
bool shareMenuIsOn(const base::Json& item) {
  const std::string text = GameCommon::fieldText(item, "isOnCLick");
  size_t at = text.find_first_not_of(" \t\n");
  if (at == std::string::npos) return false;
  // Skips one sign at most, then the zeros: "007" and "-1" count as on, "0", "00" and "N" as off.
  if (text[at] == '+' || text[at] == '-') ++at;
  while (at < text.size() && text[at] == '0') ++at;
  if (at >= text.size()) return false;
  const char first = text[at];
  return (first >= '1' && first <= '9') || first == 'Y' || first == 'y' || first == 'T' || first == 't';
}

}  // namespace

base::Json ShareMenuController::createDefaultMenuDict(const std::string& image, const std::string& name,
                                                      const std::string& isOnClick, const ui::Color& textColoc) {
  return {{"image", image},
          {"name", name},
          {"isOnCLick", isOnClick},
          {"textColor", base::Json::array({textColoc.red, textColoc.green, textColoc.blue, textColoc.alpha})}};
}

ui::Color ShareMenuController::textColorOf(const base::Json& item) {
  if (!item.is_object() || !item.contains("textColor")) return ui::Color::black();
  const base::Json& value = item["textColor"];
  // Only an array of exactly four numbers is a colour. One wrong part makes the whole caption
  // black, so the get calls below meet numbers only.
  if (!value.is_array() || value.size() != 4) return ui::Color::black();
  for (const auto& part : value)
    if (!part.is_number()) return ui::Color::black();
  return ui::Color::rgb(value[0].get<double>(), value[1].get<double>(), value[2].get<double>(), value[3].get<double>());
}

base::Json ShareMenuController::createDefaultMenu() {
  const bool weChat = sdk::WeChat::shared().isInstalled();
  const bool qq = sdk::QQ::shared().isInstalled();
  const bool weibo = sdk::Weibo::shared().isInstalled();
  // An entry's index is its place in the array, the number in its picture name and the value the
  // delegate receives, so the three must change together. Without QQ, index 4 gives "1501share4B",
  // "0" and alpha 0.5.
  auto item = [](int index, const char* name, bool available) {
    const std::string image = "1501share" + std::to_string(index) + (available ? "" : "B");
    return createDefaultMenuDict(image, name, available ? "1" : "0", ui::Color::rgb(0.6, 0.6, 0.6, available ? 1 : 0.5));
  };
  return base::Json::array({item(0, "Zorvi好友", true), item(1, "Zorvi朋友圈", true), item(2, "微信好友", weChat),
                            item(3, "微信朋友圈", weChat), item(4, "QQ好友", qq), item(5, "QQ说说", qq),
                            item(6, "新浪微博", weibo), item(7, "复制链接", true)});
}

ShareMenuController::ShareMenuController(const ui::Rect& frame, ui::View* sView)
    : ShareMenuController(frame, createDefaultMenu(), sView) {}

ShareMenuController::ShareMenuController(const ui::Rect& frame, const base::Json& menuArray, ui::View* sView)
    : ui::View(frame), sView_(sView) {
  build(menuArray);
}

ShareMenuController::~ShareMenuController() = default;

void ShareMenuController::build(const base::Json& menuArray) {
  const double width = ui::Screen::main().bounds().width();
  // The 79 covers the left margin of 15, three gaps of 16.5 and 14.5 at the right. A width of 375
  // gives a side of 74, a row height of 129 and a panel height of 319.
  const double side = (width - 79) / 4;
  const double rowHeight = side + 55;
  const double panelHeight = 2 * rowHeight + 61;

  m_shareViewBg_ = std::make_shared<ui::Control>(ui::Rect::make(0, 0, frame().width(), frame().height()));
  m_shareViewBg_->setBackgroundColor(ui::Color::black());
  m_shareViewBg_->setAlpha(0.01);
  // The handlers capture a bare `this`: the sheet owns these controls, and a shared pointer stored
  // in them would form a cycle.
  m_shareViewBg_->addTarget(
      [this](ui::Control&) {
        auto keep = shared_from_this();
        hide();
      },
      ui::ControlEvents::TouchUpInside);
  addSubview(m_shareViewBg_);

  // The panel's top lies on the sheet's bottom edge, so it starts out of view. Its frame stays
  // there and show moves it by a transform: in a frame 667 high, a panel of 319 rises from 667 to
  // 348.
  m_shareView_ = std::make_shared<ui::View>(ui::Rect::make(0, frame().height(), width, panelHeight));
  m_shareView_->setBackgroundColor(ui::Color::rgb255(232, 232, 232));
  addSubview(m_shareView_);

  iShareBtns_.clear();
  captions_.clear();
  // A menu that is not an array gives a sheet with the cancel button alone.
  const size_t count = menuArray.is_array() ? menuArray.size() : 0;
  for (size_t index = 0; index < count; ++index) {
    const base::Json& item = menuArray[index];
    const double column = static_cast<double>(index % 4);
    const double x = 15 + column * (side + 16.5);
    // At width 375, index 5 lands in column 1 at x 105.5 and y 145. Index 8 would get the same
    // place as index 4, so a menu should hold at most eight entries.
    const double y = index <= 3 ? 20 : rowHeight + 16;
    auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect::make(x, y, side, side));
    button->setBackgroundColor(ui::Color::whiteColor());
    button->layer()->setCornerRadius(8);
    auto picture = std::make_shared<ui::ImageView>(ui::Rect::make((side - 60) / 2, (side - 60) / 2, 60, 60));
    picture->setImage(ui::Image::named(GameCommon::fieldText(item, "image")));
    // The picture covers part of the button, so it must leave touches to the button beneath.
    picture->setUserInteractionEnabled(false);
    button->addSubview(picture);
    button->setTag(static_cast<int64_t>(index));
    // An entry that is off still gets its button and caption, only without handlers, so positions
    // in iShareBtns_ and captions_ match the menu.
    if (shareMenuIsOn(item)) {
      button->setBackgroundImage(ui::Image::named("150112shareBtnBg"), ui::ControlState::Highlighted);
      button->addTarget(
          [this](ui::Control& sender) {
            if (auto* tapped = dynamic_cast<ui::Button*>(&sender)) clickShareBtn(*tapped);
          },
          ui::ControlEvents::TouchUpInside);
    }
    auto caption = std::make_shared<ui::Label>(ui::Rect::make(x, y + side + 10, side, 10));
    caption->setFont(ui::Font::systemFont(10));
    caption->setTextAlignment(ui::TextAlignment::Center);
    caption->setTextColor(textColorOf(item));
    caption->setText(GameCommon::fieldText(item, "name"));
    if (shareMenuIsOn(item)) {
      // The caption is part of its target: a tap on it chooses the target as a tap on the icon.
      std::weak_ptr<ui::Button> target = button;
      caption->setUserInteractionEnabled(true);
      caption->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([this, target](ui::GestureRecognizer&) {
        // The button is passed on because its tag tells which entry was chosen. It is held weakly,
        // so the caption does not keep it alive.
        if (auto tapped = target.lock()) clickShareBtn(*tapped);
      }));
    }
    m_shareView_->addSubview(button);
    m_shareView_->addSubview(caption);
    iShareBtns_.push_back(button);
    captions_.push_back(caption);
  }

  iCancelBtn_ = std::make_shared<ui::Button>(ui::ButtonType::Custom,
                                             ui::Rect::make(15, panelHeight - 60, width - 30, 40));
  iCancelBtn_->layer()->setCornerRadius(8);
  iCancelBtn_->setTitle(kCancelTitle, ui::ControlState::Normal);
  const ui::Color grey = ui::Color::rgb255(84, 85, 86);
  iCancelBtn_->setTitleColor(grey, ui::ControlState::Normal);
  iCancelBtn_->setTitleColor(grey, ui::ControlState::Highlighted);
  iCancelBtn_->setBackgroundImage(ui::Image::named("sharebtn1_1501"), ui::ControlState::Normal);
  iCancelBtn_->setBackgroundImage(ui::Image::named("sharebtn2_1501"), ui::ControlState::Highlighted);
  iCancelBtn_->addTarget(
      [this](ui::Control& sender) {
        if (auto* tapped = dynamic_cast<ui::Button*>(&sender)) clickCancleBtn(*tapped);
      },
      ui::ControlEvents::TouchUpInside);
  m_shareView_->addSubview(iCancelBtn_);
}

void ShareMenuController::show() {
  // The superview check keeps a repeated show from adding the sheet twice.
  if (sView_ && superview() != sView_) sView_->addSubview(shared_from_this());
  if (!m_shareView_) return;
  const double height = m_shareView_->frame().height();
  auto keep = shared_from_this();
  ui::View::animate(kSlideDuration, [this, keep, height] {
    if (m_shareViewBg_) m_shareViewBg_->setAlpha(0.5);
    m_shareView_->setTransform(ui::AffineTransform::translation(0, -height));
  });
}

void ShareMenuController::hide() {
  // The first call wins: a second tap during the slide neither restarts the animation nor, through
  // the click methods, reports again.
  if (hiding_) return;
  hiding_ = true;
  auto keep = shared_from_this();
  ui::View::animate(
      kHideDuration,
      [this, keep] {
        if (m_shareViewBg_) m_shareViewBg_->setAlpha(0.01);
        if (m_shareView_) m_shareView_->setTransform(ui::AffineTransform::translation(0, frame().height()));
      },
      [this, keep](bool) {
        // Removing the sheet can drop its host's reference, so the captured `keep` holds it until
        // these lines are done. Clearing delegate_ at the start of hide instead would silence
        // clickCancleBtn, which reports after calling it.
        if (m_shareViewBg_) m_shareViewBg_->removeFromSuperview();
        if (m_shareView_) m_shareView_->removeFromSuperview();
        removeFromSuperview();
        delegate_ = nullptr;
        m_shareViewBg_.reset();
        m_shareView_.reset();
      });
}

void ShareMenuController::clickShareBtn(ui::Button& button) {
  auto keep = shared_from_this();
  if (hiding_) return;
  // The delegate hears of the choice before the sheet starts to close. It may release the sheet,
  // which is why `keep` is taken first, or call hide itself, which turns the call below into a
  // no-op.
  if (delegate_) delegate_->clickShareBtn(*this, button.tag(), &button);
  hide();
}

void ShareMenuController::clickCancleBtn(ui::Button& button) {
  auto keep = shared_from_this();
  if (hiding_) return;
  // Unlike a share tap, the cancel tap starts the closing first, so the delegate meets a sheet
  // that is already on its way out.
  hide();
  if (delegate_) delegate_->clickCancleBtn(*this, &button);
}

// Takes the cancel path, so the delegate is told as well. The answer is true even while the sheet
// is already sliding out and the click does nothing.
bool ShareMenuController::dismissForBackKey() {
  if (iCancelBtn_) {
    clickCancleBtn(*iCancelBtn_);
  } else {
    hide();
  }
  return true;
}
