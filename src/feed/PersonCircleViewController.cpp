/*
 * Shows one user's posts page by page, first from a kept copy and then from the server. Both
 * sources go through detailResopnseData, which builds the models in the background and changes
 * list, header and table on the main queue. An empty aboutOthersId_ stands for the first page,
 * which replaces the list; any other value asks for posts to append. Two counters, generation_ for
 * requests and pagesHanded_ for pages, keep late results from undoing newer ones. userId and
 * shipType are read in viewDidLoad and must be set before it.
 */
#include "feed/PersonCircleViewController.h"

#include "app/GameCommon.h"
#include "base/KeyValueCache.h"
#include "base/Queue.h"
#include "feed/PersonCircleTopView.h"
#include "feed/records/WBStatus.h"
#include "feed/records/WBTimelineItem.h"
#include "feed/records/ZVCircleofFriendsLayout.h"
#include "net/PullMsgManager.h"
#include "net/RequestForResultManager.h"
#include "net/UserShipTypeChangManager.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Image.h"
#include "ui/Screen.h"

namespace {

using Json = base::Json;

}  // namespace

PersonCircleViewController::PersonCircleViewController() = default;

PersonCircleViewController::~PersonCircleViewController() = default;

std::shared_ptr<PersonCircleViewController> PersonCircleViewController::strongSelf() {
  return std::static_pointer_cast<PersonCircleViewController>(shared_from_this());
}

// The id becomes part of a cache name, so one holding a slash, two dots or a zero byte gets an
// empty name, and viewDidLoad then works without a cache. For example, "42" gives
// "personcirclecacte_42" and "a/b" gives "". Changing the prefix, odd spelling included, would
// orphan the pages already kept.
std::string PersonCircleViewController::cacheNameOf(const std::string& userId) {
  if (userId.find('/') != std::string::npos || userId.find("..") != std::string::npos ||
      userId.find('\0') != std::string::npos)
    return "";
  return "personcirclecacte_" + userId;
}

void PersonCircleViewController::viewDidLoad() {
  BaseCircleofFriendsViewController::viewDidLoad();
  setTopViewWithTitle("个人动态", true);
  createBottomeditView();
  const double W = ui::Screen::main().size().width;
  // The header has to exist before a page is handled, because detailResopnseData fills it. Its 370
  // are 320 of cover, 40 of head picture below that and 10 of space.
  personCircleTopView_ = std::make_shared<PersonCircleTopView>(ui::Rect::make(0, 0, W, 370));
  tableView()->setTableHeaderView(personCircleTopView_);

  if (const std::string name = cacheNameOf(userId); !name.empty()) {
    cache_ = std::make_shared<base::KeyValueCache>(name);
    // The empty key marks the kept copy as a first page. Handing it over before the request goes
    // out gives it the lower page number, so the server's answer wins whichever is built first.
    if (auto cached = cache_->objectForKey(name)) detailResopnseData(*cached, "");
  }
  aboutOthersId_.clear();
  getInfoFromNet();
}

void PersonCircleViewController::createBottomeditView() {
  const ui::Size screen = ui::Screen::main().size();
  const double W = screen.width, H = screen.height;
  footView_ = std::make_shared<ui::View>(ui::Rect::make(0, H - 40, W, 40));
  footView_->setBackgroundColor(ui::Color::clear());
  view()->addSubview(footView_);
  auto bar = std::make_shared<ui::View>(ui::Rect::make(0, 0, W, 40));
  bar->setBackgroundColor(ui::Color::rgb255(36, 39, 46));
  footView_->addSubview(bar);
  relationButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect::make((W - 320) / 2, 0, 320, 40));
  bar->addSubview(relationButton_);

  std::weak_ptr<PersonCircleViewController> weak = strongSelf();
  // These two relations need no button, so the bar just built is taken away again and the table
  // gets the full height.
  if (shipType == "1" || shipType == "2") {
    removeRelationBar();
  } else if (shipType == "3" || shipType == "unkown") {
    const bool fan = shipType == "3";
    relationButton_->setBackgroundImage(ui::Image::named(fan ? "addFriend01" : "addAttention01"), ui::ControlState::Normal);
    relationButton_->setBackgroundImage(ui::Image::named(fan ? "addFriend02" : "addAttention02"), ui::ControlState::Highlighted);
    // The button belongs to the screen, so its handler holds the screen weakly; a strong hold
    // would form a cycle and neither would be freed.
    relationButton_->addTarget(
        [weak, fan](ui::Control&) {
          if (auto self = weak.lock()) fan ? self->addFriendClick() : self->attentionClick();
        },
        ui::ControlEvents::TouchUpInside);
    // Ends the table where the bar begins, or the last row would be hidden behind it: a screen 667
    // high leaves 627.
    tableView()->setFrame(ui::Rect::make(0, 0, W, H - 40));
  }
}

// Serves both the setup and a successful change of relation. footView_ stays set after it leaves
// the screen, and the check covers a call made before the bar exists.
void PersonCircleViewController::removeRelationBar() {
  const ui::Size screen = ui::Screen::main().size();
  if (footView_) footView_->removeFromSuperview();
  tableView()->setFrame(ui::Rect::make(0, 0, screen.width, screen.height));
}

void PersonCircleViewController::addFriendClick() { changeRelation("2"); }

void PersonCircleViewController::attentionClick() { changeRelation("1"); }

// The type is "2" from the friend button and "1" from the follow button. The bar goes away after
// the server agrees; a failure shows its message and leaves the button there for another try.
void PersonCircleViewController::changeRelation(const std::string& type) {
  std::weak_ptr<PersonCircleViewController> weak = strongSelf();
  UserShipTypeChangManager::sharedUserShipTypeChangManager().addFriend(
      userId, type,
      [weak](const io::HttpOperationRef&, const Json&) {
        if (auto self = weak.lock()) self->removeRelationBar();
      },
      [weak](const io::HttpOperationRef&, const Json& failure) {
        if (auto self = weak.lock()) self->showErrorMsg(failure);
      });
}

void PersonCircleViewController::getInfoFromNet() {
  Json params{{"userid", userId}, {"maxSize", kPageSize}};
  // Copied so that the answer is treated as the page it was asked for, even if aboutOthersId_ has
  // changed by the time it arrives.
  const std::string key = aboutOthersId_;
  if (!key.empty()) params["aboutOthersId"] = key;
  const uint64_t generation = ++generation_;
  std::weak_ptr<PersonCircleViewController> weak = strongSelf();
  RequestForResultManager::singleton().requestResult(
      params, [] {}, "331",
      [weak, key, generation](const io::HttpOperationRef&, const Json& entity) {
        auto self = weak.lock();
        // A later first-page request (a pull to refresh) overtook this one.
        if (!self || (generation != self->generation_ && self->aboutOthersId_.empty())) return;
        self->detailResopnseData(entity, key);
      },
      [weak](const io::HttpOperationRef&, const Json& failure) {
        if (auto self = weak.lock()) {
          self->stopLoding();
          self->showErrorMsg(failure);
        }
      },
      className());
}

void PersonCircleViewController::detailResopnseData(const Json& entity, const std::string& forKey) {
  // An answer of another shape ends the loading state and leaves the list as it was.
  if (!entity.is_object()) {
    stopLoding();
    return;
  }
  // The model and the post layouts are made on a background queue; the list, the header and the
  // table change afterwards on the main queue, and a first page shown is then kept in the cache,
  // off the main queue again. The work holds the screen weakly, and its hold while it works ends
  // on the main queue.
  std::weak_ptr<PersonCircleViewController> weak = strongSelf();
  auto cache = cache_;
  // Numbered here, in the order of handing over, because background work may finish in another
  // order. If the kept copy is 1 and the server's page 2, and 2 is shown first, then 1 is smaller
  // than firstPageShown_ and is discarded. Pages to append take numbers too but are not compared.
  const uint64_t handed = ++pagesHanded_;
  base::Queue::global().async([weak, entity, forKey, cache, handed] {
    auto self = weak.lock();
    if (!self) return;
    auto item = FeedRecordMapper::modelWithJSON<WBTimelineItem>(entity);
    std::vector<std::shared_ptr<ZVCircleofFriendsLayout>> made;
    for (const auto& status : item->dynamicMsgList) made.push_back(ZVCircleofFriendsLayout::initWithStatus(status, 0));
    base::Queue::main().async([self = std::move(self), item, made = std::move(made), forKey, entity, cache, handed] {
      if (forKey.empty()) {
        // A first page handed over before the one shown (the kept page, built after the
        // server's answer) neither replaces it nor the kept copy.
        if (handed < self->firstPageShown_) return;
        self->firstPageShown_ = handed;
        // Stores the raw answer under the cache's own name, the same key viewDidLoad reads. A kept
        // copy that gets shown passes through here as well and is written back unchanged.
        if (cache) base::Queue::global().async([cache, entity] { cache->setObject(entity, cache->name()); });
        // Cleared this late so that the old rows stay visible until the new ones are ready to take
        // their place.
        self->layouts().clear();
      }
      self->layouts().insert(self->layouts().end(), made.begin(), made.end());
      self->personCircleTopView_->setItem(item);
      // Runs in the same main-queue block as the change of the layouts, so the table does not draw
      // from a half-changed list.
      self->tableView()->reloadData();
      self->stopLoding();
    });
  });
}

void PersonCircleViewController::loadMoreMessage() {
  // Continues after the last post in the list, whose aboutOthersId goes out with the request. With
  // no posts the key is empty, and this turns into a request for the first page.
  aboutOthersId_ = layouts().empty() ? "" : layouts().back()->status->aboutOthersId;
  getInfoFromNet();
}

void PersonCircleViewController::pullToReferMessage() {
  PullMsgManager::singleton().requestAboutMeCount();
  // Must come before the request: the empty key makes it a first page and also lets getInfoFromNet
  // recognise older answers as overtaken. The rows stay until the new page arrives.
  aboutOthersId_.clear();
  getInfoFromNet();
}
