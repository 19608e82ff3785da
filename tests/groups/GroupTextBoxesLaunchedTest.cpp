// Where a group's texts are written, in the program launched on the stand-ins as 晨风, the owner of
// 周末开黑群 who may create groups: the name in its rounded box on 修改群名称, and the introduction
// of a new group with its hint on 填写群介绍, each stand clear of the left edge of what holds them,
// the hint where the text it stands for begins; the candidates' status over the invitation of a
// new group shows whole, and the count of the invited stands clear of the ring's own words.

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "chat/screen/KKChatController.h"
#include "device/ImagePicker.h"
#include "groups/BuildGoupSecondStepController.h"
#include "groups/BuildGroupViewController.h"
#include "groups/CircularProgressView.h"
#include "groups/EditGroupNameViewController.h"
#include "groups/InviteManViewController.h"
#include "groups/MyGroupInfomationController.h"
#include "messages/MessageView.h"
#include "render/Painter.h"
#include "support/TestEnvironment.h"
#include "support/app/LaunchedApp.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/GraphicsContext.h"
#include "ui/Image.h"
#include "ui/Layer.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TextField.h"
#include "ui/TextView.h"

namespace group_text_boxes_launched_test {

namespace {

using test::LaunchedApp;

constexpr const char* kWeekendName = "周末开黑群";
// What "clear of the edge" means here: the room a person sees between a border and a letter.
constexpr double kClearance = 8;

class GroupTextBoxesLaunchedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    device::ImagePicker::setSource(device::ImagePickerSourceType::PhotoLibrary,
                                   [](device::ImagePicker::Answer answer) {
                                     const auto file = test::temporaryHome() / "head.png";
                                     std::ofstream(file, std::ios::binary)
                                         << ui::Image::solidColor(ui::Color::rgb255(40, 90, 10), {60, 60})->pngData();
                                     answer(file);
                                   });
  }
  void TearDown() override { device::ImagePicker::resetForTesting(); }

  LaunchedApp app_;
};

TEST_F(GroupTextBoxesLaunchedTest, TheGroupNameStandsClearOfItsBoxsLeftEdge) {
  ASSERT_TRUE(app_.launched());
  ASSERT_TRUE(app_.selectTab(3));
  ASSERT_TRUE(app_.waitUntil([&] {
    if (LaunchedApp::showsText(kWeekendName)) return true;
    app_.wait(MessageView::kRefreshInterval);
    return false;
  }));
  ASSERT_TRUE(app_.tapText(kWeekendName));
  auto* chat = app_.frontmostAs<KKChatController>();
  ASSERT_NE(chat, nullptr);
  ASSERT_TRUE(app_.tap(*chat->profileButton));
  auto* page = app_.frontmostAs<MyGroupInfomationController>();
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(app_.tap(*page->manageButton()));
  ASSERT_TRUE(app_.tapText("编辑群资料"));
  ASSERT_TRUE(app_.tapText("群名称"));
  auto* editor = app_.frontmostAs<EditGroupNameViewController>();
  ASSERT_NE(editor, nullptr);

  const ui::TextField& field = *editor->textField();
  ASSERT_TRUE(LaunchedApp::showsText(kWeekendName));
  EXPECT_GE(field.textRect().minX(), kClearance) << "the name touches the box's left edge";
}

TEST_F(GroupTextBoxesLaunchedTest, ANewGroupsIntroductionAndItsHintStandClearOfTheLeftEdge) {
  ASSERT_TRUE(app_.launched());
  ASSERT_TRUE(app_.selectTab(4));
  ASSERT_TRUE(app_.tapText("群组"));
  // The create button at the right of the top bar.
  const ui::Size screen = ui::Screen::main().bounds().size;
  app_.tap(ui::Point{screen.width - 30, 42});
  ASSERT_TRUE(app_.tapText("兴趣群组"));
  auto* nameStep = app_.frontmostAs<BuildGroupViewController>();
  ASSERT_NE(nameStep, nullptr);
  ASSERT_TRUE(app_.tap(*nameStep->m_photoButton()));
  ASSERT_TRUE(app_.tapText("相册"));
  ASSERT_TRUE(app_.tapText("请输入群名称"));
  ASSERT_TRUE(app_.type("周末群"));
  ASSERT_TRUE(app_.tapText("下一步"));
  ASSERT_TRUE(app_.waitUntil([] { return LaunchedApp::showsText("开黑"); }));
  ASSERT_TRUE(app_.tapText("开黑"));
  ASSERT_TRUE(app_.tapText("下一步"));
  auto* introStep = app_.frontmostAs<BuildGoupSecondStepController>();
  ASSERT_NE(introStep, nullptr);

  const ui::TextView& text = *introStep->textView();
  const ui::Label& hint = *introStep->placeholderL();
  ASSERT_TRUE(LaunchedApp::isVisible(hint));
  // Both measured from the screen's left edge, where the white box begins.
  const double hintStart = hint.convertRectToView(hint.bounds(), nullptr).minX();
  const double textStart = text.convertRectToView(text.bounds(), nullptr).minX() +
                           text.textContainerInset().left + ui::TextView::kLineFragmentPadding;
  EXPECT_GE(hintStart, kClearance) << "the hint touches the left edge";
  EXPECT_GE(textStart, kClearance) << "the introduction touches the left edge";
  EXPECT_DOUBLE_EQ(hintStart, textStart) << "the hint stands elsewhere than the text it stands for";
}

TEST_F(GroupTextBoxesLaunchedTest, TheStatusOfTheCandidatesShowsWhole) {
  ASSERT_TRUE(app_.launched());
  ASSERT_TRUE(app_.selectTab(4));
  ASSERT_TRUE(app_.tapText("群组"));
  const ui::Size screen = ui::Screen::main().bounds().size;
  app_.tap(ui::Point{screen.width - 30, 42});
  ASSERT_TRUE(app_.tapText("同城群组"));
  auto* invitation = app_.frontmostAs<InviteManViewController>();
  ASSERT_NE(invitation, nullptr);
  const ui::Label& status = *invitation->stateLabel();
  ASSERT_TRUE(app_.waitUntil([&] { return !status.text().empty(); })) << "no candidates came";
  ASSERT_TRUE(LaunchedApp::isVisible(status));
  EXPECT_LE(status.sizeThatFits({10000, status.bounds().height()}).width, status.bounds().width())
      << "\"" << status.text() << "\" is cut";
}

// While the invitation runs, the ring's centre shows its picture under the count; no letter of
// the picture lies where the count is written.
TEST_F(GroupTextBoxesLaunchedTest, TheCountOfTheInvitedStandsClearOfTheRingsWords) {
  ASSERT_TRUE(app_.launched());
  ASSERT_TRUE(app_.selectTab(4));
  ASSERT_TRUE(app_.tapText("群组"));
  const ui::Size screen = ui::Screen::main().bounds().size;
  app_.tap(ui::Point{screen.width - 30, 42});
  ASSERT_TRUE(app_.tapText("同城群组"));
  auto* invitation = app_.frontmostAs<InviteManViewController>();
  ASSERT_NE(invitation, nullptr);
  ASSERT_TRUE(app_.waitUntil([&] { return !invitation->stateLabel()->text().empty(); })) << "no candidates came";
  CircularProgressView& ring = *invitation->circle();
  ASSERT_TRUE(app_.tap(*ring.centerBtn()));
  app_.wait(1);
  const ui::Label& count = *ring.numberLabel();
  ASSERT_FALSE(count.text().empty()) << "the count does not run";
  // The count takes no touch (the centre under it does), so it is seen where the centre is.
  ASSERT_TRUE(LaunchedApp::isVisible(*ring.centerBtn()));
  ASSERT_FALSE(count.isHidden());
  ASSERT_NE(count.window(), nullptr);

  // The centre drawn alone, and the box the count's text takes in it.
  ui::Button& centre = *ring.centerBtn();
  const ui::Size size = centre.bounds().size;
  auto context = ui::GraphicsContext::makeImageContext(size, 2);
  render::Painter().paint(*centre.layer(), *context);
  const auto drawn = context->makeImage();
  const ui::Size text = count.sizeThatFits({count.bounds().width(), 0});
  const ui::Rect label = count.convertRectToView(count.bounds(), &centre);
  const ui::Rect box = ui::Rect::make(label.midX() - text.width / 2, label.midY() - text.height / 2, text.width,
                                      text.height);
  const ui::Color field = drawn->pixelColor(static_cast<int>(box.minX() * 2), static_cast<int>(box.midY() * 2));
  int letters = 0;
  for (double y = box.minY(); y < box.maxY(); y += 0.5) {
    for (double x = box.minX(); x < box.maxX(); x += 0.5) {
      const ui::Color pixel = drawn->pixelColor(static_cast<int>(x * 2), static_cast<int>(y * 2));
      if (std::abs(pixel.red - field.red) + std::abs(pixel.green - field.green) + std::abs(pixel.blue - field.blue) > 0.3)
        ++letters;
    }
  }
  EXPECT_EQ(letters, 0) << "the centre's picture writes under the count " << count.text();
}

}  // namespace

}  // namespace group_text_boxes_launched_test
