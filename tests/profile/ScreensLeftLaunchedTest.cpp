// The screens of the own tab in the launched program on the stand-ins go once the user has left
// them: opened the way a demo user opens them, used a little, left with their back arrow, and
// nothing of the program keeps them once it has settled.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "profile/MainPersonalViewController.h"
#include "profile/UserLeveController.h"
#include "profile/editor/BirthdayViewController.h"
#include "profile/editor/EditMessageViewController.h"
#include "profile/editor/SimpleMyProfileController.h"
#include "profile/editor/TextLabelTableCell.h"
#include "characters/views/touxianTableViewCell.h"
#include "profile/editor/PhotoWallItem.h"
#include "profile/editor/PhotoWallView.h"
#include "profile/page/NewUserInfoController.h"
#include "profile/page/SetRemarkNameViewController.h"
#include "profile/personal/PersonalInfoCell.h"
#include "profile/personal/PersonalMenuCell.h"
#include "profile/personal/PersonalSettingController.h"
#include "profile/relations/FansAndAttentionController.h"
#include "profile/relations/FriendListViewController.h"
#include "profile/relations/VisitorsRecordCell.h"
#include "profile/relations/VisitorsRecordController.h"
#include "profile/views/NewPersonalTableViewCell.h"
#include "support/app/LaunchedApp.h"
#include "support/app/OtherUser.h"
#include "support/ViewsOfKind.h"
#include "ui/ActionSheet.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "widgets/TextButton.h"

namespace screens_left_launched_test {

namespace {

using test::LaunchedApp;

using test::collect;

using test::firstIn;

// Where the back arrow of every top bar lies.
constexpr ui::Point kBackArrow{20, 42};

template <typename Screen>
Screen* opened(LaunchedApp& app) {
  app.settle();
  return app.frontmostAs<Screen>();
}

PersonalMenuCell* menu(LaunchedApp& app) {
  auto* own = app.frontmostAs<MainPersonalViewController>();
  return own ? firstIn<PersonalMenuCell>(*own->view()) : nullptr;
}

ui::ViewController* ownPage(LaunchedApp& app) {
  auto* own = app.frontmostAs<MainPersonalViewController>();
  auto* head = own ? firstIn<PersonalInfoCell>(*own->view()) : nullptr;
  if (!head || !app.tap(*head)) return nullptr;
  return opened<NewUserInfoController>(app);
}

ui::ViewController* profileEditor(LaunchedApp& app) {
  auto* page = dynamic_cast<NewUserInfoController*>(ownPage(app));
  if (!page || !page->myEditButton() || !app.tap(*page->myEditButton())) return nullptr;
  return opened<SimpleMyProfileController>(app);
}

// The editor's field row captioned so (its labels lie on the row itself, under its content).
ui::ViewController* fieldEditor(LaunchedApp& app, const std::string& caption) {
  auto* editor = profileEditor(app);
  if (!editor) return nullptr;
  std::vector<TextLabelTableCell*> rows;
  collect(*editor->view(), rows);
  for (auto* row : rows)
    if (row->nameLabel->text() == caption) return app.tap(*row) ? opened<ui::ViewController>(app) : nullptr;
  return nullptr;
}

ui::ViewController* visitors(LaunchedApp& app) {
  auto* counters = menu(app);
  if (!counters || !app.tap(*counters->visitorsTb)) return nullptr;
  return opened<VisitorsRecordController>(app);
}

// A visitor's page, its more menu opened and closed again.
ui::ViewController* visitorsPage(LaunchedApp& app) {
  auto* list = visitors(app);
  auto* row = list ? firstIn<VisitorsRecordCell>(*list->view()) : nullptr;
  if (!row || !app.tap(*row)) return nullptr;
  auto* page = opened<NewUserInfoController>(app);
  if (!page || !page->editButton() || !app.tap(*page->editButton())) return nullptr;
  if (!LaunchedApp::actionSheet() || !app.tapText("取消")) return nullptr;
  app.settle();
  return page;
}

// A friend's page from the friends list, used: her picture looked at, the remark editor opened and
// left, her title's details opened and left.
ui::ViewController* friendsPageUsed(LaunchedApp& app) {
  const auto missed = [](const char* step) -> ui::ViewController* {
    ADD_FAILURE() << step;
    return nullptr;
  };
  auto* counters = menu(app);
  if (!counters || !app.tap(*counters->friendTb)) return missed("step 1");
  auto* list = opened<FriendListViewController>(app);
  if (!list) return missed("step 2");
  NewPersonalTableViewCell* her = nullptr;
  for (int turn = 0; turn < 10 && her == nullptr; ++turn) {
    std::vector<NewPersonalTableViewCell*> rows;
    collect(*list->view(), rows);
    for (auto* row : rows)
      if (row->nameLabel->text() == test::demoUserB().name && LaunchedApp::isVisible(*row)) her = row;
    if (her == nullptr) app.wheel(ui::Point{160, 400}, 0, 200);
  }
  if (!her || !app.tap(*her)) return missed("step 3");
  auto* page = opened<NewUserInfoController>(app);
  if (!page || page->m_photoWall()->arrayPhotos().empty()) return missed("step 4");
  app.tap(ui::Point{40, 105});  // her first picture
  app.settle();
  if (!app.pressEscape()) return missed("step 5");
  app.settle();
  if (!app.tap(*page->editButton()) || !app.tapText("备注")) return missed("step 6");
  if (!opened<SetRemarkNameViewController>(app)) return missed("step 7");
  app.tap(kBackArrow);
  if (opened<NewUserInfoController>(app) != page) return missed("step 8");
  for (int turn = 0; turn < 6; ++turn) {
    auto* title = firstIn<touxianTableViewCell>(*page->view());
    if (title && LaunchedApp::isVisible(*title)) {
      if (!app.tap(*title)) return missed("step 9");
      app.settle();
      app.pressEscape();  // the title's details have their own way out
      break;
    }
    app.wheel(ui::Point{160, 400}, 0, 120);
  }
  return opened<NewUserInfoController>(app) == page ? page : missed("back on her page");
}

struct Case {
  const char* id;  // the case's name among the test's cases
  const char* name;
  std::function<ui::ViewController*(LaunchedApp&)> open;
};

// Each case launches a program of its own, so each runs as a test of its own.
const std::vector<Case>& cases() {
  static const std::vector<Case> all = {
      {"OwnPage", "the own page", ownPage},
      {"ProfileEditor", "the profile editor", profileEditor},
      {"NicknameEditor", "the nickname editor",
       [](LaunchedApp& app) { return dynamic_cast<EditMessageViewController*>(fieldEditor(app, "昵称")); }},
      {"BirthdayEditor", "the birthday editor",
       [](LaunchedApp& app) { return dynamic_cast<BirthdayViewController*>(fieldEditor(app, "生日")); }},
      {"LevelScreen", "the level screen",
       [](LaunchedApp& app) -> ui::ViewController* {
         if (!app.tapText("每日任务")) return nullptr;
         return opened<UserLeveController>(app);
       }},
      {"FriendsList", "the friends list",
       [](LaunchedApp& app) -> ui::ViewController* {
         auto* counters = menu(app);
         if (!counters || !app.tap(*counters->friendTb)) return nullptr;
         return opened<FriendListViewController>(app);
       }},
      {"FansAndFollowedLists", "the fans and followed lists",
       [](LaunchedApp& app) -> ui::ViewController* {
         auto* counters = menu(app);
         if (!counters || !app.tap(*counters->fansTb)) return nullptr;
         return opened<FansAndAttentionController>(app);
       }},
      {"Visitors", "the visitors", visitors},
      {"AVisitorsPage", "a visitor's page", visitorsPage},
      {"AFriendsPageUsed", "a friend's page, used", friendsPageUsed},
      {"PersonalSettings", "the personal settings",
       [](LaunchedApp& app) -> ui::ViewController* {
         app.tap(ui::Point{300, 42});  // the top bar's right button
         return opened<PersonalSettingController>(app);
       }},
  };
  return all;
}

class ScreensLeftLaunchedTest : public ::testing::TestWithParam<size_t> {};

// 晨风 opens each screen of his own tab, leaves it with its back arrow, and it goes.
TEST_P(ScreensLeftLaunchedTest, EveryScreenOfTheOwnTabGoesOnceLeft) {
  const Case& c = cases().at(GetParam());
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.selectTab(4));
  ui::ViewController* screen = c.open(app);
  ASSERT_NE(screen, nullptr) << "not reached";
  const std::weak_ptr<ui::ViewController> left = screen->shared_from_this();
  screen = nullptr;
  // Back to the own tab, one screen at a time.
  for (int step = 0; step < 6 && !app.frontmostAs<MainPersonalViewController>(); ++step) {
    if (LaunchedApp::alert()) {
      ASSERT_TRUE(app.tapText("确认"));
    } else {
      app.tap(kBackArrow);
    }
    app.settle();
  }
  ASSERT_NE(app.frontmostAs<MainPersonalViewController>(), nullptr) << "no way back";
  app.settle();
  EXPECT_TRUE(left.expired()) << c.name << " is kept after it left";
}

INSTANTIATE_TEST_SUITE_P(OwnTab, ScreensLeftLaunchedTest, ::testing::Range<size_t>(0, cases().size()),
                         [](const ::testing::TestParamInfo<size_t>& info) { return cases().at(info.param).id; });

}  // namespace

}  // namespace screens_left_launched_test
