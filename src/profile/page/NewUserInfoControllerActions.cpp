// What the signed-in user does to the user shown: the more menu, follow and add as friend,
// unfollow and delete, the black list, the remark editor, chat, the ban screen, the own page's
// editor and the picture browser.

#include "app/Custom_tabbar.h"
#include "app/GameCommon.h"
#include "app/ScreenRegistry.h"
#include "base/NotificationCenter.h"
#include "base/NumberText.h"
#include "base/UserDefaults.h"
#include "media/PhotoGroupView.h"
#include "net/FansAndZanCountManager.h"
#include "net/ImageService.h"
#include "net/RequestCode.h"
#include "net/RequestForResultManager.h"
#include "net/UserShipTypeChangManager.h"
#include "profile/editor/PermissionsViewController.h"
#include "profile/editor/SimpleMyProfileController.h"
#include "profile/page/NewUserInfoController.h"
#include "profile/page/SetRemarkNameViewController.h"
#include "store/DataStoreManager.h"
#include "ui/AlertView.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"

namespace {

// The object of "reloadContent": everything changed.
const base::Json kUserPageReloadAll = "0";

// The flag is kept per signed-in account, under "meIsAnim_" followed by the user id, so signing in
// as another user reads another flag. A flag that is unset or empty counts as no, and so does a
// number other than 1.
bool userPageIsModerator() {
  const std::string flag = GameCommon::defaultsText("meIsAnim_" + GameCommon::myUserId());
  return !GameCommon::isEmtity(flag) && base::integerValue(flag) == 1;
}

// The index entry to clean is found through the user's stored record, so a user without a record
// in the store has nothing to clean.
void userPageCleanNameIndex(const std::string& userId) {
  if (auto record = DataStoreManager::getInfoWithUserId(userId))
    DataStoreManager::cleanIndexWithNameIndex(record->text("nameIndex"), "2");
}

}  // namespace

// Relation "1" is a friend and "2" a followed user, as the menu's delete and unfollow entries
// show. Request types use the same digits the other way round: type "1" follows or unfollows, type
// "2" adds or deletes a friend. Never pass one where the other is expected.
bool NewUserInfoController::isFriendShipType(const std::string& relation) {
  return relation == "1" || relation == "2";
}

bool NewUserInfoController::hasLoadedUser() const {
  return hostInfo_ && !GameCommon::isEmtity(hostInfo_->userId);
}

std::string NewUserInfoController::loadedUserId() const {
  return hostInfo_ ? hostInfo_->userId : std::string();
}

// The order is a contract with moreButtonAction, which takes the first title for the destructive
// slot and the last for cancel. The black list, report and cancel entries are always present, so
// there are at least three titles. A followed user seen by a non-moderator gives 备注, 拉黑, 举报, 取消关注,
// 取消.
std::vector<std::string> NewUserInfoController::menuTitles() const {
  const std::string relation = hostInfo_ ? hostInfo_->relation : std::string();
  std::vector<std::string> titles;
  if (relation == "1" || relation == "2") titles.push_back("备注");
  titles.push_back("拉黑");
  titles.push_back("举报");
  if (relation == "1") titles.push_back("删除好友");
  if (relation == "2") titles.push_back("取消关注");
  if (userPageIsModerator()) titles.push_back("封号");
  titles.push_back("取消");
  return titles;
}

// On the own page the button leads straight to the editor, since the relation entries make no
// sense there.
void NewUserInfoController::moreButtonAction() {
  if (isOwnPage()) {
    editMYUserInfo();
    return;
  }
  std::vector<std::string> titles = menuTitles();
  const std::string destructive = titles.front();
  // Everything between the first and the last title. For a user with no relation, seen by a
  // non-moderator, the list is 拉黑, 举报, 取消, so 拉黑 is destructive, 举报 the one other entry and 取消 the
  // cancel title.
  std::vector<std::string> others(titles.begin() + 1, titles.end() - 1);
  menu_ = std::make_shared<ui::ActionSheet>(
      "", std::static_pointer_cast<NewUserInfoController>(shared_from_this()), titles.back(),
      destructive, others);
  menu_->showInView(view().get());
}

// Entries are told apart by title and not by index, because an index shifts with the relation and
// the moderator flag: 举报 is third for a friend and second for a stranger. A title changed in
// menuTitles must be changed here too.
void NewUserInfoController::clickedButtonAtIndex(ui::ActionSheet& sheet, int64_t buttonIndex) {
  if (buttonIndex == sheet.cancelButtonIndex()) return;
  const std::string title = sheet.buttonTitleAtIndex(buttonIndex);
  if (title == "备注") {
    editButtonClick();
  } else if (title == "拉黑") {
    blackListStep();
  } else if (title == "举报") {
    pushScreen(ScreenRegistry::make("ReportViewController", base::Json{{"userId", loadedUserId()}, {"repoType", "1"}}),
               false);
  } else if (title == "删除好友") {
    deleteFriend();
  } else if (title == "取消关注") {
    cancelAttentionClick();
  } else if (title == "封号") {
    auto ban = std::make_shared<PermissionsViewController>();
    ban->setFuserid(userId_);
    pushScreen(ban, false);
  }
}

// A user already on the local black list gets only a notice. Otherwise this step just asks: the
// request is sent by pullBlackUser once the alert with kBlackListAlertTag is confirmed.
void NewUserInfoController::blackListStep() {
  if (DataStoreManager::isBlack(loadedUserId())) {
    showAlertViewWithTitle("提示", "该用户已在您黑名单中", "确定");
    return;
  }
  auto alert = std::make_shared<ui::AlertView>(
      "您确定要拉黑该用户吗？", "拉黑之后该用户将无法与您进行聊天,并且无法对您发表的动态进行评论",
      std::static_pointer_cast<NewUserInfoController>(shared_from_this()), "取消",
      std::vector<std::string>{"确定"});
  alert->setTag(kBlackListAlertTag);
  alert->show();
}

// The page is the delegate of several alerts, and the tag set before showing tells which one is
// answered. Deleting a friend asks for type "2" and unfollowing for type "1". Alerts with other
// tags belong to the base class and must be passed on to it.
void NewUserInfoController::clickedButtonAtIndex(ui::AlertView& alert, int64_t buttonIndex) {
  switch (alert.tag()) {
    case kBlackListAlertTag:
      if (buttonIndex != alert.cancelButtonIndex()) pullBlackUser();
      return;
    case kDeleteFriendAlertTag:
      if (buttonIndex != alert.cancelButtonIndex()) cancelFriend("2");
      return;
    case kCancelAttentionAlertTag:
      if (buttonIndex != alert.cancelButtonIndex()) cancelFriend("1");
      return;
    default:
      BaseViewController::clickedButtonAtIndex(alert, buttonIndex);
  }
}

void NewUserInfoController::deleteFriend() {
  auto alert = std::make_shared<ui::AlertView>(
      "提示", "您确定要删除该好友吗？", std::static_pointer_cast<NewUserInfoController>(shared_from_this()),
      "取消", std::vector<std::string>{"确定"});
  alert->setTag(kDeleteFriendAlertTag);
  alert->show();
}

void NewUserInfoController::cancelAttentionClick() {
  auto alert = std::make_shared<ui::AlertView>(
      "提示", "确实取消对该用户的关注吗？", std::static_pointer_cast<NewUserInfoController>(shared_from_this()),
      "取消", std::vector<std::string>{"确定"});
  alert->setTag(kCancelAttentionAlertTag);
  alert->show();
}

// Puts the user on the local black list first and asks the server afterwards; a failed answer
// takes the entry off again. The answers hold the page weakly, so the stored relation and the list
// stay right even when the user has left the page before they come.
void NewUserInfoController::pullBlackUser() {
  if (!hasLoadedUser()) return;
  DetectNetwork();
  // Copied out of hostInfo_, because the handlers need the id when the page, and its HostInfo with
  // it, may be gone.
  const std::string userId = hostInfo_->userId;
  DataStoreManager::SaveBlackListWithDic(base::Json{{"blackUserid", userId},
                                                    {"nickname", hostInfo_->nickName},
                                                    {"img", hostInfo_->headImgStr},
                                                    {"createDate", GameCommon::getCurrentTime()}},
                                         "1");
  auto weak = weakPage();
  RequestForResultManager::singleton().requestResult(
      base::Json{{"userid", userId}},
      [weak] {
        if (auto page = weak.lock(); page && page->hud) page->hud->show(true);
      },
      RequestCode::kProfile226,
      [weak, userId](const io::HttpOperationRef&, const base::Json&) {
        auto page = weak.lock();
        if (page && page->hud) page->hud->hide(true);
        // The black list ends the follows both ways, so the own tab's counters are asked again
        // when it next comes into view, as after a follow or an unfollow.
        base::UserDefaults::standard().setBool("userShipTypeHaveChange_" + GameCommon::myUserId(), true);
        // The value "unknow" is neither "1" nor "2", so the user stops counting as friend or
        // followed, and the remark, delete and unfollow entries drop out of the menu. The spelling
        // is stored and sent with "addBlackList" as it stands.
        storeRelation(userId, "unknow");
        if (page) {
          page->showMessageWindowWithContent("拉黑成功", 0);
          page->popPage();
        }
      },
      [weak, userId](const io::HttpOperationRef&, const base::Json& error) {
        // The server keeps no block, so neither do the message handlers that read the local list.
        DataStoreManager::deletePersonFromBlackListWithUserid(userId);
        auto page = weak.lock();
        if (!page) return;
        if (page->hud) page->hud->hide(true);
        page->showErrorMsg(error);
      });
}

void NewUserInfoController::updateDb(const std::string& type) { storeRelation(loadedUserId(), type); }

// Needs no page: the id and the type are captured by value. The notifications wait for the store's
// answer, so that listeners reading the relation find the new one, and a failed save tells nobody.
void NewUserInfoController::storeRelation(const std::string& userId, const std::string& type) {
  DataStoreManager::changshiptypeWithUserId(userId, type, [userId, type](bool saved, std::string) {
    if (!saved) return;
    userPageCleanNameIndex(userId);
    auto& center = base::NotificationCenter::defaultCenter();
    center.post("reloadContent", &kUserPageReloadAll);
    center.post("addBlackList", nullptr, base::Json{{"userid", userId}, {"shiptype", type}});
  });
}

// Keeps the archived copy, which the page shows before the server answers, in step with the new
// relation. A user without an archived object is skipped, so no archive entry arises that holds a
// relation and nothing else.
void NewUserInfoController::writeArchivedRelation(const std::string& userId, const std::string& relation) {
  auto& archive = UserShipTypeChangManager::sharedUserShipTypeChangManager();
  base::Json archived = archive.getUserInfo(userId);
  if (!archived.is_object()) return;
  archived["shiptype"] = relation;
  archive.saveUserInfo(userId, archived);
}

// Type "1" follows and type "2" adds a friend, as attentionClick and addFriendClick send them.
void NewUserInfoController::addFriend(const std::string& type) {
  changeRelation(RequestCode::kFollowOrAddFriend, type, true);
}

// "109" or "110" for the page's user; once the store has the new relation, the follow or the
// unfollow finishes, on the page when it is still there.
void NewUserInfoController::changeRelation(const char* code, const std::string& type, bool follow) {
  if (!hasLoadedUser()) return;
  DetectNetwork();
  // What the answer needs is copied from the page now, since followStored and unfollowStored may
  // run after it has closed.
  const RelationChange change{hostInfo_->userId, type, isFansPage_, fansTestRow_};
  auto weak = weakPage();
  RequestForResultManager::singleton().requestResult(
      base::Json{{"frienduserid", change.userId}, {"type", type}},
      [weak] {
        if (auto page = weak.lock(); page && page->hud) page->hud->show(true);
      },
      code,
      [weak, change, follow](const io::HttpOperationRef&, const base::Json& entity) {
        if (auto page = weak.lock(); page && page->hud) page->hud->hide(true);
        // Marks this account's counters as out of date, so it is set for a follow as well as for
        // an unfollow and does not depend on the page.
        base::UserDefaults::standard().setBool("userShipTypeHaveChange_" + GameCommon::myUserId(), true);
        // The new relation is the one the answer carries, not one worked out from the type asked
        // for. The archive gets it first, then the store, and the remaining steps run from the
        // store's callback.
        const std::string relation = GameCommon::fieldText(entity, "shiptype");
        writeArchivedRelation(change.userId, relation);
        DataStoreManager::changshiptypeWithUserId(change.userId, relation,
                                                  [weak, change, relation, follow](bool, std::string) {
                                                    if (follow)
                                                      followStored(weak, change, relation);
                                                    else
                                                      unfollowStored(weak, change, relation);
                                                  });
      },
      [weak](const io::HttpOperationRef&, const base::Json& error) {
        // Nothing was written before the answer, so a failure has only the overlay to take down
        // and the error to show.
        auto page = weak.lock();
        if (!page) return;
        if (page->hud) page->hud->hide(true);
        page->showErrorMsg(error);
      });
}

// The page is locked once at the top, and that strong reference keeps it alive to the end, through
// popPage. Steps that concern other screens stand outside the page checks so that they run without
// it.
void NewUserInfoController::followStored(const std::weak_ptr<NewUserInfoController>& weak, const RelationChange& change,
                                         const std::string& relation) {
  auto page = weak.lock();
  if (page && page->hud) page->hud->hide(true);
  const std::string& userId = change.userId;
  auto& center = base::NotificationCenter::defaultCenter();
  center.post("friendState", nullptr, base::Json{{"userid", userId}, {"shiptype", relation}});
  DataStoreManager::deleteMemberFromListWithUserid(userId);
  // Type "2" turns a fan into a friend, so the fan count loses one; unfollowStored adds it back
  // for the same type.
  if (change.type == "2") FansAndZanCountManager::singleton().removeFanMember();
  auto& greetings = UserShipTypeChangManager::sharedUserShipTypeChangManager();
  if (page) {
    // The page's list is read afresh before greeting, because sayHello appends to it and stores
    // the whole list back; an outdated copy would drop greetings stored since.
    const base::Json stored = greetings.sayHelloUsers();
    page->tqSDArray_ = stored.is_array() ? stored : base::Json::array();
  }
  if (!greetings.havedSayHello(userId)) sayHello(weak, userId);
  if (DataStoreManager::isBlack(userId)) DataStoreManager::deletePersonFromBlackListWithUserid(userId);
  if (page) page->showMessageWindowWithContent("关注成功", 0);
  // A friend added from the fans list needs only that row refreshed, named by its number as text:
  // row 3 posts "3" under "reloadFansKey". Other cases ask for a full reload.
  if (change.type == "2" && change.fromFansList) {
    const base::Json row = std::to_string(change.fansRow);
    center.post("reloadFansKey", &row);
  } else {
    center.post("reloadContent", &kUserPageReloadAll);
  }
  center.post("reloadContactList");
  // The contact list has been told by now; what follows only shows the result and leaves, which
  // needs the page.
  if (!page) return;
  page->showMessageWindowWithContent("添加成功", 0);
  page->popPage();
}

// Type "1" unfollows and type "2" deletes a friend, the reverse of addFriend with the same type.
void NewUserInfoController::cancelFriend(const std::string& type) {
  changeRelation(RequestCode::kUnfollowOrRemoveFriend, type, false);
}

// The name index is cleaned before the notifications go out, so lists that reload on them do not
// meet the old entry. Only type "2" changes the fan count: the former friend counts as a fan
// again.
void NewUserInfoController::unfollowStored(const std::weak_ptr<NewUserInfoController>& weak,
                                           const RelationChange& change, const std::string& relation) {
  auto page = weak.lock();
  userPageCleanNameIndex(change.userId);
  auto& center = base::NotificationCenter::defaultCenter();
  center.post("reloadContent", &kUserPageReloadAll);
  center.post("friendState", nullptr, base::Json{{"userid", change.userId}, {"shiptype", relation}});
  if (change.type == "1") {
    if (page) page->showMessageWindowWithContent("取消成功", 0);
  } else if (change.type == "2") {
    FansAndZanCountManager::singleton().addFanMember();
    if (page) page->showMessageWindowWithContent("删除成功", 0);
  }
  if (page) page->popPage();
  center.post("reloadContactList");
}

void NewUserInfoController::getSayHello() {
  if (!hasLoadedUser()) return;
  sayHello(weakPage(), hostInfo_->userId);
}

// Runs without an overlay, and a failure is silent, leaving the greeted list and the message mark
// untouched. On success the id is added to the page's list while the page lives, otherwise to the
// stored list, and the whole list is saved back.
void NewUserInfoController::sayHello(const std::weak_ptr<NewUserInfoController>& weak, const std::string& userId) {
  RequestForResultManager::singleton().requestResult(
      base::Json{{"touserid", userId}}, nullptr, RequestCode::kSayHello,
      [weak, userId](const io::HttpOperationRef&, const base::Json&) {
        auto& greetings = UserShipTypeChangManager::sharedUserShipTypeChangManager();
        base::Json list;
        if (auto page = weak.lock()) {
          page->tqSDArray_.push_back(userId);
          list = page->tqSDArray_;
        } else {
          list = greetings.sayHelloUsers();
          // A store that holds no list yet starts with an empty one, so that push_back has an
          // array to add to.
          if (!list.is_array()) list = base::Json::array();
          list.push_back(userId);
        }
        DataStoreManager::storeThumbMsgUser(userId, "1");
        greetings.setSayHelloUsers(list);
      },
      [](const io::HttpOperationRef&, const base::Json&) {});
}

// The editor is filled from the loaded copy. Its friend flag is true for followed users as well as
// friends, the same two relations for which the menu offers a remark.
void NewUserInfoController::editButtonClick() {
  if (!hostInfo_ || userId_.empty()) return;
  auto editor = std::make_shared<SetRemarkNameViewController>();
  editor->setUserName(hostInfo_->userName);
  editor->setNickName(hostInfo_->nickName);
  editor->setUserId(hostInfo_->userId);
  editor->setAlirName(hostInfo_->alias);
  editor->setIsFriend(isFriendShipType(hostInfo_->relation));
  pushScreen(editor, false);
}

// Uses the id the opener set, so a chat can start before the user's data has loaded.
void NewUserInfoController::startChat(UserInfoBottomView&) {
  if (userId_.empty()) return;
  pushScreen(ScreenRegistry::make("KKChatController", base::Json{{"chatWithUser", userId_}, {"type", "normal"}}), true);
}

void NewUserInfoController::addFriendClick(UserInfoBottomView&) { addFriend("2"); }

void NewUserInfoController::attentionClick(UserInfoBottomView&) { addFriend("1"); }

void NewUserInfoController::didBackBtnAction() { popPage(); }

void NewUserInfoController::didWhyBtnAction() {
  pushScreen(ScreenRegistry::make("RuleViewController", base::Json{{"myUrl", "content.html?10"}}), false);
}

void NewUserInfoController::editMYUserInfo() {
  pushScreen(std::make_shared<SimpleMyProfileController>(), false);
}

// Builds one browser item per picture and opens at the tile tapped. Pictures and tiles pair up by
// index, so both lists must keep the same order.
void NewUserInfoController::photoWallPhotoTaped(uint64_t index, PhotoWallView& photoWall) {
  if (!hostInfo_) return;
  const auto& tiles = photoWall.arrayPhotos();
  std::vector<PhotoGroupItem> items;
  for (size_t i = 0; i < hostInfo_->headImgArray.size(); ++i) {
    PhotoGroupItem item;
    // A picture without a URL still gets an item with an empty one; skipping it would shift the
    // later pictures against their tiles.
    item.largeImageURL = ImageService::getImageUrl4(hostInfo_->headImgArray[i]).value_or("");
    // With three pictures and two tiles, the third item simply has no thumbnail.
    if (i < tiles.size()) item.thumbView = tiles[i]->viewPhoto();
    items.push_back(std::move(item));
  }
  // No pictures: the placeholder tile opens nothing.
  if (items.empty() || index >= tiles.size()) return;
  auto browser = std::make_shared<PhotoGroupView>(std::move(items));
  browser->setBlurEffectBackground(false);
  // The navigation controller's view is preferred so that the browser can cover the navigation bar
  // too; a page outside a navigation stack uses its own view.
  ui::View* container = navigationController() ? navigationController()->view().get() : view().get();
  browser->presentFromImageView(tiles[index]->viewPhoto(), *container, true, nullptr);
}
