/*
 * Turns the general post composer into one for judging a teammate: it rearranges the inherited
 * views, adds an anonymous switch below the picture area and sends a request of its own. The
 * length check in saveMyNews stands before the base composer's saving, and publishWithImageString
 * passes the picture keys and the trimmed text on to gagPig. The switch only sets niming_, which
 * gagPig reads when it builds the request. A successful answer is announced first, and the way
 * back through tucaoSuccess follows after a delay.
 */
#include "judging/compose/CreatePigTeamCommentController.h"

#include "app/GameCommon.h"
#include "app/TempData.h"
#include "base/NotificationCenter.h"
#include "base/Queue.h"
#include "base/Text.h"
#include "base/UserDefaults.h"
#include "net/RequestForResultManager.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"
#include "ui/Switch.h"
#include "ui/TextView.h"

namespace {

using Json = base::Json;

}  // namespace

void CreatePigTeamCommentController::viewDidLoad() {
  SendNewsViewController::viewDidLoad();
  const double W = ui::Screen::main().size().width;
  setTitleText(kTitle);
  if (topBtn()) topBtn()->removeFromSuperview();
  editIV()->setFrame(ui::Rect::make(5, startX + 5, W - 10, 128));
  editIV()->setBackgroundColor(ui::Color::clear());
  ui::Rect add = PhotoB()->frame();
  add.origin.y = 207;
  PhotoB()->setFrame(add);
  // The background ends 10 below the photo button, so the button has to be moved before this line
  // reads its frame.
  bgView()->setFrame(ui::Rect::make(0, 0, W, add.y() + add.height() + 10));

  swView_ = std::make_shared<ui::View>(ui::Rect::make(0, bgView()->frame().height() + 10, W, 40));
  swView_->setBackgroundColor(ui::Color::whiteColor());
  view()->addSubview(swView_);
  auto label = std::make_shared<ui::Label>(ui::Rect::make(10, 0, 150, 40));
  label->setBackgroundColor(ui::Color::clear());
  label->setTextColor(ui::Color::black());
  label->setFont(ui::Font::boldSystemFont(15));
  label->setText("匿名发送");
  swView_->addSubview(label);
  mSwitch_ = std::make_shared<ui::Switch>(ui::Rect::make(W - 50 - 10, 5, 50, 28));
  // The controller owns the switch and the switch owns this handler; a strong reference here would
  // form a cycle and keep the composer alive.
  const std::weak_ptr<CreatePigTeamCommentController> weak =
      std::static_pointer_cast<CreatePigTeamCommentController>(shared_from_this());
  mSwitch_->addTarget([weak](ui::Control& sender) {
    if (auto self = weak.lock()) self->switchAction(static_cast<ui::Switch&>(sender));
  }, ui::ControlEvents::ValueChanged);
  swView_->addSubview(mSwitch_);
  placeholderL()->setText(kStartPlaceholder);
}

void CreatePigTeamCommentController::layoutPictureArea() {
  const double W = ui::Screen::main().size().width;
  const size_t n = uploadImagePathArray().size();
  ui::Rect area = bgView()->frame();
  // Each step adds 91.25: 3 pictures give 303, and a fourth gives 394.25 and moves the switch
  // strip to 404.25. Above 11 the area keeps the height it had.
  if (n <= 3) area.size.height = 303;
  else if (n <= 7) area.size.height = 394.25;
  else if (n <= 11) area.size.height = 485.5;
  bgView()->setFrame(area);
  // The strip exists only after viewDidLoad has built it, hence the check.
  if (swView_) swView_->setFrame(ui::Rect::make(0, area.height() + 10, W, 40));
}

void CreatePigTeamCommentController::chooseImage(const std::shared_ptr<ui::Image>& image) {
  // The base goes first because layoutPictureArea sizes the area from the picture list as it
  // stands at that moment.
  SendNewsViewController::chooseImage(image);
  layoutPictureArea();
}

void CreatePigTeamCommentController::deletePhoto() {
  SendNewsViewController::deletePhoto();
  layoutPictureArea();
}

void CreatePigTeamCommentController::switchAction(ui::Switch& sender) {
  niming_ = sender.isOn();
  // The warning appears on switching on only; switching off is silent.
  if (niming_) showMessageWithContent(kAnonymousText);
}

void CreatePigTeamCommentController::saveMyNews() {
  // Counted as typed, before trimming.
  const size_t length = dynamicTV() ? base::utf16Length(dynamicTV()->text()) : 0;
  // An empty text passes on to the base's saveMyNews, while 1 to 6 units stop here. The count is
  // in UTF-16 units: five letters and one emoji outside the basic plane make 7 and pass.
  if (length >= 1 && length < static_cast<size_t>(kLeastLength)) {
    showAlertViewWithTitle("提示", kTooShortText, "知道啦");
    if (hud) hud->hide(true);
    return;
  }
  SendNewsViewController::saveMyNews();
}

void CreatePigTeamCommentController::publishWithImageString(const std::string& imageString) {
  gagPig(imageString, trimmedText());
}

void CreatePigTeamCommentController::gagPig(const std::string& imageString, const std::string& content) {
  Json params = Json::object();
  // The profile id is left out when empty, whereas the match fields below are sent even if they
  // are empty.
  if (!pigId_.empty()) params["ptmId"] = pigId_;
  params["charactername"] = characterName_;
  params["realm"] = realmName_;
  params["gameid"] = gameId_;
  params["gid"] = gId_;
  params["userId"] = GameCommon::myUserId();
  params["content"] = content;
  params["img"] = imageString;
  params["anonymous"] = niming_ ? "1" : "0";
  const base::JsonRef character = TempData::sharedInstance().getCharacterInfo();
  params["fromCharacterName"] = GameCommon::fieldText(character ? *character : Json(), "name");

  const std::weak_ptr<CreatePigTeamCommentController> weak =
      std::static_pointer_cast<CreatePigTeamCommentController>(shared_from_this());
  // Worked out now because the start handler runs with its own captures. With pictures that
  // handler changes only the label; without them it also shows the overlay.
  const bool withoutPictures = imageString.empty();
  RequestForResultManager::singleton().requestResult(
      params,
      [weak, withoutPictures] {
        auto self = weak.lock();
        if (!self || !self->hud) return;
        self->view()->bringSubviewToFront(self->hud.get());
        self->hud->setLabelText("正在提交你的吐槽信息...");
        if (withoutPictures) self->hud->show(true);
      },
      "404",
      [weak](const io::HttpOperationRef&, const Json&) {
        auto self = weak.lock();
        if (!self) return;
        self->setIsOnClick(false);
        if (self->hud) self->hud->hide(true);
        base::NotificationCenter::defaultCenter().post("tucaoSuccess");
        // The strong capture keeps the composer alive through the delay. If it has left its
        // navigation controller by then, tucaoSuccess simply returns.
        base::Queue::main().after(kReturnDelay, [self] { self->tucaoSuccess(); });
      },
      [weak](const io::HttpOperationRef&, const Json& error) {
        auto self = weak.lock();
        if (!self) return;
        self->setIsOnClick(false);
        if (self->hud) self->hud->hide(true);
        self->showErrorMsgNotNetWorkMsg(error, kNetworkText);
      },
      className());
}

void CreatePigTeamCommentController::tucaoSuccess() {
  auto* navigation = navigationController();
  if (!navigation) return;
  // The gag wall is the boards' screen: known here by its class name, as screens know each other.
  for (const auto& screen : navigation->viewControllers()) {
    // Only a BaseViewController has the class name asked for below, so other screens in the stack
    // are skipped.
    auto* page = dynamic_cast<BaseViewController*>(screen.get());
    if (page && page->className() == "ZVGagWallController") {
      navigation->popToViewController(screen.get(), true);
      return;
    }
  }
  navigation->popViewController(true);
}
