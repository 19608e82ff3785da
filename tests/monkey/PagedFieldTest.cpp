// A paged screen whose page holds a field: moving to another page takes the keyboard from the
// field that moved out of sight, so what is typed next never lands in a field nobody sees.

#include <functional>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "groups/GroupListViewController.h"
#include "groups/GroupView.h"
#include "support/app/LaunchedApp.h"
#include "ui/Screen.h"
#include "ui/TextInput.h"
#include "ui/View.h"
#include "widgets/MySearchBar.h"
#include "widgets/XLScrollViewer.h"

namespace paged_field_test {

namespace {

using test::LaunchedApp;

struct PageChange {
  const char* how;
  // Moves from the first page to the second.
  std::function<void(LaunchedApp&)> toSecond;
};

void PrintTo(const PageChange& change, std::ostream* out) { *out << change.how; }

class PagedFieldTest : public ::testing::TestWithParam<PageChange> {};

TEST_P(PagedFieldTest, TheGroupSearchFieldLetsGoOfTheKeyboardWhenItsPageGoes) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.selectTab(4));
  ASSERT_TRUE(app.tapText("群组"));
  auto* groups = app.frontmostAs<GroupListViewController>();
  ASSERT_NE(groups, nullptr);
  ASSERT_TRUE(app.tapText(GroupView::kPlaceholder));
  ui::TextInput* field = LaunchedApp::firstResponder();
  ASSERT_NE(field, nullptr) << "the search field took no focus";

  GetParam().toSecond(app);
  ASSERT_EQ(groups->scroll()->currentIndex(), 1) << "the pager did not move " << GetParam().how;
  ASSERT_FALSE(LaunchedApp::isVisible(*groups->groupView()->searchBar())) << "the first page still shows";
  if (ui::TextInput* focused = LaunchedApp::firstResponder()) {
    EXPECT_TRUE(LaunchedApp::isVisible(focused->inputOwnerView())) << "the focus stayed on a field out of sight";
  }

  app.type("你好");
  ASSERT_TRUE(app.tapText("热门群组"));
  ASSERT_EQ(groups->scroll()->currentIndex(), 0);
  EXPECT_EQ(groups->groupView()->searchBar()->text(), "") << "the text went into the hidden search field";
}

INSTANTIATE_TEST_SUITE_P(
    PageChanges, PagedFieldTest,
    ::testing::Values(PageChange{"by its title", [](LaunchedApp& app) { app.tapText("我的群组"); }},
                      PageChange{"by a swipe",
                                 [](LaunchedApp& app) {
                                   const ui::Rect screen = ui::Screen::main().bounds();
                                   const double y = screen.height() * 0.6;
                                   app.drag({screen.width() * 0.9, y}, {screen.width() * 0.1, y}, 12, 0.2);
                                   // The pages glide to rest.
                                   app.wait(1);
                                 }}),
    [](const ::testing::TestParamInfo<PageChange>& info) {
      return std::string(info.index == 0 ? "ByTitle" : "BySwipe");
    });

}  // namespace

}  // namespace paged_field_test
