// 晨风's age as his own page shows it and as the birthday editor shows it for the same birthday: the
// years completed on the calendar, in both. His birthday is three days ahead in the year, 36 years
// back: he is 35 until then, although more than 36 × 365 days have passed (the leap days).

#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "base/Clock.h"
#include "base/Date.h"
#include "profile/MainPersonalViewController.h"
#include "profile/editor/BirthdayViewController.h"
#include "profile/editor/SimpleMyProfileController.h"
#include "profile/editor/TextLabelTableCell.h"
#include "profile/page/NewUserInfoController.h"
#include "profile/page/zanFansAndInfoCell.h"
#include "profile/personal/PersonalInfoCell.h"
#include "serving/AccountBook.h"
#include "serving/StandInServers.h"
#include "support/app/LaunchedApp.h"
#include "support/ViewsOfKind.h"
#include "ui/Button.h"
#include "ui/Label.h"

namespace birthday_age_launched_test {

namespace {

using test::LaunchedApp;

using test::collect;

using test::firstIn;

// The birthday `years` back from today, `days` later in the year, as "yyyyMMdd".
std::string birthdayAgo(int years, int days) {
  const base::DateComponents today = base::dateComponents(base::now());
  const auto noonOf = [&](int day) {
    return base::parseDate(fmt::format("{:04}{:02}{:02}12", today.year - years, today.month, day), "yyyyMMddHH");
  };
  const double date = noonOf(today.day).value_or(noonOf(28).value_or(0));
  return base::formatDate(date + days * 86400.0, "yyyyMMdd");
}

}  // namespace

TEST(BirthdayAgeLaunchedTest, TheOwnPageAndTheBirthdayEditorShowOneAge) {
  const std::string birthday = birthdayAgo(36, 3);
  LaunchedApp::Options options;
  options.beforeLaunch = [&](serving::StandInServers& servers) {
    ASSERT_TRUE(servers.accounts().mergeUser(test::demoUserA().userId, {{"birthdate", birthday}}));
  };
  LaunchedApp app(options);
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.selectTab(4));
  auto* own = app.frontmostAs<MainPersonalViewController>();
  ASSERT_NE(own, nullptr);
  auto* head = firstIn<PersonalInfoCell>(*own->view());
  ASSERT_NE(head, nullptr);
  ASSERT_TRUE(app.tap(*head));
  auto* page = app.frontmostAs<NewUserInfoController>();
  ASSERT_NE(page, nullptr);
  zanFansAndInfoCell* info = nullptr;
  ASSERT_TRUE(app.waitUntil([&] {
    info = firstIn<zanFansAndInfoCell>(*page->view());
    return info != nullptr && info->m_ageLabel->text() == "35";
  })) << "the own page shows the age " << (info ? info->m_ageLabel->text() : std::string("(none)"));

  ASSERT_TRUE(page->myEditButton());
  ASSERT_TRUE(app.tap(*page->myEditButton()));
  auto* editor = app.frontmostAs<SimpleMyProfileController>();
  ASSERT_NE(editor, nullptr);
  std::vector<TextLabelTableCell*> rows;
  collect(*editor->view(), rows);
  TextLabelTableCell* birthdayRow = nullptr;
  for (auto* row : rows)
    if (row->nameLabel->text() == "生日") birthdayRow = row;
  ASSERT_NE(birthdayRow, nullptr);
  ASSERT_TRUE(app.tap(*birthdayRow));
  auto* birthdayEditor = app.frontmostAs<BirthdayViewController>();
  ASSERT_NE(birthdayEditor, nullptr);
  EXPECT_EQ(birthdayEditor->ageLB()->text(), "35") << "for the birthday " << birthday;
}

}  // namespace birthday_age_launched_test
