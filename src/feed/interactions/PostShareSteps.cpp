/*
 * Runs a share from the menu tap to the sent card as a chain of callbacks. Entry 0 presents the
 * picker, whose delegate call stores the friend; the panel then opens at once or waits for
 * screenAppeared, and its confirmation sends the card. Because the source is read again at each
 * step, the card may hold newer data than the panel showed. The menu has to be built before taps
 * count, since they are checked against the stored entries.
 */
#include "feed/interactions/PostShareSteps.h"

#include "app/screen/BaseViewController.h"
#include "app/GameCommon.h"
#include "feed/CircleHeadViewController.h"
#include "feed/interactions/FeedShareCard.h"
#include "ui/Screen.h"
#include "web/ShareDynamicMsgService.h"

PostShareSteps::PostShareSteps(BaseViewController& screen, SourceReader source)
    : screen_(screen), source_(std::move(source)) {}

PostShareSteps::Source PostShareSteps::listPost(const base::Json& post, const std::string& thumb, bool needsId) {
  Source source;
  source.post = post;
  source.nickname = FeedShareCard::authorName(post);
  source.panelPicture = thumb;
  source.thumb = thumb;
  source.cardTitle = FeedShareCard::cardTitle(post, source.nickname);
  source.needsId = needsId;
  return source;
}

// The panel is shared and may live on elsewhere, so its pointer back to this object is cleared
// here.
PostShareSteps::~PostShareSteps() {
  if (panel_) panel_->setShareDelegate(nullptr);
}

void PostShareSteps::showMenu() {
  menu_ = CircleHeadViewController::createMenu();
  screen_.showShareAlertView(menu_);
}

// Entries and services are numbered in different orders: entry 5 gives 2, entry 6 gives 1.
int64_t PostShareSteps::serviceOfEntry(int64_t entry) {
  switch (entry) {
    case 3:
      return 3;
    case 5:
      return 2;
    case 6:
      return 1;
    default:
      return 0;
  }
}

void PostShareSteps::tapEntry(int64_t entry) {
  // The sheet offers only enabled entries; a greyed one does nothing here either.
  if (!menu_.is_array() || entry < 0 || entry >= static_cast<int64_t>(menu_.size())) return;
  if (GameCommon::fieldText(menu_[static_cast<size_t>(entry)], "isOnCLick") != "1") return;
  if (entry == 0) pickFriend();
  else if (const int64_t service = serviceOfEntry(entry); service != 0) shareOutside(service);
}

void PostShareSteps::shareOutside(int64_t service) {
  const Source source = source_();
  ShareDynamicMsgService::singleton().shareToOther(
      GameCommon::fieldText(source.post, "id"), GameCommon::fieldText(source.post, "title"),
      GameCommon::fieldText(source.post, "msg"), GameCommon::fieldText(source.post, "img"), source.nickname, service);
}

void PostShareSteps::pickFriend() {
  auto picker = std::make_shared<SelectUserController>();
  picker->setDelegate(this);
  screen_.presentViewController(picker, true, [] {});
}

void PostShareSteps::didSelectUser(SelectUserController&, const base::Json& userInfo) {
  friend_ = userInfo.is_object() ? userInfo : base::Json::object();
  // The panel comes once the picker has gone.
  if (screen_.isVisible()) showPanel();
  else panelWaits_ = true;
}

void PostShareSteps::screenAppeared() {
  if (!panelWaits_) return;
  // Cleared before showing, so the next appearance does not open the panel again, even when
  // showPanel returns early for want of a view.
  panelWaits_ = false;
  showPanel();
}

void PostShareSteps::showPanel() {
  auto view = screen_.view();
  if (!view) return;
  const Source source = source_();
  // The former panel loses its delegate before it is replaced, so a late tap on it cannot send to
  // the newly chosen friend.
  if (panel_) panel_->setShareDelegate(nullptr);
  panel_ = std::make_shared<ShareDynamicView>(view->frame());
  panel_->setShareDelegate(this);
  view->addSubview(panel_);
  panel_->setTextToView(FeedShareCard::panelTitle(source.post, source.nickname), GameCommon::fieldText(source.post, "msg"),
                        GameCommon::fieldText(friend_, "nickname"), source.panelPicture);
}

void PostShareSteps::shareToFriend(ShareDynamicView&) { sendCard(); }

void PostShareSteps::sendCard() {
  const Source source = source_();
  // With needsId false, a post without id still goes out, with an empty id in its card.
  if (source.needsId &&
      (!source.post.is_object() || GameCommon::isEmtity(GameCommon::getNewStringWithId(GameCommon::fieldText(source.post, "id"))))) {
    const ui::Size screen = ui::Screen::main().size();
    screen_.showMessageWithContent("网络异常，请检查网络", ui::Point{screen.width / 2, screen.height / 2});
    return;
  }
  // The screen must be held by a shared_ptr when this runs, or shared_from_this throws.
  auto self = std::dynamic_pointer_cast<BaseViewController>(screen_.shared_from_this());
  FeedShareCard::send(self, source.post, source.thumb, source.cardTitle, friend_);
}
