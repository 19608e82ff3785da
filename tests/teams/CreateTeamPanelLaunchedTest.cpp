// The create-team panel of a group chat in the program launched on the stand-ins, opened as a
// person opens it (周末开黑群, "+", 组队): while the user writes the declaration, the declaration
// and "发布组队" stay clear of the keyboard, and the form never covers the chat's top bar. With the
// desktop's hardware keyboard (no keys on the screen) the whole form stays where it was.

#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "chat/screen/KKChatController.h"
#include "support/app/LaunchedApp.h"
#include "teams/ATeamCharacterInfoView.h"
#include "teams/ATeamChatCreateTeamView.h"
#include "teams/MCreateTeamView.h"
#include "ui/Button.h"
#include "ui/Keyboard.h"
#include "ui/Screen.h"
#include "ui/TextView.h"
#include "widgets/MTextView.h"

namespace create_team_panel_launched_test {

namespace {

using test::LaunchedApp;

constexpr const char* kGroup = "周末开黑群";

ui::Rect inWindow(const ui::View& view) { return view.convertRectToView(view.bounds(), nullptr); }

// The group chat opened from the messages tab, its "+" panel's 组队 tapped.
MCreateTeamView* openPanel(LaunchedApp& app) {
  if (!app.selectTab(3)) return nullptr;
  app.wait(1.5);
  std::string row;
  for (const auto& shown : LaunchedApp::visibleTexts())
    if (shown == kGroup) row = shown;
  if (row.empty() || !app.tapText(row)) return nullptr;
  auto* chat = app.frontmostAs<KKChatController>();
  if (chat == nullptr || !app.tap(*chat->kkChatAddButton)) return nullptr;
  if (!app.tapText("组队")) return nullptr;
  app.wait(0.5);
  if (!chat->ateamV || !chat->ateamV->isShow()) return nullptr;
  return chat->ateamV.get();
}

struct KeyboardCase {
  const char* name;
  bool hardware;
  bool chinese;
};
void PrintTo(const KeyboardCase& c, std::ostream* out) { *out << c.name; }

class CreateTeamPanelLaunchedTest : public ::testing::TestWithParam<KeyboardCase> {
 protected:
  void TearDown() override { ui::Keyboard::shared().setUsesChineseInput(false); }
};

TEST_P(CreateTeamPanelLaunchedTest, WhileTypingTheDeclarationAndTheButtonShowBetweenTheTopBarAndTheKeys) {
  const KeyboardCase& c = GetParam();
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ui::Keyboard::shared().setUsesHardwareKeyboard(c.hardware);
  ui::Keyboard::shared().setUsesChineseInput(c.chinese);
  MCreateTeamView* panel = openPanel(app);
  ASSERT_NE(panel, nullptr) << "no create-team panel: " << ::testing::PrintToString(LaunchedApp::visibleTexts());
  auto& form = *panel->createView();
  const ui::Rect header = inWindow(*form.ateamCharacterInfoView());

  ASSERT_TRUE(app.tap(*form.msgTextView()->textView()));
  ASSERT_TRUE(app.type("周末开黑"));
  app.wait(0.5);
  ASSERT_TRUE(form.msgTextView()->textView()->isFirstResponder());

  const double top = inWindow(*panel).minY();  // the top bar's bottom edge
  const double keys = ui::Keyboard::shared().frame().minY();
  ASSERT_LE(keys, ui::Screen::main().bounds().height());
  for (const ui::View* part : {static_cast<const ui::View*>(form.msgTextView().get()),
                               static_cast<const ui::View*>(form.teamBtn().get())}) {
    const ui::Rect shown = inWindow(*part);
    EXPECT_GE(shown.minY(), top) << "under the top bar: " << shown.minY() << " above " << top;
    EXPECT_LE(shown.maxY(), keys) << "behind the keyboard: " << shown.maxY() << " below " << keys;
  }
  // Nothing of the form is drawn over the top bar.
  EXPECT_TRUE(panel->clipsToBounds());
  if (c.hardware) {
    EXPECT_EQ(inWindow(*form.ateamCharacterInfoView()), header) << "the form moved with no keys on the screen";
  }
}

INSTANTIATE_TEST_SUITE_P(Keyboards, CreateTeamPanelLaunchedTest,
                         ::testing::Values(KeyboardCase{"Hardware", true, false},
                                           KeyboardCase{"OnScreenKeys", false, false},
                                           KeyboardCase{"OnScreenChineseKeys", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace create_team_panel_launched_test
