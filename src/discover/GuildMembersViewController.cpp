/*
 * Lists the members of one guild page by page and offers actions on a tapped member, depending on
 * whether a user is bound to the character. The first load, the header pull and the footer pull
 * share getguildMembersFromNet, where m_pageCount_ decides which page is asked for and whether the
 * reply replaces or extends m_dataArray_. A tap stores the row in m_infoNum_ and shows a tagged
 * alert; clickedButtonAtIndex then picks the action by tag and button and fetches the record
 * through alertRecord. Binding takes two requests in a row, bangdingroleWithdic and then
 * addCharacter, and success closes the page.
 */
#include "discover/GuildMembersViewController.h"

#include "app/GameCommon.h"
#include "app/ScreenRegistry.h"
#include "base/UserDefaults.h"
#include "characters/CharacterAndTitleService.h"
#include "discover/search/RoleCell.h"
#include "media/UIImageViewNetImage.h"
#include "net/ImageService.h"
#include "net/RequestCode.h"
#include "net/RequestForResultManager.h"
#include "ui/AlertView.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"

namespace {

// The member's binder: a dictionary, or nothing for a character bound to nobody.
base::Json guildMemberUser(const base::Json& record) {
  // Callers tell bound from unbound with is_object() alone, so a missing "user", a null and a
  // plain text there must all come back as something that is not an object.
  if (!record.is_object()) return nullptr;
  const auto user = record.find("user");
  return user != record.end() && user->is_object() ? *user : base::Json();
}

}  // namespace

// The table points back to this object as data source and delegate, and an alert may still be open
// when the page goes. Both are detached so that neither calls back into it.
GuildMembersViewController::~GuildMembersViewController() {
  if (m_myTableView_) {
    m_myTableView_->setDataSource(nullptr);
    m_myTableView_->setDelegate(nullptr);
  }
  if (alertView1_) alertView1_->setDelegate({});
  if (rowAlert_) rowAlert_->setDelegate({});
}

// Works only while a shared_ptr owns the controller, so it must not be called from the constructor
// or destructor.
std::weak_ptr<GuildMembersViewController> GuildMembersViewController::weakGuild() {
  return std::static_pointer_cast<GuildMembersViewController>(shared_from_this());
}

void GuildMembersViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  // The list must be an empty array before the table gets its data source, because numberOfRows
  // reports its size.
  m_dataArray_ = base::Json::array();
  m_pageCount_ = 0;
  const ui::Size screen = ui::Screen::main().size();
  const double w = screen.width;

  // Leaves 25 points at the bottom for the help label: on a screen 667 high the table ends at 642,
  // where the label starts.
  m_myTableView_ = std::make_shared<ui::TableView>(ui::Rect::make(0, startX, w, screen.height - 25 - startX),
                                                   ui::TableViewStyle::Plain);
  m_myTableView_->setRowHeight(kRowHeight);
  m_myTableView_->setDataSource(this);
  m_myTableView_->setDelegate(this);
  setExtraCellLineHidden(*m_myTableView_);
  auto top = std::make_shared<ui::ImageView>(ui::Rect::make(0, 0, w, 176));
  top->setImage(ui::Image::named("guildTop.jpg"));
  m_myTableView_->setTableHeaderView(top);
  view()->addSubview(m_myTableView_);
  addheadView(m_myTableView_);
  addFootView(m_myTableView_);

  auto help = std::make_shared<ui::Label>(ui::Rect::make(0, screen.height - 25, w, 25));
  help->setBackgroundColor(ui::Color::whiteColor());
  help->setFont(ui::Font::systemFont(12));
  help->setTextAlignment(ui::TextAlignment::Center);
  help->setTextColor(ui::Color::rgb255(41, 164, 246));
  help->setText("角色在公会里查不到？");
  // A label ignores touches by default, so without this the tap recognizer would never fire.
  help->setUserInteractionEnabled(true);
  // The controller's view holds the label and its recognizer, so a strong pointer in the handler
  // would form a cycle and keep the page alive.
  auto weak = weakGuild();
  help->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer& tap) {
    if (tap.state() != ui::GestureRecognizerState::Ended) return;
    if (auto self = weak.lock()) self->didClickHelp();
  }));
  view()->addSubview(help);

  hud = std::make_shared<ui::ProgressHUD>(*view());
  hud->setLabelText("获取中...");
  view()->addSubview(hud);
  setTopViewWithTitle(guildStr_, true);
  // Comes last because the request's callbacks use the table and the hud created above.
  getguildMembersFromNet();
}

// Both indicators are ended because the reply handlers don't know whether the header, the footer
// or the first load started the request.
void GuildMembersViewController::endRefreshing() {
  endHeaderFreshing(*m_myTableView_);
  endFooterFreshing(*m_myTableView_);
}

void GuildMembersViewController::getguildMembersFromNet() {
  const base::Json params{{"organizationName", guildStr_},
                          {"gameid", gameidStr_},
                          {"gamerealm", realmStr_},
                          {"pageIndex", m_pageCount_},
                          {"maxSize", kPageSize}};
  // The callbacks hold the page weakly, so a slow request neither keeps a closed page alive nor
  // touches a destroyed one. Each callback locks again, since the page may go away between them.
  auto weak = weakGuild();
  RequestForResultManager::singleton().requestResult(
      params,
      [weak] {
        auto self = weak.lock();
        if (!self || !self->hud) return;
        self->hud->setLabelText("获取中...");
        self->hud->show(true);
      },
      RequestCode::kDiscover219,
      [weak](const io::HttpOperationRef&, const base::Json& entity) {
        auto self = weak.lock();
        if (!self) return;
        if (self->hud) self->hud->hide(true);
        self->endRefreshing();
        // A reply that is not an array ends the indicators but leaves the list and the page number
        // as they were.
        if (!entity.is_array()) return;
        // Page 0 replaces the list and later pages extend it. If page 0 brings 3 members and page
        // 1 brings 2, the list holds 5 and the next request asks for page 2. An empty first page
        // clears the list.
        if (self->m_pageCount_ == 0) self->m_dataArray_ = base::Json::array();
        for (const auto& member : entity) self->m_dataArray_.push_back(member);
        ++self->m_pageCount_;
        self->m_myTableView_->reloadData();
      },
      [weak](const io::HttpOperationRef&, const base::Json& error) {
        auto self = weak.lock();
        if (!self) return;
        self->endRefreshing();
        if (self->hud) self->hud->hide(true);
        self->shoowErrorMsg(error);
      },
      className());
}

void GuildMembersViewController::headerRefreshing() {
  // Only the page number is reset. The old rows stay visible until the reply for page 0 arrives,
  // and they remain if the request fails.
  m_pageCount_ = 0;
  getguildMembersFromNet();
}

void GuildMembersViewController::footerRefreshing() { getguildMembersFromNet(); }

void GuildMembersViewController::didClickHelp() {
  auto help = ScreenRegistry::make("HelpViewController", base::Json{{"myUrl", "content.html?3"}});
  if (auto* navigation = navigationController(); navigation && help) navigation->pushViewController(help, true);
}

// Only "0" selects the male picture; any other text, an empty one included, selects the female
// one.
std::string GuildMembersViewController::headPlaceholderImage(const std::string& gender) {
  return gender == "0" ? "people_man.png" : "people_woman.png";
}

int64_t GuildMembersViewController::numberOfRows(ui::TableView&, int64_t) {
  return static_cast<int64_t>(m_dataArray_.size());
}

std::shared_ptr<ui::TableViewCell> GuildMembersViewController::cellForRow(ui::TableView& tableView,
                                                                          const ui::IndexPath& indexPath) {
  // Cells are recycled between bound and unbound members, so both branches below set the portrait
  // button, the marker picture and the nickname. A setting made in just one branch would show up
  // on the wrong row after scrolling.
  auto cell = std::dynamic_pointer_cast<RoleCell>(tableView.dequeueReusableCell(kCellIdentifier));
  if (!cell) cell = std::make_shared<RoleCell>(ui::TableViewCellStyle::Default, kCellIdentifier);
  const size_t index = static_cast<size_t>(indexPath.row);
  const base::Json record = index < m_dataArray_.size() ? m_dataArray_[index] : base::Json::object();
  UIImageViewNetImage::setImageWithURL(*cell->glazzImgView,
                                       ImageService::getImageStr2(base::Json(GameCommon::fieldText(record, "img"))));
  cell->roleLabel->setText(GameCommon::fieldText(record, "name"));
  const base::Json user = guildMemberUser(record);
  if (user.is_object()) {
    cell->headImgBtn->setHidden(false);
    // The unbound branch uses this view for its "weibangding" marker, so a bound member has to
    // clear it.
    cell->genderImgView->setImage(nullptr);
    cell->nickNameLabel->setText(GameCommon::fieldText(user, "nickname"));
    const std::string img = GameCommon::fieldText(user, "img");
    if (!GameCommon::isEmtity(img)) {
      UIImageViewNetImage::setImageWithURL(*cell->headImgBtn, ImageService::getImageStr2(base::Json(img)),
                                           ui::Image::named(headPlaceholderImage(GameCommon::fieldText(user, "gender"))));
    } else {
      // A user without a picture must lose the portrait left by the cell's previous member.
      UIImageViewNetImage::setImageWithURL(*cell->headImgBtn, std::nullopt);
      cell->headImgBtn->setImage(nullptr);
    }
  } else {
    cell->headImgBtn->setHidden(true);
    UIImageViewNetImage::setImageWithURL(*cell->headImgBtn, std::nullopt);
    cell->headImgBtn->setImage(nullptr);
    cell->genderImgView->setImage(ui::Image::named("weibangding"));
    cell->nickNameLabel->setText("未绑定");
  }
  return cell;
}

void GuildMembersViewController::didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  tableView.deselectRow(indexPath, true);
  const size_t index = static_cast<size_t>(indexPath.row);
  if (indexPath.row < 0 || index >= m_dataArray_.size()) return;
  // Only the row is kept, not the record; alertRecord looks it up again when the user answers.
  m_infoNum_ = indexPath.row;
  // The controller keeps the alert in rowAlert_, so the alert refers back to it weakly to avoid a
  // cycle.
  std::weak_ptr<ui::AlertViewDelegate> delegate = weakGuild();
  if (guildMemberUser(m_dataArray_[index]).is_object()) {
    rowAlert_ = std::make_shared<ui::AlertView>("提示", "", delegate, "取消",
                                                std::vector<std::string>{"查看角色信息", "举报该用户"});
    // The tag is how clickedButtonAtIndex tells the alerts apart, since button 1 means something
    // different in each.
    rowAlert_->setTag(kBoundAlertTag);
  } else {
    rowAlert_ = std::make_shared<ui::AlertView>("提示", "该角色尚未在Zorvi绑定", delegate, "取消",
                                                std::vector<std::string>{"立刻绑定", "邀请好友绑定"});
    rowAlert_->setTag(kUnboundAlertTag);
  }
  rowAlert_->show();
}

// The pointer leads into m_dataArray_ and is good only until the list next changes. It is null
// when no valid row is remembered.
const base::Json* GuildMembersViewController::alertRecord() const {
  // A page that arrived while the alert was open may have shortened the list.
  if (m_infoNum_ < 0 || static_cast<size_t>(m_infoNum_) >= m_dataArray_.size()) return nullptr;
  return &m_dataArray_[static_cast<size_t>(m_infoNum_)];
}

// Sorts the answer first by alert tag, then by button. Button 0 is cancel, and the others count
// from 1 in the order of the titles given to the alert. Alerts with other tags go to the base
// class.
void GuildMembersViewController::clickedButtonAtIndex(ui::AlertView& alert, int64_t buttonIndex) {
  const int64_t tag = alert.tag();
  if (tag != kUnboundAlertTag && tag != kBoundAlertTag && tag != kBoundElsewhereAlertTag) {
    BaseViewController::clickedButtonAtIndex(alert, buttonIndex);
    return;
  }
  if (buttonIndex == 0) return;
  const base::Json* found = alertRecord();
  if (!found) return;
  // A copy, so the steps below don't depend on an element of a list that a reply can replace.
  const base::Json record = *found;
  auto* navigation = navigationController();
  // Shared by two choices that differ only in the type: "1" for inviting a friend to bind, "2" for
  // reporting the user.
  auto openBinding = [&](const char* type) {
    auto page = ScreenRegistry::make("BinRoleViewController",
                                     base::Json{{"dataDic", getBinDic(record)}, {"type", type}, {"gameId", gameidStr_}});
    if (navigation && page) navigation->pushViewController(page, true);
  };
  if (tag == kUnboundAlertTag) {
    if (buttonIndex == 1) bangdingroleWithdic(record);
    if (buttonIndex == 2) openBinding("1");
    return;
  }
  if (tag == kBoundAlertTag) {
    if (buttonIndex == 1) {
      auto page = ScreenRegistry::make(
          "NewUserInfoController",
          base::Json{{"userId", GameCommon::fieldText(guildMemberUser(record), "userid")}, {"className", className()}});
      if (navigation && page) navigation->pushViewController(page, true);
    }
    if (buttonIndex == 2) openBinding("2");
    return;
  }
  // Only the bound-elsewhere alert gets this far, because the two branches above return. The
  // record is still the one tapped before the failed binding, as that alert leaves m_infoNum_
  // alone.
  if (buttonIndex == 1) {
    auto page = ScreenRegistry::make("AuthViewController", base::Json{{"gameId", gameidStr_},
                                                                      {"isComeFromFirstOpen", false},
                                                                      {"paramsString", certificationParams(record)}});
    if (navigation && page) navigation->pushViewController(page, true);
  }
}

// Builds a query string in which characterid is left empty, so the character is given by name and
// realm. Game 1, name Ann and realm R give "gameid=1&characterid=&charactername=Ann&realm=R". Each
// value is escaped separately, before joining, so the separators themselves stay intact.
std::string GuildMembersViewController::certificationParams(const base::Json& record) const {
  auto value = [](const std::string& text) { return GameCommon::encodeToPercentEscapeString(text); };
  return "gameid=" + value(gameidStr_) + "&characterid=&charactername=" +
         value(GameCommon::fieldText(record, "name")) + "&realm=" + value(GameCommon::fieldText(record, "realm"));
}

base::Json GuildMembersViewController::getBinDic(const base::Json& record) {
  base::Json dic{{"characterImg", GameCommon::fieldText(record, "img")},
                 {"characterid", GameCommon::fieldText(record, "id")},
                 {"charactername", GameCommon::fieldText(record, "name")},
                 {"realm", GameCommon::fieldText(record, "realm")},
                 {"value", ""}};
  // The contains test guards the read below it, since [] on a const object must not be used with a
  // missing key.
  const base::Json user = record.is_object() && record.contains("user") ? record["user"] : base::Json();
  // A null or a single space under "user" counts as no binder; "img" and "gender" are then left
  // out of the result altogether.
  if (!user.is_null() && !(user.is_string() && user.get<std::string>() == " ")) {
    dic["img"] = GameCommon::fieldText(user, "img");
    dic["gender"] = GameCommon::fieldText(user, "gender");
  }
  return dic;
}

// First step of binding: sends the game, realm and name of the character. The reply supplies the
// ids for the second step, addCharacter.
void GuildMembersViewController::bangdingroleWithdic(const base::Json& record) {
  const base::Json params{{"gameid", gameidStr_},
                          {"gamerealm", GameCommon::fieldText(record, "realm")},
                          {"gamename", GameCommon::fieldText(record, "name")}};
  auto weak = weakGuild();
  RequestForResultManager::singleton().requestResult(
      params,
      [weak] {
        auto self = weak.lock();
        if (!self || !self->hud) return;
        self->hud->setLabelText("绑定中...");
        self->hud->show(true);
      },
      RequestCode::kBindCharacter,
      [weak](const io::HttpOperationRef&, const base::Json& entity) {
        // The hud is left showing on purpose: addCharacter puts its own text on it and hides it
        // when the second request ends.
        if (auto self = weak.lock())
          self->addCharacter(GameCommon::fieldText(entity, "gameid"), GameCommon::fieldText(entity, "id"));
      },
      [weak](const io::HttpOperationRef&, const base::Json& error) {
        auto self = weak.lock();
        if (!self) return;
        if (self->hud) self->hud->hide(true);
        // This one failure gets its own alert with a way forward, and its tag leads
        // clickedButtonAtIndex to the certification page. Other failures go to shoowErrorMsg.
        if (error.is_object() && GameCommon::fieldText(error, "failErrorCode") == kBoundElsewhereCode) {
          self->alertView1_ = std::make_shared<ui::AlertView>(
              "提示", GameCommon::fieldText(error, "failMessage"), std::weak_ptr<ui::AlertViewDelegate>(weak), "取消",
              std::vector<std::string>{"认证"});
          self->alertView1_->setTag(kBoundElsewhereAlertTag);
          self->alertView1_->show();
          return;
        }
        self->shoowErrorMsg(error);
      },
      className());
}

// Second step of binding, run only after the first has succeeded. A failure here shows the error
// and leaves the page open, so the user can try again.
void GuildMembersViewController::addCharacter(const std::string& gameId, const std::string& characterId) {
  const base::Json params{{"gameid", GameCommon::getNewStringWithId(gameId)},
                          {"characterid", GameCommon::getNewStringWithId(characterId)}};
  auto weak = weakGuild();
  RequestForResultManager::singleton().requestResult(
      params,
      [weak] {
        auto self = weak.lock();
        if (!self || !self->hud) return;
        self->hud->setLabelText("添加中...");
        self->hud->show(true);
      },
      RequestCode::kAddCharacter,
      [weak](const io::HttpOperationRef&, const base::Json&) {
        auto self = weak.lock();
        if (!self) return;
        if (self->hud) self->hud->hide(true);
        // Asks for the user's characters again now that one has been added. An empty id is passed
        // when none is stored.
        CharacterAndTitleService::singleton().getCharacterInfo(base::UserDefaults::standard().stringForKey("MyUserId").value_or(""));
        self->showMessageWindowWithContent("添加成功", 0);
        // Popping may drop the navigation controller's hold on this page; the locked self keeps it
        // alive until the callback ends.
        if (auto* navigation = self->navigationController()) navigation->popViewController(true);
      },
      [weak](const io::HttpOperationRef&, const base::Json& error) {
        auto self = weak.lock();
        if (!self) return;
        if (self->hud) self->hud->hide(true);
        self->shoowErrorMsg(error);
      },
      className());
}

// Stays silent for an error that is not an object and for the code "100001"; other errors show the
// message that came with them.
void GuildMembersViewController::shoowErrorMsg(const base::Json& error) {
  if (!error.is_object() || GameCommon::fieldText(error, "failErrorCode") == "100001") return;
  showAlertViewWithTitle("提示", GameCommon::fieldText(error, "failMessage"), "确定");
}
