// The group row of the messages tab as 晨风 sees it right after the launch: the last message of
// 周末开黑群 stands under the sender's name once the member is known, and never behind a bare
// colon before.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "messages/MainMessageListViewController.h"
#include "messages/MessageCell.h"
#include "messages/MessageView.h"
#include "store/ConversationRow.h"
#include "support/app/LaunchedApp.h"
#include "ui/Label.h"
#include "ui/TableView.h"

namespace group_row_sender_launched_test {

namespace {

using test::LaunchedApp;

constexpr const char* kWeekendGroup = "500";
constexpr const char* kWelcome = "欢迎来到周末开黑群！";

// The text the row of the group shows, or "(no row)".
std::string groupRowText(LaunchedApp& app) {
  auto* tab = app.frontmostAs<MainMessageListViewController>();
  if (!tab || !tab->messageView()) return "(no row)";
  MessageView& view = *tab->messageView();
  const auto& rows = view.allMsgArray();
  for (size_t i = 0; i < rows.size(); ++i) {
    if (!rows[i] || rows[i]->text("groupId") != kWeekendGroup) continue;
    view.m_messageTable()->layoutIfNeeded();
    auto cell = std::dynamic_pointer_cast<MessageCell>(
        view.m_messageTable()->cellForRow(ui::IndexPath::forRow(static_cast<int64_t>(i), 0)));
    return cell ? cell->contentLabel->text() : "(no cell)";
  }
  return "(no row)";
}

TEST(GroupRowSenderLaunchedTest, TheGroupRowNeverShowsABareColonBeforeTheSendersName) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.selectTab(3));
  std::vector<std::string> seen{groupRowText(app)};
  const bool named = app.waitUntil([&] {
    app.wait(MessageView::kRefreshInterval);
    const std::string text = groupRowText(app);
    if (seen.empty() || seen.back() != text) seen.push_back(text);
    const std::string said = std::string(":") + kWelcome;
    return text.size() > said.size() && text.ends_with(said);
  });
  EXPECT_TRUE(named) << "the sender's name never came: " << ::testing::PrintToString(seen);
  for (const auto& text : seen) {
    EXPECT_NE(text.rfind(':', 0), 0u) << "a bare colon: " << ::testing::PrintToString(seen);
  }
  for (const auto& text : LaunchedApp::visibleTexts()) EXPECT_NE(text.rfind(':', 0), 0u) << text;
}

}  // namespace

}  // namespace group_row_sender_launched_test
