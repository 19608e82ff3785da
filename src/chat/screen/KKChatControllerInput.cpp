// The chat screen's input: the text bar and the voice bar, the emoji keyboard and the add panel
// with the mode saying which is open, the moves of the bar and the table, the text field's
// events, recording from the voice bar, and the members mentioned in the text.

#include <algorithm>

#include "app/GameCommon.h"
#include "base/NotificationCenter.h"
#include "base/Queue.h"
#include "base/Text.h"
#include "chat/screen/CustomInputView.h"
#include "chat/screen/KKChatController.h"
#include "chat/screen/KKChatMenuButton.h"
#include "chat/screen/ShowRecordView.h"
#include "messages/voice/PlayerManager.h"
#include "messages/voice/RecorderManager.h"
#include "teams/MCreateTeamView.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/GrowingTextView.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/MenuController.h"
#include "ui/TableView.h"
#include "ui/TextView.h"
#include "groups/views/BgallView.h"
#include "messages/views/EmojiView.h"

#include <filesystem>

namespace {

using base::Json;

// Shared by the panels' slide and the bar's move, so the bar and the panel beneath it travel
// together.
constexpr double kMoveDuration = 0.3;
// The bar's height with one line of text; the table's resting height is reckoned from it too, even
// while the bar is taller.
constexpr double kBarHeight = 44;
// A panel's height is also the distance the bar is raised, so the bar comes to rest exactly on the
// panel's top edge.
constexpr double kEmojiHeight = 253;
constexpr double kAddPanelHeight = 125;
constexpr double kFieldHeight = 29;
constexpr double kBallMoveDuration = 0.2;
constexpr double kBallAlpha = 0.9;
// A voice message shorter than this is thrown away.
constexpr double kShortestVoice = 1.0;

ui::Rect withY(ui::Rect rect, double y) {
  rect.origin.y = y;
  return rect;
}
ui::Rect withHeight(ui::Rect rect, double height) {
  rect.size.height = height;
  return rect;
}

}  // namespace

// ---- Construction ----

void KKChatController::initInputViews() {
  // Builds the voice bar and the recording overlay, both hidden, and registers for the app
  // becoming active. The text bar and the two panels are built on first use instead.
  const ui::Rect bounds = view()->bounds();
  std::weak_ptr<KKChatController> weak = weakChat();
  custview = CustomInputView::initWithFrame(
      ui::Rect::make(0, bounds.height() - kBarHeight, bounds.width(), kBarHeight));
  custview->setHidden(true);
  custview->setBackgroundColor(ui::Color::clear());
  custview->mydelegate = this;
  custview->setAutoresizingMask(ui::AutoresizingMask::FlexibleTopMargin |
                                ui::AutoresizingMask::FlexibleWidth);
  view()->addSubview(custview);

  // Reaches from startX to 50 points above the bottom, leaving the voice bar uncovered: with a
  // height of 480 and startX 64 it is 366 high and ends at 430.
  showRecordView = ShowRecordView::initWithFrame(
      ui::Rect::make(0, startX, bounds.width(), bounds.height() - startX - 50));
  showRecordView->setHidden(true);
  showRecordView->setAutoresizingMask(ui::AutoresizingMask::FlexibleHeight |
                                      ui::AutoresizingMask::FlexibleWidth);
  view()->addSubview(showRecordView);

  auto& center = base::NotificationCenter::defaultCenter();
  auto observe = [&](const char* name, void (KKChatController::*handler)(const base::Notification&)) {
    // Holds the controller weakly, so a notification that arrives after it is gone does nothing.
    center.addObserver(this, name, nullptr, [weak, handler](const base::Notification& note) {
      if (auto self = weak.lock()) ((*self).*handler)(note);
    });
  };
  observe(ui::Application::kDidBecomeActiveNotification,
          &KKChatController::applicationDidBecomeActive);
  observeTypedText();
}

// Removes earlier registrations first, so calling it again does not make each keyboard
// notification arrive twice.
void KKChatController::observeKeyboard() {
  stopObservingKeyboard();
  auto& center = base::NotificationCenter::defaultCenter();
  std::weak_ptr<KKChatController> weak = weakChat();
  auto observe = [&](const char* name, void (KKChatController::*handler)(const base::Notification&)) {
    center.addObserver(this, name, nullptr, [weak, handler](const base::Notification& note) {
      if (auto self = weak.lock()) ((*self).*handler)(note);
    });
  };
  observe(ui::Keyboard::kWillShowNotification, &KKChatController::keyboardWillShow);
  observe(ui::Keyboard::kWillHideNotification, &KKChatController::keyboardWillHide);
}

// Removes the two keyboard names alone; the observer for the app becoming active stays registered.
void KKChatController::stopObservingKeyboard() {
  auto& center = base::NotificationCenter::defaultCenter();
  center.removeObserver(this, ui::Keyboard::kWillShowNotification);
  center.removeObserver(this, ui::Keyboard::kWillHideNotification);
}

// Builds the text bar on the first call and returns the same one afterwards. It does not add the
// bar to the screen's view, and positions are taken from the view's bounds at that first call.
const std::shared_ptr<ui::ImageView>& KKChatController::inPutView() {
  if (inPutView_) return inPutView_;
  const ui::Rect bounds = view()->bounds();
  const double W = bounds.width();
  const double h = kBarHeight;
  std::weak_ptr<KKChatController> weak = weakChat();
  // Turns a member handler into a button callback that holds the controller weakly, so the buttons
  // the controller owns do not keep it alive in return.
  auto act = [weak](void (KKChatController::*handler)(ui::Control*)) {
    return [weak, handler](ui::Control& sender) {
      if (auto self = weak.lock()) ((*self).*handler)(&sender);
    };
  };
  // Assigned before its contents are built, so a call to inPutView() during the set-up gets this
  // bar instead of building a second one.
  inPutView_ = std::make_shared<ui::ImageView>(ui::Rect::make(0, bounds.height() - h, W, h));
  inPutView_->setImage(ui::Image::named("back-img.png")->stretchable(13, 22));
  inPutView_->setUserInteractionEnabled(true);
  inPutView_->setAutoresizingMask(ui::AutoresizingMask::FlexibleTopMargin |
                                  ui::AutoresizingMask::FlexibleWidth);

  // The picture's right edge is at W - 70, 5 points before the add button at W - 65. The text
  // field on top of it starts at the same 41 but ends at W - 79, inside the frame.
  auto fieldBackground = std::make_shared<ui::ImageView>(ui::Rect::make(41, 7, W - 111, 31));
  fieldBackground->setImage(ui::Image::named("chatbox-img")->resizable(
      ui::EdgeInsets{14, 96, 16, 108}, ui::ImageResizingMode::Tile));
  fieldBackground->setAutoresizingMask(ui::AutoresizingMask::FlexibleWidth |
                                       ui::AutoresizingMask::FlexibleHeight);
  inPutView_->addSubview(fieldBackground);

  // In the 44-point bar the button runs from 9.5 to 34.5, which centres it. willChangeHeight uses
  // the same 34.5, so the two must be changed together.
  audioBtn = std::make_shared<ui::Button>(ui::Rect::make(10, h - 34.5, 25, 25));
  audioBtn->setImage(ui::Image::named("recordup-img"), ui::ControlState::Normal);
  audioBtn->setBackgroundColor(ui::Color::clear());
  audioBtn->addTarget(act(&KKChatController::showStartRecordBtn), ui::ControlEvents::TouchUpInside);
  inPutView_->addSubview(audioBtn);

  // A field that already exists is kept, with its text, and only placed and styled here.
  if (!textView) textView = std::make_shared<ui::GrowingTextView>(ui::Rect::make(41, 7, W - 120, 29));
  textView->setFrame(ui::Rect::make(41, 7, W - 120, 29));
  textView->internalTextView()->setScrollEnabled(false);
  textView->internalTextView()->setContentInset(ui::EdgeInsets{0, 5, 0, 5});
  textView->setMinNumberOfLines(1);
  textView->setMaxNumberOfLines(6);
  textView->setReturnKeyType(ui::ReturnKeyType::Send);
  textView->setFont(ui::Font::systemFont(15));
  textView->setBackgroundColor(ui::Color::clear());
  textView->setAutoresizingMask(ui::AutoresizingMask::FlexibleWidth);
  // One line fills the field's 29 points: the text's own margins above and below give way, so
  // the field sits inside its frame picture and grows only from the second line on.
  const double spare = (textView->minHeight() - kFieldHeight) / 2;
  // The surplus is split between top and bottom: a minimum height of 35 against 29 takes 3 points
  // off each margin, neither going below zero. With no surplus the margins stay as they are.
  if (spare > 0) {
    ui::EdgeInsets margins = textView->internalTextView()->textContainerInset();
    margins.top = std::max(0.0, margins.top - spare);
    margins.bottom = std::max(0.0, margins.bottom - spare);
    textView->internalTextView()->setTextContainerInset(margins);
    // The line limits are set again because the first time they were applied with the larger
    // margins.
    textView->setMinNumberOfLines(1);
    textView->setMaxNumberOfLines(6);
  }
  textView->internalTextView()->setBackgroundColor(ui::Color::clear());
  textView->setDelegate(this);
  inPutView_->addSubview(textView);

  kkChatAddButton = std::make_shared<ui::Button>(ui::Rect::make(W - 65, h - 34.5, 25, 25));
  kkChatAddButton->setImage(ui::Image::named("add-img.png"), ui::ControlState::Normal);
  kkChatAddButton->addTarget(act(&KKChatController::kkChatAddButtonClick),
                             ui::ControlEvents::TouchUpInside);
  inPutView_->addSubview(kkChatAddButton);

  emojiBtn = std::make_shared<ui::Button>(ui::Rect::make(W - 35, h - 34.5, 25, 25));
  emojiBtn->setImage(ui::Image::named("face-img.png"), ui::ControlState::Normal);
  emojiBtn->addTarget(act(&KKChatController::kkChatEmojiBtnClicked),
                      ui::ControlEvents::TouchUpInside);
  inPutView_->addSubview(emojiBtn);
  return inPutView_;
}

// Describes one button of the add panel. menuType decides what a tap does; the other texts give
// its label and pictures.
Json KKChatController::createMoreMenu(const std::string& text, const std::string& isNew,
                                      const std::string& imageNormal,
                                      const std::string& imageClick, const std::string& menuType) {
  return Json{{"text", text},
              {"isNew", isNew},
              {"imageNormal", imageNormal},
              {"imageClick", imageClick},
              {"menuType", menuType}};
}

// Builds the add panel just below the view's bottom edge, out of sight. The caller adds it to the
// view. Its entries depend on type and isTeam at the first call and are not rebuilt later.
const std::shared_ptr<ui::View>& KKChatController::kkChatAddView() {
  if (kkChatAddView_) return kkChatAddView_;
  const ui::Rect bounds = view()->bounds();
  kkChatAddView_ = std::make_shared<ui::View>(
      ui::Rect::make(0, bounds.height(), bounds.width(), kAddPanelHeight));
  kkChatAddView_->setBackgroundColor(ui::Color::rgb(0.953, 0.953, 0.953, 1));

  moreMenus = Json::array();
  moreMenus.push_back(createMoreMenu("相册", "0", "kkChatAddViewButtonsNomal_0",
                                     "kkChatAddViewButtonsClick_0", "xiangce"));
  moreMenus.push_back(createMoreMenu("相机", "0", "kkChatAddViewButtonsNomal_1",
                                     "kkChatAddViewButtonsClick_1", "xiangji"));
  // Only a group that is not a team gets this entry, so the background entry after it has index 3
  // there and index 2 elsewhere.
  if (type == "group" && !isTeam) {
    moreMenus.push_back(createMoreMenu("组队", "0", "kkChatAddViewButtonsNomal_2",
                                       "kkChatAddViewButtonsClick_2", "zudui"));
  }
  moreMenus.push_back(createMoreMenu("换背景", "1", "kkChatAddViewButtonsNomal_4",
                                     "kkChatAddViewButtonsClick_4", "beijing"));

  std::weak_ptr<KKChatController> weak = weakChat();
  auto tapped = [weak](ui::Control& sender) {
    if (auto self = weak.lock()) self->kkChatAddViewButtonsClick(sender);
  };
  for (size_t i = 0; i < moreMenus.size(); ++i) {
    const Json& entry = moreMenus[i];
    // The row number is a whole division, so indexes 0 to 3 all give row 0. The four entries at
    // most stand at x 10, 90, 170 and 250.
    auto item = KKChatMenuButton::initWithFrame(
        ui::Rect::make(10 + 80.0 * static_cast<double>(i), 126.5 * static_cast<double>(i / 4), 70, 83));
    // Both the item and its inner button report taps and either may be the sender, so both carry
    // the index into moreMenus.
    item->setTag(static_cast<int64_t>(i));
    item->imageBtn->setTag(static_cast<int64_t>(i));
    item->addTarget(tapped, ui::ControlEvents::TouchUpInside);
    item->imageBtn->addTarget(tapped, ui::ControlEvents::TouchUpInside);
    item->imageBtn->setImage(ui::Image::named(GameCommon::fieldText(entry, "imageNormal")),
                             ui::ControlState::Normal);
    item->imageBtn->setImage(ui::Image::named(GameCommon::fieldText(entry, "imageClick")),
                             ui::ControlState::Highlighted);
    item->textLable->setText(GameCommon::fieldText(entry, "text"));
    item->textLable->setTextColor(ui::Color::rgb(0.6, 0.6, 0.6));
    item->isNImage->setHidden(true);
    kkChatAddView_->addSubview(item);
  }
  return kkChatAddView_;
}

// ---- Input modes ----

namespace {

// The picture tells what a tap will do next: the open panel's button changes, and in the other
// modes both buttons show their usual picture. A button not yet built is passed as null.
void setPanelButtonImages(ui::Button* emoji, ui::Button* add, uint64_t mode) {
  if (emoji) {
    emoji->setImage(ui::Image::named(mode == 2 ? "keyboarddd-img.png" : "face-img.png"),
                    ui::ControlState::Normal);
  }
  if (add) {
    add->setImage(ui::Image::named(mode == 3 ? "add2-img.png" : "add-img.png"),
                  ui::ControlState::Normal);
  }
}

}  // namespace

// Works as a switch: it opens the emoji keyboard, or closes it when mode 2 is already on. Closing
// leads to mode 0, with no keyboard, not back to typing.
void KKChatController::kkChatEmojiBtnClicked(ui::Control*) {
  if (!theEmojiView) {
    const ui::Rect bounds = view()->bounds();
    // Created below the bottom edge, so that its first appearance is a slide upwards like the
    // later ones.
    theEmojiView = EmojiView::initWithFrame(
        ui::Rect::make(0, bounds.height(), bounds.width(), kEmojiHeight), true);
    theEmojiView->setDelegate(this);
    view()->addSubview(theEmojiView);
  }
  // The voice bar's emoji button comes through here as well, when the text bar is hidden.
  inPutView()->setHidden(false);
  // The bar comes forward first and the panel second, so the panel lies on top wherever they
  // overlap during the move.
  view()->bringSubviewToFront(inPutView().get());
  view()->bringSubviewToFront(theEmojiView.get());
  if (kkchatInputType == 2) {
    hideKeyEmView();
  } else {
    showEmoji();
  }
}

// The same switch for the add panel and mode 3. The panel is built by the first call and added to
// the view once, as the superview test shows.
void KKChatController::kkChatAddButtonClick(ui::Control*) {
  if (!kkChatAddView()->superview()) view()->addSubview(kkChatAddView());
  inPutView()->setHidden(false);
  view()->bringSubviewToFront(inPutView().get());
  view()->bringSubviewToFront(kkChatAddView().get());
  if (kkchatInputType == 3) {
    hideKeyEmView();
  } else {
    showMoreMenu();
  }
}

namespace {

// Slides `shown` up until it stands `height` above the bottom edge and `hidden` down out of sight;
// called inside the move's animation.
void swapPanels(ui::View* shown, ui::View* hidden, double bottom, double height) {
  // Either panel may be null, since each is created only when it is first opened. With the bottom
  // at 480 and a height of 253, the shown panel's top comes to 227.
  if (shown) {
    shown->setHidden(false);
    shown->setFrame(withY(shown->frame(), bottom - height));
  }
  if (hidden) {
    hidden->setHidden(true);
    hidden->setFrame(withY(hidden->frame(), bottom));
  }
}

}  // namespace

void KKChatController::showEmoji() { showInputPanel(2); }

void KKChatController::showMoreMenu() { showInputPanel(3); }

// Input mode 2 (the emoji keyboard) or 3 (the add panel): that panel rises under the bar in
// place of the other.
void KKChatController::showInputPanel(uint64_t type) {
  hideBallView();
  // Set before the field gives up the keyboard: keyboardWillHide looks at this mode, and with 2 or
  // 3 it leaves the bar alone instead of dropping it to the bottom while the panel rises.
  kkchatInputType = type;
  if (textView) textView->resignFirstResponder();
  setPanelButtonImages(emojiBtn.get(), kkChatAddButton.get(), kkchatInputType);
  const double H = view()->bounds().height();
  const bool emoji = type == 2;
  ui::View::animate(kMoveDuration, [this, H, emoji] {
    const double height = emoji ? kEmojiHeight : kAddPanelHeight;
    if (emoji) {
      swapPanels(theEmojiView.get(), kkChatAddView_.get(), H, height);
    } else {
      swapPanels(kkChatAddView_.get(), theEmojiView.get(), H, height);
    }
    // The bar rises by the same height as the panel, and the table is adjusted along with it.
    autoMovekeyBoard(static_cast<float>(height));
  });
}

// Returns to mode 0: keyboard away, both panels down and the bar at the bottom. It does not itself
// show the voice bar; showStartRecordBtn does that.
void KKChatController::showAudio() {
  kkchatInputType = 0;
  if (textView) textView->resignFirstResponder();
  setPanelButtonImages(emojiBtn.get(), kkChatAddButton.get(), kkchatInputType);
  const double H = view()->bounds().height();
  std::weak_ptr<KKChatController> weak = weakChat();
  ui::View::animate(
      kMoveDuration,
      [this, H] {
        if (theEmojiView) theEmojiView->setFrame(withY(theEmojiView->frame(), H));
        if (kkChatAddView_) kkChatAddView_->setFrame(withY(kkChatAddView_->frame(), H));
        autoMovekeyBoard(0);
      },
      [weak](bool) {
        auto self = weak.lock();
        if (!self) return;
        // Hidden only once the slide is over, or the panels would vanish before moving down.
        if (self->theEmojiView) self->theEmojiView->setHidden(true);
        if (self->kkChatAddView_) self->kkChatAddView_->setHidden(true);
      });
}

// Enters mode 1 and puts the panels away, but does not move the bar: the keyboard's height is not
// known here, and keyboardWillShow raises the bar when it arrives.
void KKChatController::showKeyBoard() {
  hideBallView();
  kkchatInputType = 1;
  if (textView) textView->internalTextView()->becomeFirstResponder();
  setPanelButtonImages(emojiBtn.get(), kkChatAddButton.get(), kkchatInputType);
  const double H = view()->bounds().height();
  std::weak_ptr<KKChatController> weak = weakChat();
  ui::View::animate(
      kMoveDuration,
      [this, H] {
        if (theEmojiView) theEmojiView->setFrame(withY(theEmojiView->frame(), H));
        if (kkChatAddView_) kkChatAddView_->setFrame(withY(kkChatAddView_->frame(), H));
      },
      [weak](bool) {
        auto self = weak.lock();
        if (!self) return;
        if (self->theEmojiView) self->theEmojiView->setHidden(true);
        if (self->kkChatAddView_) self->kkChatAddView_->setHidden(true);
      });
}

// With a panel open, going back closes the panel first and the next call leaves the chat. The
// typing mode is not held back in this way.
void KKChatController::navigateBack() {
  if (kkchatInputType == 2 || kkchatInputType == 3) {
    hideKeyEmView();
    return;
  }
  RootChatController::navigateBack();
}

// Closes the keyboard as well as the panels. In mode 0 nothing is open, so the move and the scroll
// to the last row that come with showAudio are spared.
void KKChatController::hideKeyEmView() {
  showBallView();
  if (kkchatInputType != 0) showAudio();
}

// The ball comes back below the top bar, or goes up behind it, in 0.2 s.
void KKChatController::showBallView() {
  auto& ball = groupballView();
  // A ball already showing is left alone, so repeated calls do not start the animation again.
  if (!ball->isHidden()) return;
  ball->setHidden(false);
  const double y = startX + 13;
  ui::View::animate(kBallMoveDuration, [ball, y] {
    ball->setAlpha(kBallAlpha);
    ball->setFrame(withY(ball->frame(), y));
  });
}

void KKChatController::hideBallView() {
  auto& ball = groupballView();
  if (ball->isHidden()) return;
  ball->setHidden(true);
  // Puts the ball's lower edge level with startX: with startX 64 and a ball 40 high, its top goes
  // to 24.
  const double y = startX - ball->frame().height();
  ui::View::animate(kBallMoveDuration, [ball, y] {
    ball->setAlpha(0);
    ball->setFrame(withY(ball->frame(), y));
  });
}

// Both group checks come before any action, and each ends the tap with its own dialog, so none of
// the entries works in a group that is unavailable or that the user is out of.
void KKChatController::kkChatAddViewButtonsClick(ui::Control& sender) {
  if (!isGroupAvaitable()) {
    showInVisableDialog();
    return;
  }
  if (isOut()) {
    showOutDialog();
    return;
  }
  const int64_t index = sender.tag();
  // A tag outside the menu is ignored; the negative case is tested before the conversion to an
  // unsigned index.
  if (index < 0 || static_cast<size_t>(index) >= moreMenus.size()) return;
  // The action is chosen by menuType and not by index, because the same index stands for different
  // entries in different kinds of chat.
  const std::string menuType = GameCommon::fieldText(moreMenus[static_cast<size_t>(index)], "menuType");
  if (menuType == "beijing") changChatViewControllerBg();
  if (menuType == "zudui") btnAction(&sender);
  if (menuType == "xiangce") photoFromPhotoLibraryMore();
  if (menuType == "xiangji") photoFromCamera();
}

bool KKChatController::shouldAutorotateToInterfaceOrientation(InterfaceOrientation orientation) {
  return orientation == InterfaceOrientation::Portrait;
}

// Swaps the text bar for the voice bar. An open keyboard or panel is closed first, so the voice
// bar always starts from mode 0; didClickAudioWithView swaps them back.
void KKChatController::showStartRecordBtn(ui::Control*) {
  if (kkchatInputType != 0) showAudio();
  inPutView()->setHidden(true);
  if (custview) custview->setHidden(false);
}

// ---- Moving the bar and the table ----

void KKChatController::keyboardWillShow(const base::Notification& note) {
  if (ateamV && ateamV->isShow()) return;  // the create-team panel follows the keyboard itself
  // The keyboard came up for another input (an alert's field): the chat's own input stays as it is.
  if (!textView || !textView->isFirstResponder()) return;
  // Mode 1 is set before the bar moves, so the panels are already on their way down when the bar
  // goes to the keyboard's height. A notification without an end frame counts as height 0.
  showKeyBoard();
  const double height = note.userInfo.contains("frameEnd")
                            ? note.userInfo["frameEnd"].value("height", 0.0)
                            : 0.0;
  autoMovekeyBoard(static_cast<float>(height));
}

void KKChatController::keyboardWillHide(const base::Notification&) {
  if (ateamV && ateamV->isShow()) return;
  showBallView();
  // When a panel has taken the keyboard's place, showInputPanel has charge of the bar's position,
  // and lowering it here would undo that.
  if (kkchatInputType != 2 && kkchatInputType != 3) autoMovekeyBoard(0);
}

void KKChatController::autoMovekeyBoard(float height) { hideOrShowInputView(height); }

// Places the bar and the table for something of the given height standing at the bottom; 0 means
// nothing is open. The table is either shortened or slid upwards, depending on how many rows there
// are.
void KKChatController::hideOrShowInputView(float height) {
  const double k = height;
  const double H = view()->bounds().height();
  ui::View::animate(kMoveDuration, [this, k, H] {
    auto& bar = inPutView();
    const ui::Rect barFrame = bar->frame();
    // The bar's own height counts, as it may have grown: with a view of 480, a panel of 253 and a
    // bar of 44, the bar's top goes to 183.
    bar->setFrame(withY(barFrame, H - (k + barFrame.height())));
    if (!tView) return;
    // The table's height with nothing open and a one-line bar: a view of 480 and startX 64 give
    // 372. A team chat gives up a further offsetTopHight at the top.
    const double T = H - startX - kBarHeight;
    const double t = isTeam ? static_cast<double>(offsetTopHight) : 0.0;
    ui::Rect table = tView->frame();
    // Three rows or fewer probably do not fill the table, so it is shortened and they stay at the
    // top. Sliding it up could carry them out of view: 372 with 253 open leaves 119.
    if (messages.size() <= 3) {
      table = withHeight(table, T - k - t);
    } else {
      // A longer list keeps its height and slides up whole. A bar over 50 points adds its excess:
      // a bar of 80 with 253 open shifts by 283, so with startX 64 and no team offset the table
      // starts at -219.
      const double shift = barFrame.height() > 50 ? k + (barFrame.height() - 50) : k;
      table = withY(withHeight(table, std::max(table.height(), T) - t), startX - shift + t);
    }
    tView->setFrame(table);
  });
  scrollTableViewToLast(true);
}

// ---- The text field ----

bool KKChatController::growingTextViewShouldBeginEditing(ui::GrowingTextView&) {
  if (menu) menu->setMenuItems({});
  return true;
}

// Typing replaces the add panel, so its button goes back to the usual picture at once.
void KKChatController::growingTextViewDidBeginEditing(ui::GrowingTextView&) {
  if (kkChatAddButton) {
    kkChatAddButton->setImage(ui::Image::named("add-img.png"), ui::ControlState::Normal);
  }
}

// Relies on the field still having its old frame when this is called. The bar grows upwards with
// its lower edge fixed, and the table moves by the same amount.
void KKChatController::willChangeHeight(ui::GrowingTextView& field, double height) {
  // Negative when the field grows: from 29 to 47 gives -18, so the bar's top rises by 18 and its
  // height goes from 44 to 62.
  const float d = static_cast<float>(field.frame().height() - height);
  auto& bar = inPutView();
  ui::Rect frame = bar->frame();
  bar->setFrame(withHeight(withY(frame, frame.y() + d), frame.height() - d));
  if (tView) tView->setFrame(withY(tView->frame(), tView->frame().y() + d));
  scrollTableViewToLast(true);
  const double W = view()->bounds().width();
  // Read after the bar has its new height, which keeps the buttons 9.5 points above the lower
  // edge: in a bar of 62 they sit at 27.5.
  const double y = bar->frame().height() - 34.5;
  if (audioBtn) audioBtn->setFrame(ui::Rect::make(10, y, 25, 25));
  if (kkChatAddButton) kkChatAddButton->setFrame(ui::Rect::make(W - 65, y, 25, 25));
  if (emojiBtn) emojiBtn->setFrame(ui::Rect::make(W - 35, y, 25, 25));
}

bool KKChatController::shouldChangeTextInRange(ui::GrowingTextView&, ui::TextRange,
                                               const std::string& replacement) {
  // An empty replacement means text is being removed; the flag records that for this latest change
  // and is overwritten by the next one.
  isDeleteText = replacement.empty();
  // The field asks growingTextViewShouldReturn before it asks here: the return key has sent
  // already, and never breaks the line.
  return replacement != "\n";
}

// The return key sends; the field keeps the line break out.
bool KKChatController::growingTextViewShouldReturn(ui::GrowingTextView&) {
  sendButton(nullptr);
  return false;
}

// ---- The emoji keyboard ----

void KKChatController::selectedEmoji(const std::string& text) {
  if (!textView) return;
  textView->setText(EmojiView::textBySelectingEmoji(textView->text(), text));
}

// Leaves the removal to EmojiView, which is given the whole text; an empty field is left
// untouched.
void KKChatController::deleteEmojiStr() {
  if (!textView || textView->text().empty()) return;
  textView->setText(EmojiView::textByDeletingEmoji(textView->text()));
}

// Sends by the same route as the return key, with no sending control to pass on.
void KKChatController::emojiSendBtnDo() { sendButton(nullptr); }

// ---- The voice bar ----

void KKChatController::didClickEmjoWithView(CustomInputView& bar) {
  kkChatEmojiBtnClicked(emojiBtn.get());
  bar.setHidden(true);
  inPutView()->setHidden(false);
}

void KKChatController::didClickkkchatAddBtnWithView(CustomInputView& bar) {
  kkChatAddButtonClick(kkChatAddButton.get());
  bar.setHidden(true);
  inPutView()->setHidden(false);
}

// Only asks for the keyboard; the mode and the bar's rise follow from keyboardWillShow once the
// field has the focus.
void KKChatController::didClickAudioWithView(CustomInputView& bar) {
  bar.setHidden(true);
  inPutView()->setHidden(false);
  if (textView) textView->becomeFirstResponder();
}

void KKChatController::beginRecordWithView(CustomInputView&) {
  if (showRecordView) showRecordView->setHidden(false);
  // Playback ends before recording starts, so the two do not run at the same time.
  PlayerManager::sharedManager().stopPlaying();
  auto self = std::static_pointer_cast<KKChatController>(weakChat().lock());
  // The delegate is set before the start, so that a failure or a level reported straight away
  // already reaches this screen.
  RecorderManager::sharedManager().setDelegate(std::static_pointer_cast<RecordingDelegate>(self));
  RecorderManager::sharedManager().startRecording();
}

// Dragging off the button changes only what the overlay shows; recording goes on until the finger
// is lifted.
void KKChatController::touchMovedWithView(CustomInputView&) {
  if (showRecordView) showRecordView->holdDownDragOutside();
}

void KKChatController::touchMoveBackWithView(CustomInputView&) {
  if (showRecordView) showRecordView->holdDownDragInside();
}

// Ends the recording but sends nothing itself: the message goes out from
// recordingFinishedWithFileName, once the file's name and length are known.
void KKChatController::RecordSuccessWithView(CustomInputView&) {
  if (showRecordView) showRecordView->holdDownButtonTouchUpInside();
  RecorderManager::sharedManager().stopRecording();
}

// Lifting the finger outside the button cancels, where lifting it inside stops and keeps the
// recording.
void KKChatController::cancleRecordWithView(CustomInputView&) {
  if (showRecordView) showRecordView->holdDownButtonTouchUpOutside();
  RecorderManager::sharedManager().cancelRecording();
}

void KKChatController::levelMeterChanged(float level) {
  if (showRecordView) showRecordView->changeBDimgWithimg(level);
}

void KKChatController::recordingStopped() {
  if (showRecordView) showRecordView->setHidden(true);
}

// The work is passed to the main queue with copies of the name and length, because it touches
// views and the controller may be gone by the time it runs.
void KKChatController::recordingFinishedWithFileName(const std::string& fileName, double time) {
  std::weak_ptr<KKChatController> weak = weakChat();
  base::Queue::main().async([weak, fileName, time] {
    auto self = weak.lock();
    if (!self) return;
    // Whole seconds count: 0.99 s is too short, 1.0 s is sent.
    if (static_cast<int64_t>(time) < static_cast<int64_t>(kShortestVoice)) {
      // The file is not going to be sent, so it is removed here.
      isFileExistDelete(fileName);
      self->showMessageWindowWithContent("录音时间太短", 4);
      if (self->custview) {
        // The record button takes no touches for one second, which keeps a quick second press from
        // starting another recording at once; duduud then gives it back.
        self->custview->RecordImageView->setUserInteractionEnabled(false);
        base::Queue::main().after(1.0, [weak] {
          if (auto again = weak.lock()) again->duduud();
        });
      }
      return;
    }
    const std::string uuid = getuuidWithNS(fileName);
    self->sendAudioMsgD(fileName, static_cast<float>(time), uuid, "[语音]");
  });
}

// Ends the pause begun after a recording that was too short. The voice bar is checked again, as
// this runs a second later.
void KKChatController::duduud() {
  if (custview) custview->RecordImageView->setUserInteractionEnabled(true);
}

// Uses the same stop as a normal release and not the cancel, then tells the user why recording
// ended under the finger.
void KKChatController::recordingTimeout() {
  RecorderManager::sharedManager().stopRecording();
  showMessageWindowWithContent("录音超时,最长60秒", 4);
}

// Cancels, deletes the file and hides the overlay directly, without waiting for recordingStopped
// to do it.
void KKChatController::recordingFailed(const std::string& fileName) {
  RecorderManager::sharedManager().cancelRecording();
  isFileExistDelete(fileName);
  if (showRecordView) showRecordView->setHidden(true);
  // Nothing could be recorded (no sound server, no microphone): said while the finger is still
  // down, so the notice stays until it is dismissed rather than fading under the finger.
  auto alert = std::make_shared<ui::AlertView>("录音失败", "没有可用的录音设备，请检查声音服务和麦克风",
                                               std::weak_ptr<ui::AlertViewDelegate>{}, "确定");
  alert->show();
}

// Registered in initInputViews. Recording may have been interrupted while the app was away, so the
// voice bar is told to reset its state on return.
void KKChatController::applicationDidBecomeActive(const base::Notification&) {
  if (custview) custview->rechangReadyState();
}

// The mention helpers are in KKChatControllerMention.cpp.
