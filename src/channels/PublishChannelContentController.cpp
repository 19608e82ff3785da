/*
 * Composes a channel entry and publishes it; channelType_ decides between text (1), picture (2)
 * and vote (3) and must be set before the view loads, as the layout is chosen there. The finish
 * button starts a chain: upload the picked picture, check the input and gather the parameters, ask
 * for the picture's size, send the entry. Without a picture the upload and the size query are
 * skipped. The network steps continue in callbacks that hold the page weakly, and they share one
 * progress overlay.
 */
#include "channels/PublishChannelContentController.h"

#include <fmt/format.h>

#include "app/GameCommon.h"
#include "app/TempData.h"
#include "base/Text.h"
#include "net/ImageService.h"
#include "net/NetManager.h"
#include "net/RequestForResultManager.h"
#include "net/UpLoadFileService.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Image.h"
#include "ui/Keyboard.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/TextField.h"
#include "ui/TextView.h"

namespace {

constexpr const char* kPublishCode = "761";

// Rounds to a whole percent: 42.6 is shown as 43.
std::string uploadText(double percent) { return fmt::format("正在上传图片 {:.0f}％", percent); }

}  // namespace

// Undoes what viewDidLoad registered: the keyboard observer and the plain pointers to this page
// given to the views as delegate. The checks matter because optionView_ exists just for votes and
// the rest is absent if the view was never loaded.
PublishChannelContentController::~PublishChannelContentController() {
  if (keyboardObserver_) base::NotificationCenter::defaultCenter().removeObserver(keyboardObserver_);
  if (firstScroll_) firstScroll_->setDelegate(nullptr);
  if (publishView_) publishView_->setDelegate(nullptr);
  if (optionView_) optionView_->setDelegate(nullptr);
}

// Works only while a shared pointer owns the page, so it cannot be used in the constructor or the
// destructor.
std::weak_ptr<PublishChannelContentController> PublishChannelContentController::weakSelf() {
  return std::static_pointer_cast<PublishChannelContentController>(shared_from_this());
}

void PublishChannelContentController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  auto weak = weakSelf();
  keyboardObserver_ = base::NotificationCenter::defaultCenter().addObserver(
      ui::Keyboard::kWillHideNotification, [weak](const base::Notification&) {
        if (auto page = weak.lock()) page->keyBoradWillHiden();
      });

  setTopViewWithTitle(channelType_ == 3 ? "发表投票" : "发表内容", true);
  finishButton_ = rightButton(ui::Image::named("finish_btn_icon_normal.png"), ui::Image::named("finish_btn_icon_click.png"),
                              [weak](ui::Control&) {
                                if (auto page = weak.lock()) page->rightButtonAction();
                              });
  view()->addSubview(finishButton_);

  const ui::Size screen = ui::Screen::main().size();
  firstScroll_ = std::make_shared<ui::ScrollView>(ui::Rect::make(0, startX, screen.width, screen.height - startX));
  firstScroll_->setBackgroundColor(ui::Color::rgb255(243, 243, 243));
  firstScroll_->setShowsVerticalScrollIndicator(false);
  firstScroll_->setShowsHorizontalScrollIndicator(false);
  // Five points taller than the scroll view itself, so the page can be dragged although its
  // content fits; a drag also closes the keyboard. Types 1 and 2 switch scrolling off further
  // down.
  firstScroll_->setContentSize({screen.width, screen.height - startX + 5});
  firstScroll_->setDelegate(this);
  auto tapper = std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
    if (auto page = weak.lock()) page->hidenChannelInfoView();
  });
  // The tap that closes the keyboard is still delivered to the control under the finger.
  tapper->setCancelsTouchesInView(false);
  firstScroll_->addGestureRecognizer(tapper);
  view()->addSubview(firstScroll_);

  publishView_ = std::make_shared<PublishView>(ui::Rect::make(0, 7.5, screen.width, 150));
  publishView_->setBackgroundColor(ui::Color::whiteColor());
  publishView_->setDelegate(this);
  publishView_->contentTextView()->textView()->setReturnKeyType(ui::ReturnKeyType::Default);
  firstScroll_->addSubview(publishView_);

  // A text entry has no picture bar: the bar shrinks to zero height at its own lower edge, the
  // text area grows to 146 of the panel's 150 points, and the panel moves up to the top.
  if (channelType_ == 1) {
    publishView_->contentImageView()->setHidden(true);
    const ui::Rect bar = publishView_->imageBgView()->frame();
    publishView_->imageBgView()->setFrame(ui::Rect::make(bar.x(), bar.y() + bar.height(), bar.width(), 0));
    const ui::Rect text = publishView_->contentTextView()->frame();
    publishView_->contentTextView()->setFrame(ui::Rect::make(text.x(), text.y(), text.width(), 146));
    publishView_->contentTextView()->textView()->setFrame(ui::Rect::make(0, 0, text.width(), 146));
    publishView_->setFrame(ui::Rect::make(0, 0, screen.width, 150));
    firstScroll_->setScrollEnabled(false);
  } else if (channelType_ == 2) {
    firstScroll_->setScrollEnabled(false);
  } else if (channelType_ == 3) {
    // The options start 7.5 points below the panel: 7.5 + 150 + 7.5 puts them at 165.
    const ui::Rect panel = publishView_->frame();
    optionView_ = std::make_shared<ChannelOptionView>(
        ui::Rect::make(0, panel.y() + panel.height() + 7.5, screen.width, 120));
    optionView_->setMaxOptionCount(kMaxOptions);
    optionView_->setMaxTextCount(kMaxOptionText);
    optionView_->setDelegate(this);
    firstScroll_->addSubview(optionView_);
  }

  // Added last so that it lies over the other views. The publishing steps use it without a check,
  // so they need a loaded view.
  hud = std::make_shared<ui::ProgressHUD>(*view());
  view()->addSubview(hud);
}

void PublishChannelContentController::hidenChannelInfoView() { ui::Keyboard::shared().endEditing(*view(), true); }

void PublishChannelContentController::scrollViewWillBeginDragging(ui::ScrollView&) { hidenChannelInfoView(); }

// Takes back the lift made by didBeginEditing. The notification is not tied to this page's fields,
// hence the test that the page is on screen.
void PublishChannelContentController::keyBoradWillHiden() {
  auto scroll = firstScroll_;
  if (!scroll || !isOnScreen()) return;
  ui::View::animate(0.3, [scroll] { scroll->setContentOffset({0, 0}); });
}

void PublishChannelContentController::didBeginEditing(ChannelOptionView&, ui::TextField& textField) {
  // The field's frame taken in its own coordinates: its place in the editor counts twice, which
  // lifts the lower options well clear of the keyboard.
  const ui::Rect frame = textField.convertRectToView(textField.frame(), view().get());
  const double y = frame.y() - startX + 40;
  // Fields above this limit stay where they are. Beyond it the page scrolls by the excess: a y of
  // 400 gives an offset of 83.5.
  if (y < 316.5) return;
  auto scroll = firstScroll_;
  ui::View::animate(0.3, [scroll, y] { scroll->setContentOffset({0, y - 316.5}); });
}

// No path clears the earlier one, so a picture that was taken away again is not uploaded.
void PublishChannelContentController::selectImageWithPath(PublishView&, const std::optional<std::string>& imagePath) {
  tempImagePath_ = imagePath.value_or("");
}

void PublishChannelContentController::pViewController(PublishView&,
                                                      const std::shared_ptr<ui::ViewController>& viewController) {
  presentViewController(viewController, true);
}

void PublishChannelContentController::dViewControllerAnimated(PublishView&) {
  if (presentedViewController()) dismissViewController(true);
}

// An empty path goes straight on with an empty key, which the later steps read as "no picture".
// Otherwise publishing continues from the upload's callback.
void PublishChannelContentController::rightButtonAction() {
  if (tempImagePath_.empty()) {
    publishWithImageString("");
    return;
  }
  hud->setLabelText(uploadText(0));
  hud->show(true);
  uploadImage(tempImagePath_);
}

void PublishChannelContentController::uploadImage(const std::string& path) {
  auto weak = weakSelf();
  UpLoadFileService::singleton().simpleUploadWithBlock(
      path,
      [weak](const sdk::CloudResponseInfo& info, const std::string&, const base::Json& answer) {
        auto page = weak.lock();
        if (!page) return;
        // Hidden before the outcome is known, so the failure alert appears without the overlay; on
        // success the next step shows it again with its own text.
        page->hud->hide(true);
        if (!info.isOk() || !answer.is_object()) {
          page->showAlertViewWithTitle("提示", kUploadFailedText, "确定");
          return;
        }
        page->publishWithImageString(GameCommon::fieldText(answer, "key"));
      },
      [weak](const std::string&, float fraction) {
        // The fraction is scaled to percent: 0.5 is shown as 50.
        if (auto page = weak.lock()) page->hud->setLabelText(uploadText(static_cast<double>(fraction) * 100));
      });
}

// Checks the input and gathers the parameters. For an entry with a picture this runs after the
// upload, so a message here can come when the picture is already stored; the page stays open and
// the user can correct the entry.
void PublishChannelContentController::publishWithImageString(const std::string& imageKey) {
  const base::Json character = TempData::sharedInstance().getCharacterInfo()
                                   ? *TempData::sharedInstance().getCharacterInfo()
                                   : base::Json();
  const std::string body = publishView_->contentTextView()->textView()->text();
  // A body of blanks counts as empty for this check, yet the text is sent as typed, without
  // trimming.
  if (channelType_ == 3 && base::trimWhitespace(body).empty() && imageKey.empty()) {
    showMessageWithContent("必须填写内容或者添加一张图片");
    return;
  }
  if (channelType_ == 2 && imageKey.empty()) {
    showMessageWithContent("您必须添加一张图片");
    return;
  }
  base::Json params = base::Json::object();
  params["gameid"] = GameCommon::fieldText(character, "gameid");
  params["characterId"] = GameCommon::fieldText(character, "id");
  params["body"] = body;
  params["channelId"] = channelId_;
  if (channelType_ == 3) {
    base::Json options = base::Json::array();
    // Blank options are left out and the others are sent as typed, in the order of the fields.
    // "Yes", " " and "No" give two options and pass; one filled field is refused.
    for (const auto& field : optionView_->textFields()) {
      auto* text = dynamic_cast<ui::TextField*>(field.get());
      if (text && !base::trimWhitespace(text->text()).empty()) options.push_back(text->text());
    }
    if (options.size() < 2) {
      showMessageWithContent("至少要有两个选项");
      return;
    }
    params["options"] = options;
  }
  if (imageKey.empty()) {
    hud->setLabelText("发表内容...");
    hud->show(true);
    startPublishTopic(params);
    return;
  }
  publishImageTextContent(std::move(params), imageKey);
}

// Asks the image service about the uploaded picture by adding "?imageInfo" to its address, and
// sends the entry once the answer has supplied width and height. If the query fails, nothing is
// published.
void PublishChannelContentController::publishImageTextContent(base::Json params, const std::string& imageKey) {
  hud->setLabelText("发表内容...");
  hud->show(true);
  auto weak = weakSelf();
  NetManager::singleton().requestOtherWithURLStr(
      ImageService::getImgUrl(base::Json(imageKey)) + "?imageInfo", nullptr,
      [weak, params, imageKey](const io::HttpOperationRef&, const base::Json& answer) mutable {
        auto page = weak.lock();
        if (!page) return;
        params["imgUrl"] = imageKey;
        params["width"] = GameCommon::fieldNumber(answer, "width");
        params["height"] = GameCommon::fieldNumber(answer, "height");
        page->startPublishTopic(params);
      },
      [weak](const io::HttpOperationRef&, const io::HttpError& error) {
        auto page = weak.lock();
        if (!page || error.code == io::HttpErrorCode::Cancelled) return;
        page->hud->hide(true);
        page->showErrorMsgNotNetWorkMsg(base::Json(), "发表失败");
      });
}

// Last step of both paths, with and without a picture. The overlay is already showing, so the
// start block is empty; hiding it is left to the two outcomes.
void PublishChannelContentController::startPublishTopic(const base::Json& params) {
  auto weak = weakSelf();
  RequestForResultManager::singleton().requestResult(
      params, [] {}, kPublishCode,
      [weak](const io::HttpOperationRef&, const base::Json& entity) {
        auto page = weak.lock();
        if (!page) return;
        page->hud->hide(true);
        // Listeners get a pointer to the server's answer, which is sure to exist just during this
        // callback; one that needs it later must copy it. The post comes before the page is
        // popped.
        base::NotificationCenter::defaultCenter().post("channelDetailRefresh", &entity);
        page->showMessageWindowWithContent("发表成功", 0);
        if (auto* navigation = page->navigationController()) navigation->popViewController(true);
      },
      hideOverlayAndShowError(), className());
}
