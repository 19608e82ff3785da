// The lists of people around the signed-in user, driven against the fake application server:
// fans and followed users paged by "336", the friends under their index keys with the keyword
// panel, the visitors paged by "721" and the black list cleared through "227".

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "OwnProfileFixture.h"
#include "app/screen/BaseTopTitleView.h"
#include "app/GameListManager.h"
#include "base/Clock.h"
#include "base/Folders.h"
#include "base/PropertyList.h"
#include "base/Text.h"
#include "media/UIImageViewNetImage.h"
#include "profile/relations/BlackListCell.h"
#include "profile/relations/BlackListViewController.h"
#include "profile/relations/FansAndAttentionController.h"
#include "profile/relations/FansCell.h"
#include "profile/relations/FriendListViewController.h"
#include "profile/relations/VisitorsEmtyView.h"
#include "profile/relations/VisitorsRecordCell.h"
#include "profile/relations/VisitorsRecordController.h"
#include "settings/SetViewController.h"
#include "store/DataStoreManager.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TouchDriver.h"
#include "widgets/FriendlyLoadingView.h"
#include "widgets/MySearchBar.h"
#include "profile/views/NewPersonalTableViewCell.h"
#include "discover/views/SearchResultView.h"

namespace relation_lists_test {

namespace {

using base::Json;

// A page of "336" users numbered from `first`.
Json relationUsers(int first, int count) {
  // The ids start at 30000, so first 40 and count 5 give the users 30040 to 30044; a count of 0
  // gives an empty array, as a page past the end needs.
  Json users = Json::array();
  for (int i = first; i < first + count; ++i)
    users.push_back(Json{{"userid", std::to_string(30000 + i)}, {"nickname", fmt::format("用户{}", i)}});
  return users;
}

// Adds to the signed-in fixture what the relation screens need: paged answers for "336", a filter
// over the recorded requests and a reader for the prompt of a list. The tests leave traces outside
// the screens, in the icon table, the GameListManager singleton and the user defaults, and these
// are wiped after each test.
class RelationListsTest : public OwnProfileTest {
 protected:
  void TearDown() override {
    std::filesystem::remove(base::Folders::documents() / "gameicon_tq");
    GameListManager::singleton().resetForTesting();
    // The count is stored under the user's id in the standard defaults and would otherwise be
    // found by the next test.
    base::UserDefaults::standard().removeObjectForKey(std::string("newFansCount_") + kMe);
    OwnProfileTest::TearDown();
  }

  // Serves "336" from a list of `total` users per relation, pages of 20 by "pageIndex".
  void serveRelations(int fans, int followed) {
    // The totals are captured by value because the handler runs on later requests, after this
    // function has returned. A later call replaces the totals, which lets a test make a list grow.
    server_.answerWith("336", [fans, followed](const test::FakeAppServer::Request& request) {
      const int total = request.param("shiptype") == "3" ? fans : followed;
      const int page = std::stoi(request.param("pageIndex"));
      const int first = page * 20;
      // With a total of 45, page 2 starts at 40 and gets min(20, 5) = 5 users; page 3 starts at
      // 60, where the difference is -15 and the outer max makes it 0.
      const int count = std::max(0, std::min(20, total - first));
      return Answer::entity(Json{{"totalResults", std::to_string(total)}, {"users", relationUsers(first, count)}});
    });
  }

  // Both lists send the same "336" and differ in "shiptype" alone, "3" for the fans and "2" for
  // the followed users, so their requests must be told apart here.
  std::vector<test::FakeAppServer::Request> relationRequests(const std::string& shiptype) const {
    std::vector<test::FakeAppServer::Request> found;
    for (const auto& request : server_.requests("336"))
      if (request.param("shiptype") == shiptype) found.push_back(request);
    return found;
  }

  // Gives an empty text for a list without a loading view, for one already taken off the screen
  // and for one without a label, so callers can compare with "" to say that no prompt shows.
  static std::string promptOf(const BaseView& view) {
    const auto& loading = view.friendlyLoadingView();
    if (!loading || !loading->superview()) return "";
    return loading->textLabel() ? loading->textLabel()->text() : "";
  }
};

// ---- Fans and followed users ----

TEST_F(RelationListsTest, BothListsAskAtOnceAndTheScreenOpensOnItsTab) {
  serveRelations(3, 2);
  // A stored count other than 0 is needed to show that opening the screen clears it, here even
  // though it opens on the followed tab.
  base::UserDefaults::standard().setInteger(std::string("newFansCount_") + kMe, 4);
  auto screen = std::make_shared<FansAndAttentionController>();
  screen->setTabType(1);
  show(screen);
  // Both lists load without waiting for their tab to be visited, hence two requests.
  waitFor("336", 2);
  driver_.wait(1);
  EXPECT_EQ(screen->baseTopView()->titleLable()->text(), "粉丝·关注");
  EXPECT_EQ(screen->scroll()->currentIndex(), 1);
  EXPECT_EQ(base::UserDefaults::standard().integerForKey(std::string("newFansCount_") + kMe), 0);
  for (const char* shiptype : {"3", "2"}) {
    SCOPED_TRACE(shiptype);
    const auto asked = relationRequests(shiptype);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].params(), (Json{{"userid", kMe}, {"maxSize", "20"}, {"shiptype", shiptype}, {"pageIndex", "0"}}));
  }
  EXPECT_EQ(screen->fansView()->rows().size(), 3u);
  EXPECT_EQ(screen->attentionView()->rows().size(), 2u);
  bool began = false;
  for (const auto& record : sdk::Analytics::shared().records())
    began |= record.kind == sdk::Analytics::Kind::PageBegin && record.name == "FansAndAttentionController_Attention";
  EXPECT_TRUE(began);
}

TEST_F(RelationListsTest, AnEmptyListSaysSo) {
  serveRelations(0, 0);
  auto screen = show<FansAndAttentionController>();
  waitFor("336", 2);
  EXPECT_EQ(promptOf(*screen->fansView()), "您还没有粉丝!");
  EXPECT_EQ(promptOf(*screen->attentionView()), "您还没有关注任何人，快去关注吧!");
}

TEST_F(RelationListsTest, FansComeInPagesOfTwentyUntilTheTotal) {
  serveRelations(45, 0);
  auto screen = show<FansAndAttentionController>();
  waitFor("336", 2);
  FansView& fans = *screen->fansView();
  EXPECT_EQ(fans.rows().size(), 20u);
  driver_.wait(1);
  EXPECT_EQ(promptOf(fans), "") << "the loading view is gone for good";
  // Page 1 fills the list to 40 and page 2, with the last five users, to 45. Pages are counted
  // from 0, and the first one was asked for on opening.
  for (const auto& [page, rows] : std::vector<std::pair<const char*, size_t>>{{"1", 40}, {"2", 45}}) {
    const size_t asked = server_.requests("336").size();
    fans.footerRefreshing();
    waitFor("336", asked + 1);
    EXPECT_EQ(server_.requests("336").back().param("pageIndex"), page);
    EXPECT_EQ(fans.rows().size(), rows);
  }
  // Everything is there: a further pull-up asks nothing.
  const size_t asked = server_.requests("336").size();
  fans.footerRefreshing();
  // Time for an unwanted request to arrive; without it the count below could be equal just because
  // it was read too early.
  settle();
  EXPECT_EQ(server_.requests("336").size(), asked);

  // A failed load-more keeps the rows and the index.
  serveRelations(60, 0);
  // The refresh picks up the new total of 60 with its 20 rows. Without it the list would still
  // hold all of its 45 users, and the pull-up below would ask nothing.
  fans.headerRefreshing();
  waitFor("336", asked + 1);
  EXPECT_EQ(server_.requests("336").back().param("pageIndex"), "0");
  EXPECT_EQ(fans.rows().size(), 20u) << "a refresh replaces the rows";
  EXPECT_EQ(fans.rows()[0]["userid"], "30000");
  server_.answer("336", Answer::entity("服务器繁忙", "1"));
  fans.footerRefreshing();
  waitFor("336", asked + 2);
  EXPECT_EQ(fans.rows().size(), 20u);
  // The index names the page to ask for next. The refresh moved it from 0 to 1, and the failed
  // request for page 1 must leave it there, or a retry would skip 20 users.
  EXPECT_EQ(fans.pageIndex(), 1);
  driver_.wait(0.6);
  EXPECT_EQ(fans.showLabel() ? fans.showLabel()->text() : "", "服务器繁忙");
}

TEST_F(RelationListsTest, NewFansRefreshTheCountersOnce) {
  server_.answer("517", Answer::entity(Json::object()));
  // The round with 3 expects one "517" for two loads of the fans; the round with 0 expects none.
  for (const int newCount : {3, 0}) {
    SCOPED_TRACE(newCount);
    serveRelations(2, 0);
    // The server keeps the requests of the earlier round, so both counts are taken as a base.
    const size_t counted = server_.requests("517").size();
    const size_t asked = server_.requests("336").size();
    auto screen = std::make_shared<FansAndAttentionController>();
    screen->setNewCount(newCount);
    show(screen);
    waitFor("336", asked + 2);
    screen->fansView()->headerRefreshing();
    waitFor("336", asked + 3);
    EXPECT_EQ(server_.requests("517").size(), counted + (newCount > 0 ? 1 : 0));
    navigation_->popToRootViewController(false);
    driver_.finishTransitions();
  }
}

TEST_F(RelationListsTest, ARowGoesOnlyWhenTheNewRelationTakesItOutOfTheList) {
  serveRelations(3, 3);
  auto screen = show<FansAndAttentionController>();
  waitFor("336", 2);
  struct Case {
    const char* name;
    const char* userId;
    const char* shiptype;
    size_t fans;
    size_t followed;
  };
  // Users 30000..30002 are in both lists.
  const std::vector<Case> cases = {
      {"a fan followed back stays a fan", "30000", "1", 3, 3},
      {"unfollowing a friend leaves a fan", "30000", "3", 3, 2},
      {"a fan who stops following", "30001", "2", 2, 2},
      {"black-listed", "30002", "unknow", 1, 1},
  };
  auto& center = base::NotificationCenter::defaultCenter();
  // The cases build on one another, starting from 3 and 3 rows. The relation "1" keeps the user in
  // both lists, "3" takes 30000 out of the followed list, "2" takes 30001 out of the fans, and
  // "unknow" takes 30002 out of both, so the rows end at 1 and 1.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The notification is picked by the first letter of the case's name: a name beginning with b
    // posts "addBlackList". The lists are checked straight after the post, so they must react
    // within it.
    center.post(c.name[0] == 'b' ? "addBlackList" : "friendState", nullptr,
                Json{{"userid", c.userId}, {"shiptype", c.shiptype}});
    EXPECT_EQ(screen->fansView()->rows().size(), c.fans);
    EXPECT_EQ(screen->attentionView()->rows().size(), c.followed);
  }
}

TEST_F(RelationListsTest, ATappedRowOpensTheUserPageNamedByItsList) {
  serveRelations(1, 1);
  auto screen = show<FansAndAttentionController>();
  waitFor("336", 2);
  for (const auto& [list, className] : std::vector<std::pair<RelationListView*, const char*>>{
           {screen->fansView().get(), "FansView"}, {screen->attentionView().get(), "AttentionView"}}) {
    list->didSelectRow(*list->m_tableView(), ui::IndexPath{0, 0});
    driver_.finishTransitions();
    auto* page = dynamic_cast<NewUserInfoController*>(top());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->userId(), "30000");
    EXPECT_EQ(page->getClassName(), className);
    navigation_->popViewController(false);
    driver_.finishTransitions();
  }
}

// ---- The rows of the fans lists ----

TEST_F(RelationListsTest, FansRowsShowDistanceNameAndStatus) {
  struct Case {
    const char* name;
    Json user;
    const char* distance;
    const char* shownName;
    const char* status;
    const char* sex;
  };
  // A "timeadis" with text is shown as it is; 1500 becomes 1.50km, and a user with no time counts
  // as 30天前; with both fields empty the row says 隐身. The status is the title, then the message,
  // then 暂无动态. A missing gender gives the girl's icon.
  const std::vector<Case> cases = {
      {"hidden", Json{{"timeadis", ""}, {"distance", ""}, {"nickname", "甲"}, {"title", "标题"}, {"gender", "0"}},
       "隐身", "甲", "标题", "boyboy"},
      {"far, never seen", Json{{"distance", "1500"}, {"nickname", "乙"}, {"msg", "动态"}}, "1.50km | 30天前", "乙",
       "动态", "girlgirl"},
      {"ready text", Json{{"timeadis", "附近 | 1小时前"}, {"nickname", "丙"}, {"title", ""}, {"msg", ""}},
       "附近 | 1小时前", "丙", "暂无动态", "girlgirl"},
  };
  Json users = Json::array();
  for (size_t i = 0; i < cases.size(); ++i) {
    Json user = cases[i].user;
    user["userid"] = std::to_string(40000 + i);
    users.push_back(user);
  }
  // The followed list shows the remark name unless it is blank.
  Json followed = users;
  // A blank remark name of one space must not hide the nickname 甲, while 老乙 replaces 乙. The fans
  // get the records without these names.
  followed[0]["alias"] = " ";
  followed[1]["alias"] = "老乙";
  server_.answerWith("336", [users, followed](const test::FakeAppServer::Request& request) {
    return Answer::entity(Json{{"totalResults", "3"}, {"users", request.param("shiptype") == "3" ? users : followed}});
  });
  auto screen = show<FansAndAttentionController>();
  waitFor("336", 2);
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    auto row = cellAt<FansCell>(*screen->fansView()->m_tableView(), 0, static_cast<int64_t>(i));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->distanceLabel->text(), cases[i].distance);
    EXPECT_EQ(row->timeLabel->text(), "");
    EXPECT_EQ(row->nameLabel->text(), cases[i].shownName);
    EXPECT_EQ(row->distLabel->text(), cases[i].status);
    EXPECT_EQ(row->sexImg->image(), ui::Image::named(cases[i].sex));
    EXPECT_EQ(row->distanceLabel->frame().maxX(), 320 - 14) << "the distance keeps to the right edge";
    // The name gets what the distance leaves: a distance label 100 wide leaves 320 - 110 - 100 =
    // 110, so a longer distance shortens the name instead of running into it.
    EXPECT_EQ(row->nameLabel->frame().width(), 320 - 110 - row->distanceLabel->frame().width());
  }
  // Index 1 is the second case, the user without "gender". The head is the man's placeholder
  // although the gender icon is the girl's.
  auto hidden = cellAt<FansCell>(*screen->fansView()->m_tableView(), 0, 1);
  EXPECT_EQ(hidden->headImageV->image(), GameCommon::headPlaceholderImage(""))
      << "no gender: the man's placeholder head";
  EXPECT_EQ(ui::Image::named("people_man.png"), GameCommon::headPlaceholderImage(""));
  auto followedRows = screen->attentionView()->m_tableView();
  EXPECT_EQ(cellAt<FansCell>(*followedRows, 0, 0)->nameLabel->text(), "甲");
  EXPECT_EQ(cellAt<FansCell>(*followedRows, 0, 1)->nameLabel->text(), "老乙");
}

TEST_F(RelationListsTest, TheFansRowKeepsOneGameStrip) {
  ASSERT_TRUE(base::Folders::ensure(base::Folders::documents()));
  ASSERT_TRUE(base::plist::writeFile(base::Folders::documents() / "gameicon_tq", Json{{"id1", "icon_one"}}));
  GameListManager::singleton().resetForTesting();
  FansCell row(ui::TableViewCellStyle::Default, "cell");
  auto strips = [&row] {
    std::vector<ui::View*> found;
    for (const auto& view : row.backgroudImageV->subviews())
      if (view->tag() == FansCell::kGameStripTag) found.push_back(view.get());
    return found;
  };
  // Filling twice with the same games is what a reused row goes through: the old strip must make
  // way for the new one or be used again, not stay beside it.
  row.setGameIconUIView(Json::array({"1", "2", "3", "4"}));
  row.setGameIconUIView(Json::array({"1", "2", "3", "4"}));
  ASSERT_EQ(strips().size(), 1u);
  ui::View& strip = *strips()[0];
  EXPECT_EQ(strip.frame(), ui::Rect::make(80, 30, 90, 18));
  ASSERT_EQ(strip.subviews().size(), 3u);
  // Four games are cut to three; at a step of 19 the last icon ends at 38 + 18 = 56.
  const double xs[] = {0, 19, 38};
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(strip.subviews()[i]->frame(), ui::Rect::make(xs[i], 0, 18, 18));
  auto& first = dynamic_cast<ui::ImageView&>(*strip.subviews()[0]);
  EXPECT_EQ(UIImageViewNetImage::imageURL(first), ImageService::getImageUrl4("icon_one"));
  EXPECT_EQ(dynamic_cast<ui::ImageView&>(*strip.subviews()[1]).image(), ui::Image::named("clazz_0"));
  // A null list empties the strip but leaves the strip itself in place.
  row.setGameIconUIView(nullptr);
  ASSERT_EQ(strips().size(), 1u);
  EXPECT_TRUE(strips()[0]->subviews().empty());
}

// ---- Friends ----

class FriendListTest : public RelationListsTest {
 protected:
  static Json friendRecord(const std::string& userId, const std::string& nickname, const std::string& alias = "") {
    return Json{{"userid", userId}, {"nickname", nickname}, {"alias", alias}, {"shiptype", "1"}, {"gender", "0"}};
  }

  std::shared_ptr<FriendListViewController> openList(const Json& contacts) {
    server_.answer("335", Answer::entity(Json{{"contacts", contacts}}));
    const size_t asked = server_.requests("335").size();
    auto screen = show<FriendListViewController>();
    waitFor("335", asked + 1);
    return screen;
  }

  // Reads the records as the rows show them, a remark name before the nickname, so expectations
  // can be written as shown names.
  static std::vector<std::string> names(const Json& records) {
    std::vector<std::string> found;
    for (const auto& record : records) {
      const std::string alias = GameCommon::fieldText(record, "alias");
      found.push_back(alias.empty() ? GameCommon::fieldText(record, "nickname") : alias);
    }
    return found;
  }
};

TEST_F(FriendListTest, TheServersKeysBecomeSectionsWithTheUnknownOnesLast) {
  auto screen = openList(Json{{"未知", Json::array({friendRecord("50003", "8号")})},
                              {"B", Json::array({friendRecord("50002", "白")})},
                              {"A", Json::array({friendRecord("50001", "阿")})}});
  EXPECT_EQ(screen->baseTitleLabel->text(), "联系人");
  FriendView& list = *screen->friendView;
  // The key 未知 is shown as ★, behind the letters. The list also puts a blank key in front, so that
  // A is section 1, B section 2 and ★ section 3; section 0 stays without rows.
  EXPECT_EQ(list.keyArr, (std::vector<std::string>{" ", "A", "B", "★"}));
  EXPECT_EQ(list.sectionIndexTitles(*list.m_myTableView), list.keyArr);
  EXPECT_EQ(list.numberOfRows(*list.m_myTableView, 0), 0);
  EXPECT_EQ(list.heightForRow(*list.m_myTableView, ui::IndexPath{1, 0}), 56.5);
  auto row = cellAt<NewPersonalTableViewCell>(*list.m_myTableView, 3, 0);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->nameLabel->text(), "8号");
  list.didSelectRow(*list.m_myTableView, ui::IndexPath{3, 0});
  driver_.finishTransitions();
  auto* page = dynamic_cast<NewUserInfoController*>(top());
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->userId(), "50003");
  EXPECT_EQ(page->getClassName(), "FriendView");
}

TEST_F(FriendListTest, TheSearchMatchesShownNamesByFoldedParts) {
  // The first three names contain "ab" once case and accents are ignored. In aXb the letters do
  // not adjoin, so it stays out.
  auto screen = openList(Json{{"A", Json::array({friendRecord("1", "AB"), friendRecord("2", "xAbx"), friendRecord("3", "àb"),
                                                 friendRecord("4", "aXb")})},
                              {"L", Json::array({friendRecord("5", "abel", "老五")})}});
  FriendView& list = *screen->friendView;
  list.searchResult();
  driver_.wait(0.5);
  EXPECT_FALSE(list.searchResultView->isHidden());
  struct Case {
    const char* text;
    std::vector<std::string> found;
  };
  const std::vector<Case> cases = {
      {"ab", {"AB", "xAbx", "àb"}},
      {"老五", {"老五"}},
      {"abel", {}},  // the nickname behind a remark name is not searched
      {"zz", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    list.searchResultView->m_searchBar->setText(c.text);
    list.searchResultView->textDidChange(*list.searchResultView->m_searchBar, c.text);
    EXPECT_EQ(names(list.searchResultView->searchResultView), c.found);
    EXPECT_EQ(list.noSearchResultLabel->isHidden(), !c.found.empty());
    EXPECT_EQ(list.noSearchResultLabel->text(), "搜索无结果");
  }
  // The records stay as the server sent them.
  EXPECT_EQ(list.resultArray["L"][0]["nickname"], "abel");
}

TEST_F(FriendListTest, AServerListAfterTheLocalOneSavesOnlyTheNewFriend) {
  Json known = friendRecord("60001", "旧友");
  // The friend is in the local store before the list opens, under the same key J that the server
  // will send, and so counts as known.
  known["nameIndex"] = "J";
  bool saved = false;
  // Saving reports back later through the callback, which writes to a local variable; the wait
  // also keeps that variable alive until then.
  UserManager::singleton().saveUserInfoToDb(known, "1", [&saved](bool, std::string) { saved = true; });
  ASSERT_TRUE(test::pumpMainUntil([&] { return saved; }));
  // The server sends the known friend with another name, so a second save would be seen in the
  // store.
  auto screen = openList(Json{{"J", Json::array({friendRecord("60001", "旧友改名")})},
                              {"X", Json::array({friendRecord("60002", "新朋友")})}});
  FriendView& list = *screen->friendView;
  EXPECT_TRUE(list.userIdsArray.contains("60002"));
  // The new friend reaches the store some time after the answer. The extra settling then gives an
  // unwanted save of 60001 time to land before it is ruled out.
  ASSERT_TRUE(test::pumpMainUntil([] { return DataStoreManager::getInfoWithUserId("60002") != nullptr; }));
  settle();
  const auto fresh = DataStoreManager::getInfoWithUserId("60002");
  EXPECT_EQ(fresh->text("shiptype"), "1");
  // The record came without "nameIndex"; the stored value is the key of its section in the answer.
  EXPECT_EQ(fresh->text("nameIndex"), "X");
  const auto kept = DataStoreManager::getInfoWithUserId("60001");
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(base::trimWhitespace(kept->text("nickName")), "旧友") << "a known friend is not saved again";
  // A second answer saves nobody again.
  list.getFriendListFromNet();
  waitFor("335", 2);
  EXPECT_EQ(DataStoreManager::newQuerySections("1", "1")["userList"]["X"].size(), 1u);
}

// ---- The shared row and the keyword panel ----

TEST_F(RelationListsTest, TheSharedRowShowsNameTitleGenderAndGamesFromTheRight) {
  ASSERT_TRUE(base::Folders::ensure(base::Folders::documents()));
  ASSERT_TRUE(base::plist::writeFile(base::Folders::documents() / "gameicon_tq",
                                     Json{{"id1", "icon_one"}, {"id2", "icon_two"}}));
  GameListManager::singleton().resetForTesting();
  struct Case {
    Json record;
    const char* name;
    const char* title;
    const char* head;
    const char* sex;
  };
  // An empty or missing "alias" falls back to the nickname, an empty or missing "titleName" to
  // 暂无头衔. Without a gender the row pairs the woman's head with the boy's icon, and this pairing is
  // held fixed.
  const std::vector<Case> cases = {
      {Json{{"alias", ""}, {"nickname", "昵称"}, {"titleName", ""}, {"gender", "1"}}, "昵称", "暂无头衔",
       "people_woman.png", "gender_girl01"},
      {Json{{"alias", "备注"}, {"nickname", "昵称"}, {"titleName", "大神"}, {"gender", "0"}}, "备注", "大神",
       "people_man.png", "gender_boy01"},
      {Json{{"nickname", "无性别"}}, "无性别", "暂无头衔", "people_woman.png", "gender_boy01"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    NewPersonalTableViewCell row(ui::TableViewCellStyle::Default, "cell");
    row.setMessageInfoDict(c.record);
    EXPECT_EQ(row.nameLabel->text(), c.name);
    EXPECT_EQ(row.distLabel->text(), c.title);
    EXPECT_EQ(row.headImageV->image(), ui::Image::named(c.head));
    EXPECT_EQ(row.sexImg->image(), ui::Image::named(c.sex));
    EXPECT_EQ(row.sexImg->frame(), ui::Rect::make(56, 10, 14, 14));
  }
  NewPersonalTableViewCell row(ui::TableViewCellStyle::Default, "cell");
  // The keys come back in list order while the slots fill from the right: game 1 goes to slot 2,
  // game 2 to slot 1, and slot 0 stays empty.
  EXPECT_EQ(row.setGameIconUIView(Json::array({"1", "2"})), (std::vector<std::string>{"icon_one", "icon_two"}));
  const auto& slots = row.gamesIconView->subviews();
  EXPECT_EQ(UIImageViewNetImage::imageURL(dynamic_cast<ui::ImageView&>(*slots[2])), ImageService::getImageUrl3("icon_one", 40));
  EXPECT_EQ(UIImageViewNetImage::imageURL(dynamic_cast<ui::ImageView&>(*slots[1])), ImageService::getImageUrl3("icon_two", 40));
  EXPECT_EQ(dynamic_cast<ui::ImageView&>(*slots[0]).image(), nullptr);
  EXPECT_TRUE(row.setGameIconUIView(Json::array()).empty());
  EXPECT_TRUE(row.gamesIconView->isHidden());
}

// An owner that records what the panel asks of it.
class RecordingOwner : public ItemClickDelegate {
 public:
  void reloadSearchList(const std::string& text) override { asked.push_back("search " + text); }
  void hideSearchResultView() override { asked.push_back("hide"); }
  void itemClick(SearchResultView&, const Json& record) override {
    asked.push_back("tap " + GameCommon::fieldText(record, "userid"));
  }
  // One log for all three callbacks, so a single comparison checks what was called, in which
  // order, and that nothing else was.
  std::vector<std::string> asked;
};

TEST_F(RelationListsTest, TheKeywordPanelLeavesTheSearchToItsOwner) {
  auto panel = std::make_shared<SearchResultView>(ui::Rect::make(0, 0, 320, 504));
  root_->view()->addSubview(panel);
  RecordingOwner owner;
  // The panel is declared before the owner and so outlives it at the end of the function; the
  // delegate is therefore set back to null before that.
  panel->delegate = &owner;
  auto& bar = *panel->m_searchBar;
  // A space is a keyword like any other and goes to the owner untrimmed, so the log holds "search"
  // followed by two spaces.
  panel->textDidChange(bar, " ");
  panel->setResultList(Json::array({Json{{"userid", "7"}, {"nickname", "无性别"}}}));
  auto row = cellAt<NewPersonalTableViewCell>(*panel->mTableView, 0, 0);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->headImageV->image(), ui::Image::named("people_woman.png"));
  // The panel's row has gender_boy for a missing gender, where the shared row filled directly has
  // gender_boy01.
  EXPECT_EQ(row->sexImg->image(), ui::Image::named("gender_boy"));
  EXPECT_EQ(row->distLabel->text(), "暂无头衔");
  EXPECT_EQ(panel->heightForRow(*panel->mTableView, ui::IndexPath{0, 0}), 60.5);
  panel->didSelectRow(*panel->mTableView, ui::IndexPath{0, 0});

  // Dragging a list with matches only closes the keyboard.
  panel->scrollViewWillBeginDragging(*panel->mTableView);
  // Emptying the keyword clears the list without asking the owner.
  panel->textDidChange(bar, "");
  EXPECT_TRUE(panel->searchResultView.empty());
  // Dragging the empty list cancels the search.
  bar.setText("x");
  panel->scrollViewWillBeginDragging(*panel->mTableView);
  EXPECT_EQ(bar.text(), "");
  EXPECT_EQ(owner.asked, (std::vector<std::string>{"search  ", "tap 7", "hide"}));
  panel->delegate = nullptr;
  panel->removeFromSuperview();
}

// ---- Visitors ----

Json visitorsPage(int first, int count) {
  // The ids are under "userId" here, not "userid" as in the fans lists, and the answer is the bare
  // array without a total.
  Json page = Json::array();
  for (int i = first; i < first + count; ++i)
    page.push_back(Json{{"userId", std::to_string(70000 + i)}, {"nickname", fmt::format("访客{}", i)}, {"gender", "0"}});
  return page;
}

TEST_F(RelationListsTest, VisitorsComeTwentyAtATime) {
  server_.answer("517", Answer::entity(Json::object()));
  // The three answers are used up in this order: a full page, the short rest, and a different page
  // for the refresh, whose ids from 70100 show that the old rows are gone.
  server_.answerOnce("721", Answer::entity(visitorsPage(0, 20)));
  server_.answerOnce("721", Answer::entity(visitorsPage(20, 5)));
  server_.answerOnce("721", Answer::entity(visitorsPage(100, 3)));
  auto screen = std::make_shared<VisitorsRecordController>();
  // The number set here is what causes the one "517" below; a screen opened without it sends none.
  screen->setNewCount(3);
  show(screen);
  waitFor("721", 1);
  EXPECT_EQ(screen->baseTitleLabel->text(), "访客记录");
  const auto first = server_.requests("721")[0].params();
  EXPECT_EQ(first, (Json{{"firstResult", 0}, {"maxSize", "20"}}));
  EXPECT_TRUE(first["firstResult"].is_number());
  EXPECT_EQ(screen->dataList.size(), 20u);
  screen->footerRefreshing();
  waitFor("721", 2);
  // The offset counts the records already loaded, 20, and is no page index.
  EXPECT_EQ(server_.requests("721")[1].params()["firstResult"], 20);
  EXPECT_EQ(screen->dataList.size(), 25u);
  screen->headerRefreshing();
  waitFor("721", 3);
  EXPECT_EQ(server_.requests("721")[2].params()["firstResult"], 0);
  ASSERT_EQ(screen->dataList.size(), 3u) << "a pull-down replaces the list";
  EXPECT_EQ(screen->dataList[0]["userId"], "70100");
  EXPECT_EQ(server_.requests("517").size(), 1u) << "the new visitors refresh the counters once";
}

TEST_F(RelationListsTest, NoVisitorsShowTheEmptyViewOnce) {
  server_.answer("721", Answer::entity(Json::array()));
  auto screen = show<VisitorsRecordController>();
  waitFor("721", 1);
  // The second empty answer is the point of the test: the empty view of the first must not get a
  // twin.
  screen->headerRefreshing();
  waitFor("721", 2);
  size_t emptyViews = 0;
  for (const auto& view : screen->view()->subviews()) {
    if (auto* empty = dynamic_cast<VisitorsEmtyView*>(view.get())) {
      ++emptyViews;
      EXPECT_EQ(empty->textLabel->text(), "当前没有访问，更新资料，加入群组，发布动态\n会让你更受欢迎~");
      EXPECT_EQ(empty->imageView->frame(), ui::Rect::make((320 - 174.5) / 2, 60, 174.5, 163.5));
    }
  }
  EXPECT_EQ(emptyViews, 1u);
  EXPECT_TRUE(server_.requests("517").empty());
}

TEST_F(RelationListsTest, AVisitRowShowsMedalsGenderAndHowLongAgo) {
  const int64_t now = base::nowMs();
  struct Case {
    const char* name;
    Json record;
    const char* sex;
    const char* time;
    size_t medals;
  };
  // The date is milliseconds as text. No time passed shows as one minute, and forty days as well
  // as an empty date show as 30天前. The LL keeps those forty days, 3456000000 ms, from overflowing
  // an int. The medals are a JSON array packed into a string, and text that does not parse counts
  // as none. The gender "2" and a missing one give no icon.
  const std::vector<Case> cases = {
      {"this minute, three medals",
       Json{{"gender", "1"}, {"createDate", std::to_string(now)}, {"medals", R"(["m1","m2","m3"])"}, {"alias", "备注"},
            {"nickname", "昵称"}, {"fromPage", "来自于粉丝列表"}},
       "girlgirl", "1分钟前", 3},
      {"forty days ago", Json{{"gender", "2"}, {"createDate", std::to_string(now - 40LL * 86400000)}, {"medals", "不是JSON"}},
       "", "30天前", 0},
      {"no gender", Json{{"createDate", ""}}, "", "30天前", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    VisitorsRecordCell row(ui::TableViewCellStyle::Default, "userCell");
    row.setMessageInfoDict(c.record);
    EXPECT_EQ(row.timeLabel->text(), c.time);
    EXPECT_EQ(row.genderImageView->image(), *c.sex ? ui::Image::named(c.sex) : nullptr);
    // The gender icon, the age beside it (empty here), then the medals.
    ASSERT_EQ(row.tagView->subviews().size(), 2 + c.medals);
    EXPECT_EQ(row.ageLabel->text(), "");
    // With an empty age the first medal starts at 16.5 and the next ones follow 32.5 apart, their
    // width of 30 and a gap of 2.5.
    const double xs[] = {16.5, 49, 81.5};
    for (size_t i = 0; i < c.medals; ++i)
      EXPECT_EQ(row.tagView->subviews()[2 + i]->frame(), ui::Rect::make(xs[i], 0, 30, 15));
  }
  {
    SCOPED_TRACE("with an age");
    VisitorsRecordCell row(ui::TableViewCellStyle::Default, "userCell");
    row.setMessageInfoDict(Json{{"gender", "0"}, {"age", "27"}, {"medals", R"(["m1"])"}});
    EXPECT_EQ(row.ageLabel->text(), "27");
    EXPECT_EQ(row.ageLabel->frame().x(), 16);
    EXPECT_GT(row.ageLabel->frame().width(), 0);
    EXPECT_EQ(row.tagView->subviews().back()->frame().x(), row.ageLabel->frame().maxX() + 4) << "the medal follows the age";
  }
  VisitorsRecordCell row(ui::TableViewCellStyle::Default, "userCell");
  row.setMessageInfoDict(cases[0].record);
  EXPECT_EQ(row.nickNameLabel->text(), "备注");
  EXPECT_EQ(row.fromeLabel->text(), "来自于粉丝列表");
}

// ---- Black list ----

class BlackListTest : public RelationListsTest {
 protected:
  // The black list lives in the shared store and outlasts the screens. It is cleared before the
  // base fixture goes, and the wait is needed because the callback writes to a local variable.
  void TearDown() override {
    bool cleared = false;
    DataStoreManager::clearBlackList([&cleared](bool, std::string) { cleared = true; });
    test::pumpMainUntil([&] { return cleared; });
    RelationListsTest::TearDown();
  }

  // Blocks the users, the first at 2026-03-04 05:06 Shanghai time.
  void block(const std::vector<std::string>& userIds) {
    Json list = Json::array();
    // Each further user is blocked a minute after the one before. The id goes in as "blackUserid",
    // while the screen's records have it as "userid".
    for (size_t i = 0; i < userIds.size(); ++i) {
      list.push_back(Json{{"blackUserid", userIds[i]}, {"nickname", "黑" + userIds[i]}, {"img", "k1,k2"},
                          {"createDate", std::to_string(1772571960000LL + static_cast<int64_t>(i) * 60000)}});
    }
    DataStoreManager::replaceBlackList(list, "2");
    // The store takes the list in later, so its size is polled. A failed ASSERT leaves just this
    // function, and the calling test goes on.
    ASSERT_TRUE(test::pumpMainUntil([&] { return DataStoreManager::queryAllBlackListInfo().size() == userIds.size(); }));
  }

  // Goes in through the settings screen instead of pushing the list directly, so that the settings
  // lie under it on the stack; the clearing test depends on this when the last button leads back.
  std::shared_ptr<BlackListViewController> openList() {
    auto set = show<SetViewController>();
    set->didSelectRow(*set->m_myTableView, ui::IndexPath{SetViewController::kBlackListSection, 0});
    driver_.finishTransitions();
    auto list = std::dynamic_pointer_cast<BlackListViewController>(navigation_->viewControllers().back());
    // An EXPECT, since ASSERT cannot be used in a function that returns a value. On failure the
    // caller gets null.
    EXPECT_NE(list, nullptr);
    return list;
  }

  static std::vector<std::string> listed(const BlackListViewController& screen) {
    std::vector<std::string> ids;
    for (const auto& record : screen.m_dataArray) ids.push_back(GameCommon::fieldText(record, "userid"));
    return ids;
  }
};

TEST_F(BlackListTest, AnEmptyListSaysSoAndStays) {
  auto screen = openList();
  ASSERT_NE(ui::UiTestDriver::visibleAlert(), nullptr);
  EXPECT_EQ(ui::UiTestDriver::visibleAlert()->message(), "您的黑名单是空的哟");
  EXPECT_TRUE(driver_.pressAlertButton("确定"));
  driver_.finishTransitions();
  // Pressing the button closes the alert and keeps the screen; the alert after a clearing, by
  // contrast, leaves it.
  EXPECT_EQ(top(), screen.get());
}

TEST_F(BlackListTest, ARowShowsWhenTheUserWasBlockedAndOpensHisPage) {
  block({"80001"});
  auto screen = openList();
  EXPECT_EQ(ui::UiTestDriver::visibleAlert(), nullptr);
  auto row = cellAt<BlackListCell>(*screen->m_myTableView, 0, 0);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->nameLabel->text(), "黑80001");
  EXPECT_EQ(row->distLabel->text(), "拉黑时间:2026-03-04 05:06");
  screen->didSelectRow(*screen->m_myTableView, ui::IndexPath{0, 0});
  driver_.finishTransitions();
  auto* page = dynamic_cast<NewUserInfoController*>(top());
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->userId(), "80001");
  EXPECT_EQ(page->getClassName(), "BlackListViewController");
}

TEST_F(BlackListTest, ASwipedRowGoesOnlyWhenTheServerAgrees) {
  block({"80001", "80002"});
  auto screen = openList();
  auto& table = *screen->m_myTableView;
  struct Case {
    const char* name;
    Answer answer;
    std::vector<std::string> left;
    std::string toast;
  };
  // The refusal comes first, because it must leave 80001 in row 0 for the second round to swipe
  // again.
  const std::vector<Case> cases = {
      {"refused", Answer::entity("操作失败", "1"), {"80001", "80002"}, "操作失败"},
      {"agreed", Answer::entity(""), {"80002"}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server_.answerOnce("227", c.answer);
    const size_t asked = server_.requests("227").size();
    table.layoutIfNeeded();
    const ui::Rect rowRect = table.convertRectToView(table.rectForRow(ui::IndexPath{0, 0}), nullptr);
    ui::TouchDriver(window_).drag({280, rowRect.midY()}, {150, rowRect.midY()}, 10, 0.3);
    ASSERT_EQ(table.indexPathForDeleteConfirmation(), (ui::IndexPath{0, 0}));
    driver_.wait(0.5);
    auto button = table.cellForRow(ui::IndexPath{0, 0})->deleteConfirmationButton();
    ASSERT_NE(button, nullptr);
    driver_.tap(*button);
    waitFor("227", asked + 1);
    EXPECT_EQ(server_.requests("227").back().params(), (Json{{"userid", "80001"}}));
    EXPECT_EQ(listed(*screen), c.left);
    if (!c.toast.empty()) {
      EXPECT_EQ(toastOf(*screen), c.toast);
    }
    driver_.wait(2);
  }
}

TEST_F(BlackListTest, ClearingWaitsForEveryRemoval) {
  block({"80001", "80002", "80003"});
  auto screen = openList();
  server_.answerWith("227", [](const test::FakeAppServer::Request& request) {
    return request.param("userid") == "80002" ? Answer::entity("操作失败", "1") : Answer::entity("");
  });
  screen->removeBlackList();
  EXPECT_TRUE(screen->m_dataArray.empty()) << "emptied at once";
  // One request per user. With 80002 refused, the refusal's text is shown instead of the success
  // alert, and that user is back in the list while the other two stay gone.
  waitFor("227", 3);
  EXPECT_EQ(ui::UiTestDriver::visibleAlert(), nullptr) << "no success while a removal failed";
  EXPECT_EQ(toastOf(*screen), "操作失败");
  EXPECT_EQ(listed(*screen), (std::vector<std::string>{"80002"}));
  driver_.wait(2);

  server_.answer("227", Answer::entity(""));
  screen->removeBlackList();
  // Three requests from the first try and one more, for the user who was left.
  waitFor("227", 4);
  ASSERT_NE(ui::UiTestDriver::visibleAlert(), nullptr);
  EXPECT_EQ(ui::UiTestDriver::visibleAlert()->message(), "黑名单清空完成");
  EXPECT_TRUE(DataStoreManager::queryAllBlackListInfo().empty());
  EXPECT_TRUE(driver_.pressAlertButton("确定"));
  driver_.finishTransitions();
  EXPECT_EQ(dynamic_cast<SetViewController*>(top()) != nullptr, true) << "the button leaves the screen";
}

}  // namespace

}  // namespace relation_lists_test
