// The own tab's ways in, in the launched program on the stand-ins, as a person takes them: the
// nickname editor reached through the own page and its edit button, the keyword search of the
// friends list, and the add-friends hub.

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "profile/MainPersonalViewController.h"
#include "profile/editor/BaseUserInfoCell.h"
#include "profile/editor/EditMessageViewController.h"
#include "profile/editor/SimpleMyProfileController.h"
#include "profile/page/NewUserInfoController.h"
#include "profile/personal/PersonalInfoCell.h"
#include "profile/personal/PersonalMenuCell.h"
#include "profile/relations/FriendListViewController.h"
#include "profile/views/NewPersonalTableViewCell.h"
#include "discover/AddFriendsViewController.h"
#include "discover/search/SearchResultViewController.h"
#include "discover/views/SearchResultView.h"
#include "widgets/MySearchBar.h"
#include "widgets/TextButton.h"
#include "support/app/LaunchedApp.h"
#include "support/ViewsOfKind.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"
#include "ui/Color.h"
#include "ui/Image.h"
#include "ui/TextInput.h"
#include "render/Snapshot.h"

namespace profile_editors_launched_test {

namespace {

using test::LaunchedApp;

using test::firstIn;

// The top bar's right button of a screen.
ui::Button* topRightButton(ui::ViewController& screen) {
  ui::Button* found = nullptr;
  for (const auto& sub : screen.view()->subviews()) {
    auto* button = dynamic_cast<ui::Button*>(sub.get());
    if (button && !button->isHidden() && button->frame().maxX() == screen.view()->bounds().width() &&
        button->frame().minY() < 80)
      found = button;
  }
  return found;
}

// From the own tab to the profile editor: the head row, then the own page's edit button.
SimpleMyProfileController* openProfileEditor(LaunchedApp& app) {
  if (!app.selectTab(4)) return nullptr;
  auto* own = app.frontmostAs<MainPersonalViewController>();
  if (!own) return nullptr;
  const auto ownRow = own->tableView()->cellForRow(ui::IndexPath{0, 0});
  if (!ownRow || !app.tap(*ownRow)) return nullptr;
  auto* page = app.frontmostAs<NewUserInfoController>();
  if (!page || !page->myEditButton() || !app.tap(*page->myEditButton())) return nullptr;
  return app.frontmostAs<SimpleMyProfileController>();
}

// The columns of the window's picture, along the middle of a view's frame, drawn in the view's tint
// colour (the caret's), in points from the window's left edge.
std::vector<int> caretColumns(LaunchedApp& app, const ui::View& field) {
  app.window().layoutIfNeeded();
  const auto picture = render::renderToImage(*app.window().layer(), 2);
  const ui::Rect frame = field.convertRectToView(field.bounds(), nullptr);
  const int y = static_cast<int>((frame.minY() + frame.height() / 2) * 2);
  const ui::Color tint = field.tintColor();
  std::vector<int> columns;
  for (int x = std::max(0, static_cast<int>(frame.minX() * 2)); x < static_cast<int>(frame.maxX() * 2); ++x) {
    const ui::Color c = picture->pixelColor(x, y);
    const bool tinted = std::abs(c.red - tint.red) < 0.06 && std::abs(c.green - tint.green) < 0.06 &&
                        std::abs(c.blue - tint.blue) < 0.06;
    if (tinted && (columns.empty() || columns.back() != x / 2))
      columns.push_back(x / 2);
  }
  return columns;
}

}  // namespace

// A field being typed into shows its caret where the typing goes, and none once the typing ends:
// the nickname editor (after the name) and the add-friends hub's search field (at its start, its
// placeholder shown); the caret moves on with each character typed.
TEST(ProfileEditorsLaunchedTest, AFieldBeingTypedIntoShowsItsCaretWhereTheTypingGoes) {
  struct Case {
    const char* name;
    std::function<ui::View*(LaunchedApp&)> open;
    // Where the first caret stands, in points from the field's left edge: after the text shown.
    double startFrom;
    double startTo;
  };
  const std::vector<Case> cases = {
      {"the nickname editor",
       [](LaunchedApp& app) -> ui::View* {
         if (!openProfileEditor(app)) return nullptr;
         app.tap(ui::Point{160, 189});
         auto* editor = app.frontmostAs<EditMessageViewController>();
         return editor ? &LaunchedApp::firstResponder()->inputOwnerView() : nullptr;
       },
       20, 60},
      {"the add-friends search",
       [](LaunchedApp& app) -> ui::View* {
         if (!app.tapText("添加好友")) return nullptr;
         auto* hub = app.frontmostAs<AddFriendsViewController>();
         if (!hub || !app.tapText("ZorviID/Zorvi昵称/手机号")) return nullptr;
         return hub->searchContent().get();
       },
       0, 3},
  };
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    // From the own tab's first screen: back to a tab, then to the own tab.
    for (int steps = 0; steps < 6; ++steps) {
      auto* navigation = app.frontmost() ? app.frontmost()->navigationController() : nullptr;
      if (!navigation || navigation->viewControllers().size() <= 1) break;
      app.pressEscape();
    }
    ASSERT_TRUE(app.selectTab(4));
    ASSERT_NE(app.frontmostAs<MainPersonalViewController>(), nullptr);
    ui::View* field = each.open(app);
    ASSERT_NE(field, nullptr);
    ASSERT_NE(LaunchedApp::firstResponder(), nullptr);
    const double left = field->convertRectToView(field->bounds(), nullptr).minX();
    const auto first = caretColumns(app, *field);
    ASSERT_FALSE(first.empty()) << "no caret shows";
    EXPECT_LE(first.back() - first.front(), 3) << "more than one caret-wide line";
    EXPECT_GE(first.front() - left, each.startFrom);
    EXPECT_LE(first.front() - left, each.startTo);
    ASSERT_TRUE(app.type("风"));
    const auto typed = caretColumns(app, *field);
    ASSERT_FALSE(typed.empty()) << "no caret after typing";
    EXPECT_GT(typed.front(), first.front() + 8) << "the caret stayed behind the character typed";
    app.tap(ui::Point{160, 400});
    ASSERT_EQ(LaunchedApp::firstResponder(), nullptr);
    EXPECT_TRUE(caretColumns(app, *field).empty()) << "a caret shows after the typing ended";
  }
}

// A nickname saved in its editor is the name the own tab's head row shows when the user comes
// back to the tab.
TEST(ProfileEditorsLaunchedTest, ASavedNicknameShowsOnTheOwnTabsHeadRow) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  auto* editor = openProfileEditor(app);
  ASSERT_NE(editor, nullptr);
  // The nickname row, first under the photo wall.
  app.tap(ui::Point{160, 189});
  auto* field = app.frontmostAs<EditMessageViewController>();
  ASSERT_NE(field, nullptr);
  ASSERT_NE(LaunchedApp::firstResponder(), nullptr) << "the keyboard opens with the screen";
  for (int i = 0; i < 10; ++i) app.pressBackspace();
  ASSERT_TRUE(app.type("晨风新名"));
  auto* save = topRightButton(*field);
  ASSERT_NE(save, nullptr);
  ASSERT_TRUE(app.tap(*save));
  app.wait(2);
  ASSERT_EQ(app.frontmost(), editor) << "the editor closes after saving";

  auto* navigation = editor->navigationController();
  ASSERT_NE(navigation, nullptr);
  navigation->popToRootViewController(true);
  app.settle();
  auto* own = app.frontmostAs<MainPersonalViewController>();
  ASSERT_NE(own, nullptr);
  auto* head = firstIn<PersonalInfoCell>(*own->view());
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(head->nickNameLabel->text(), "晨风新名");
}

// A nickname and a signature saved from the own page's editor are what the own page shows once
// the user is back on it: the name in its title, the signature in its signature row.
TEST(ProfileEditorsLaunchedTest, ANicknameAndASignatureSavedShowOnTheOwnPage) {
  struct Field {
    const char* name;
    int64_t row;  // in the editor's second section
    const char* text;
  };
  const std::vector<Field> fields = {{"nickname", 0, "晨风新名"}, {"signature", 2, "今晚八点排位见"}};
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  auto* editor = openProfileEditor(app);
  ASSERT_NE(editor, nullptr);
  auto* navigation = editor->navigationController();
  ASSERT_NE(navigation, nullptr);
  const auto& stack = navigation->viewControllers();
  ASSERT_GE(stack.size(), 2u);
  auto* page = dynamic_cast<NewUserInfoController*>(stack[stack.size() - 2].get());
  ASSERT_NE(page, nullptr);
  ASSERT_NE(page->baseTitleLabel, nullptr);
  ASSERT_NE(page->baseTitleLabel->text(), fields[0].text);
  ASSERT_NE(page->hostInfo(), nullptr);
  ASSERT_NE(page->hostInfo()->signature, fields[1].text);

  for (const Field& field : fields) {
    SCOPED_TRACE(field.name);
    const auto row = editor->m_myTableView()->cellForRow(ui::IndexPath{1, field.row});
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(app.tap(*row));
    auto* fieldEditor = app.frontmostAs<EditMessageViewController>();
    ASSERT_NE(fieldEditor, nullptr);
    ASSERT_NE(LaunchedApp::firstResponder(), nullptr) << "the keyboard opens with the screen";
    for (int i = 0; i < 100 && !LaunchedApp::firstResponder()->text().empty(); ++i) app.pressBackspace();
    ASSERT_TRUE(app.type(field.text));
    auto* save = topRightButton(*fieldEditor);
    ASSERT_NE(save, nullptr);
    ASSERT_TRUE(app.tap(*save));
    ASSERT_TRUE(app.waitUntil([&] { return app.frontmost() == editor; })) << "the field editor closes after saving";
  }

  ASSERT_TRUE(app.pressEscape());
  app.settle();
  ASSERT_EQ(app.frontmost(), page);
  // The signature row lies below the photo wall: the page scrolls to it.
  auto signatureRow = [&]() -> std::string {
    std::vector<BaseUserInfoCell*> cells;
    test::collect(*page->view(), cells);
    for (auto* cell : cells)
      if (LaunchedApp::isVisible(*cell) && cell->titleTextLable && cell->contentTextLable &&
          cell->titleTextLable->text() == "签名")
        return cell->contentTextLable->text();
    return "";
  };
  auto scrolledToSignature = [&]() -> std::string {
    app.wheel(ui::Point{160, 400}, 0, -2000);
    for (int turn = 0; turn < 8 && signatureRow().empty(); ++turn) app.wheel(ui::Point{160, 400}, 0, 120);
    return signatureRow();
  };
  EXPECT_TRUE(app.waitUntil([&] { return page->baseTitleLabel->text() == fields[0].text; }))
      << "the page's title reads " << page->baseTitleLabel->text();
  EXPECT_TRUE(app.waitUntil([&] { return scrolledToSignature() == fields[1].text; }))
      << "the signature row reads \"" << signatureRow() << "\"";
}

// The friends list's keyword search: the panel comes over the list, a keyword lists the friends
// whose shown name holds it, a match opens that friend's page, and 取消 takes the panel away.
TEST(ProfileEditorsLaunchedTest, TheFriendsListsKeywordSearchFindsAndOpensAFriend) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.selectTab(4));
  auto* own = app.frontmostAs<MainPersonalViewController>();
  ASSERT_NE(own, nullptr);
  auto* menu = firstIn<PersonalMenuCell>(*own->view());
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(app.tap(*menu->friendTb));
  auto* list = app.frontmostAs<FriendListViewController>();
  ASSERT_NE(list, nullptr);
  auto* panel = firstIn<SearchResultView>(*list->view());
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(LaunchedApp::isVisible(*panel));
  // The search band under the top bar.
  app.tap(ui::Point{160, 86});
  EXPECT_TRUE(LaunchedApp::isVisible(*panel));
  ASSERT_TRUE(app.type("夜"));
  EXPECT_EQ(panel->mTableView->numberOfRows(0), 1);
  ASSERT_TRUE(app.tapText(test::demoUserB().name));
  auto* page = app.frontmostAs<NewUserInfoController>();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->userId(), test::demoUserB().userId);

  list->navigationController()->popViewController(true);
  app.settle();
  ASSERT_TRUE(app.tapText("取消"));
  EXPECT_FALSE(LaunchedApp::isVisible(*panel));
  EXPECT_EQ(panel->searchResultView.size(), 0u);
}

// The hub opened from the own tab: a tap on its grey background ends the editing and starts no
// search; the return key searches for what was typed.
TEST(ProfileEditorsLaunchedTest, TheHubsBackgroundClosesTheKeyboardAndReturnSearches) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.selectTab(4));
  ASSERT_TRUE(app.tapText("添加好友"));
  auto* hub = app.frontmostAs<AddFriendsViewController>();
  ASSERT_NE(hub, nullptr);
  ASSERT_TRUE(app.tapText("ZorviID/Zorvi昵称/手机号"));
  ASSERT_NE(LaunchedApp::firstResponder(), nullptr);
  app.tap(ui::Point{160, 400});
  EXPECT_EQ(LaunchedApp::firstResponder(), nullptr);
  EXPECT_EQ(app.frontmost(), hub);
  ASSERT_TRUE(app.tapText("ZorviID/Zorvi昵称/手机号"));
  ASSERT_TRUE(app.type(test::demoUserB().name));
  ASSERT_TRUE(app.pressReturn());
  auto* results = app.frontmostAs<SearchResultViewController>();
  ASSERT_NE(results, nullptr);
  EXPECT_EQ(results->nickNameList(), test::demoUserB().name);
  EXPECT_TRUE(LaunchedApp::showsText(test::demoUserB().name));
}

// 夜雨 deleted as a friend from her page, opened from the friends list's keyword search: back on
// the list the search no longer finds her, and back on the own tab the friends and followed
// counters are one less.
TEST(ProfileEditorsLaunchedTest, AFriendDeletedFromASearchMatchLeavesTheMatchesAndTheCounters) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.selectTab(4));
  auto* own = app.frontmostAs<MainPersonalViewController>();
  ASSERT_NE(own, nullptr);
  auto* menu = firstIn<PersonalMenuCell>(*own->view());
  ASSERT_NE(menu, nullptr);
  const int64_t friends = std::stoll(menu->friendTb->titleTextLabel()->text());
  const int64_t followed = std::stoll(menu->attentionTb->titleTextLabel()->text());
  ASSERT_TRUE(app.tap(*menu->friendTb));
  auto* list = app.frontmostAs<FriendListViewController>();
  ASSERT_NE(list, nullptr);
  auto* panel = firstIn<SearchResultView>(*list->view());
  ASSERT_NE(panel, nullptr);
  app.tap(ui::Point{160, 86});
  ASSERT_TRUE(app.type("夜"));
  ASSERT_TRUE(app.tapText(test::demoUserB().name));
  auto* page = app.frontmostAs<NewUserInfoController>();
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(app.tap(*page->editButton()));
  ASSERT_TRUE(app.tapText("删除好友"));
  ASSERT_TRUE(app.tapText("确定"));
  app.settle();
  ASSERT_EQ(app.frontmost(), list) << "the page closes after the deletion";
  // The search is still under way (its band above the page's toast).
  EXPECT_TRUE(LaunchedApp::isVisible(*panel->m_searchBar));
  EXPECT_EQ(panel->mTableView->numberOfRows(0), 0) << "the deleted friend is still a match";

  list->navigationController()->popToRootViewController(true);
  app.settle();
  ASSERT_EQ(app.frontmost(), own);
  menu = firstIn<PersonalMenuCell>(*own->view());
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->friendTb->titleTextLabel()->text(), std::to_string(friends - 1));
  EXPECT_EQ(menu->attentionTb->titleTextLabel()->text(), std::to_string(followed - 1));
}

}  // namespace profile_editors_launched_test
