// The system settings: the display switches, cache clearing on the virtual clock, the chat
// background and the rows that open other screens.

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "base/Clock.h"
#include "base/Folders.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "base/UserDefaults.h"
#include "media/PhotoPickerController.h"
#include "settings/ImageSettingCell.h"
#include "settings/MessageInformationViewController.h"
#include "settings/SetViewController.h"
#include "settings/ShowTextViewController.h"
#include "settings/views/SystemSettingCell.h"
#include "support/LoopbackHttpServer.h"
#include "ui/AlertView.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Switch.h"
#include "ui/UiTestDriver.h"
#include "ui/Window.h"
#include "ui/Application.h"
#include "app/AppConfig.h"
#include "widgets/ToastLabel.h"

namespace set_view_controller_test {

namespace {

// Tests call the screen's table methods directly instead of tapping rows. Defaults, documents and
// notifications are shared by the process, so whatever a test leaves in them must be undone in
// TearDown.
class SetViewControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_->setRootViewController(navigation_);
    window_->makeKeyAndVisible();
    screen_ = std::make_shared<SetViewController>();
    navigation_->pushViewController(screen_, false);
    driver_.finishTransitions();
  }
  void TearDown() override {
    // The observers hold references to locals of the finished test, so they go before the loops
    // are drained and can no longer be called.
    for (auto token : tokens_) base::NotificationCenter::defaultCenter().removeObserver(token);
    // Later tests rely on these keys being absent, as a fresh home shows both switches off.
    for (const char* key : {"autoDownloadImage", "notImage"}) base::UserDefaults::standard().removeObjectForKey(key);
    std::filesystem::remove_all(base::Folders::documents() / "chatBgImage");
    window_->resignVisible();
    base::drainAllLoops();
  }
  // Gives nullptr when the row's cell is of another type, so use it only for the rows of section
  // 0.
  std::shared_ptr<ImageSettingCell> switchRow(int64_t row) {
    return std::dynamic_pointer_cast<ImageSettingCell>(
        screen_->cellForRow(*screen_->m_myTableView, ui::IndexPath{0, row}));
  }
  // Finishing the transitions puts a pushed screen in place before the test looks at the stack.
  void select(int64_t section, int64_t row) {
    screen_->didSelectRow(*screen_->m_myTableView, ui::IndexPath{section, row});
    driver_.finishTransitions();
  }

  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>();
  std::shared_ptr<ui::NavigationController> navigation_ =
      std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
  std::shared_ptr<SetViewController> screen_;
  // A test that adds an observer puts its token here, and TearDown removes it.
  std::vector<base::NotificationCenter::Token> tokens_;
  ui::UiTestDriver driver_;
};

}  // namespace

TEST_F(SetViewControllerTest, TwoSwitchesOffOnAFreshHomeThatStoreTheirKeys) {
  EXPECT_EQ(screen_->baseTitleLabel->text(), "系统设置");
  ui::TableView& table = *screen_->m_myTableView;
  EXPECT_EQ(screen_->numberOfRows(table, 0), 2);
  EXPECT_EQ(screen_->numberOfRows(table, 1), 3);
  EXPECT_EQ(screen_->numberOfRows(table, 2), 1);
  EXPECT_EQ(screen_->numberOfRows(table, 3), 2);
  EXPECT_EQ(switchRow(0)->mtextLabel->text(), "2G/3G/4G下自动接收图片");
  EXPECT_EQ(switchRow(1)->mtextLabel->text(), "动态仅文本查看");
  EXPECT_FALSE(switchRow(0)->soundSwitch->isOn());
  EXPECT_FALSE(switchRow(1)->soundSwitch->isOn());
  // No other row has a switch.
  for (int64_t section = 1; section < 4; ++section)
    for (int64_t row = 0; row < screen_->numberOfRows(table, section); ++row)
      EXPECT_EQ(std::dynamic_pointer_cast<ImageSettingCell>(screen_->cellForRow(table, ui::IndexPath{section, row})),
                nullptr);

  auto row = switchRow(0);
  // The state is set and the event then sent by hand, as a person's flip would do both. The event
  // is what the screen's storing is tested through.
  row->soundSwitch->setOn(true);
  row->soundSwitch->sendActionsForControlEvents(ui::ControlEvents::ValueChanged);
  EXPECT_EQ(base::UserDefaults::standard().objectForKey("autoDownloadImage"), base::Json(true));
  row->soundSwitch->setOn(false);
  row->soundSwitch->sendActionsForControlEvents(ui::ControlEvents::ValueChanged);
  // Comparing the stored object shows that off is written as false. A removed key would also read
  // as off through boolForKey, but would fail here.
  EXPECT_EQ(base::UserDefaults::standard().objectForKey("autoDownloadImage"), base::Json(false));
  auto text = switchRow(1);
  text->soundSwitch->setOn(true);
  text->soundSwitch->sendActionsForControlEvents(ui::ControlEvents::ValueChanged);
  EXPECT_TRUE(base::UserDefaults::standard().boolForKey("notImage"));
  // The row is asked for again, so its switch has to reflect the stored value.
  EXPECT_TRUE(switchRow(1)->soundSwitch->isOn());
}

TEST_F(SetViewControllerTest, ConfirmedClearingCountsFiveSecondsAndEmptiesTheCaches) {
  // A folder with a file in it makes sure that clearing has to remove a folder that is not empty.
  base::Folders::ensure(base::Folders::caches() / "pictures");
  std::ofstream(base::Folders::caches() / "pictures" / "a.png") << "x";
  select(1, 0);
  auto* alert = ui::UiTestDriver::visibleAlert();
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->message(), "您确认要清除所有的缓存吗?");
  ASSERT_TRUE(driver_.pressAlertButton("取消"));
  // Cancelling must neither start the progress nor touch the caches.
  EXPECT_FALSE(screen_->hud->isShowing());
  EXPECT_TRUE(std::filesystem::exists(base::Folders::caches() / "pictures"));

  select(1, 0);
  ASSERT_TRUE(driver_.pressAlertButton("清除"));
  EXPECT_TRUE(screen_->hud->isShowing());
  EXPECT_EQ(screen_->hud->mode(), ui::ProgressHUDMode::Determinate);
  EXPECT_EQ(screen_->hud->labelText(), "清理中...");
  // Steps of 0.01 every 50 ms until the progress reaches 1: 101 of them, about five seconds.
  double last = screen_->hud->progress();
  // Progress may already have moved when the button press returns, so those steps are counted in.
  // For example, a first reading of 0.01 starts the count at 1. Rounding absorbs the inexact
  // division.
  int64_t steps = std::llround(last / 0.01);
  // The bound of 300 steps, 15 seconds on the virtual clock, ends the loop if the progress sticks.
  while (screen_->hud->progress() < 1.0 && steps < 300) {
    EXPECT_TRUE(screen_->hud->isShowing());
    // One wait is as long as one step, so each turn of the loop sees a single advance.
    driver_.wait(0.05);
    // The step that reaches the end is left out, as it need not be a full 0.01.
    if (screen_->hud->progress() < 1.0) {
      EXPECT_NEAR(screen_->hud->progress() - last, 0.01, 1e-5);
    }
    last = screen_->hud->progress();
    ++steps;
  }
  // A count of 101 rather than 100 means the progress is still below 1 after the hundredth step.
  EXPECT_EQ(steps, 101);
  driver_.wait(1);
  EXPECT_FALSE(screen_->hud->isShowing());
  // The removal is waited for on the main loop and need not be finished when the progress
  // disappears.
  ASSERT_TRUE(test::pumpMainUntil([] { return !std::filesystem::exists(base::Folders::caches() / "pictures"); }));
}

TEST_F(SetViewControllerTest, TheChatBackgroundIsWrittenAndRestored) {
  // Counts the notifications that tell the chat screen to go back to its default background.
  int restored = 0;
  tokens_.push_back(base::NotificationCenter::defaultCenter().addObserver(
      "referChatBgImage", [&](const base::Notification&) { ++restored; }));
  // Restoring without a file still tells the chat screen.
  select(1, 2);
  ASSERT_TRUE(driver_.pressActionSheetButton("恢复默认背景"));
  EXPECT_EQ(restored, 1);

  const auto picture = ui::Image::solidColor(ui::Color::redColor(), {40, 30});
  // The picker is never shown. It only fills the callback's first argument, and the picture is
  // handed over as if it had been chosen.
  auto picker = std::make_shared<PhotoPickerController>();
  picker->setNMaxCount(1);
  screen_->didSelectPhotosFromPhotoPickerController(*picker, {picture});
  const auto file = SetViewController::chatBackgroundFile();
  ASSERT_TRUE(std::filesystem::exists(file));
  EXPECT_EQ(file, base::Folders::documents() / "chatBgImage" / "chatBgImage.jpg");
  EXPECT_EQ(screen_->showLabel()->text(), "聊天背景设置成功!");
  // Only the width is compared, since JPEG does not keep exact pixel values.
  EXPECT_EQ(ui::Image::fromFile(file)->pixelWidth(), picture->pixelWidth());
  // Setting a background does not post this notification, so the count stays at 1 until the next
  // restore.
  EXPECT_EQ(restored, 1);

  // A second picture takes the same name.
  screen_->didSelectPhotosFromPhotoPickerController(*picker, {ui::Image::solidColor(ui::Color::blueColor(), {20, 20})});
  // A width of 20 instead of 40 shows that the second picture replaced the first in the same file.
  EXPECT_EQ(ui::Image::fromFile(file)->pixelWidth(), 20);

  select(1, 2);
  ASSERT_TRUE(driver_.pressActionSheetButton("恢复默认背景"));
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_EQ(restored, 2);
}

TEST_F(SetViewControllerTest, TheFiveStarRowOpensTheStoresPageOrSaysThereIsNoStore) {
  // The five-star row is the first of section 2.
  std::vector<std::string> opened;
  // The handler reads this by reference, so changing it later turns the next opening into a
  // refusal without a new handler.
  bool opens = true;
  ui::Application::shared().setOpenURLHandler([&](const std::string& url) {
    opened.push_back(url);
    return opens;
  });
  // The notice counts only while its view is attached to a superview; a view kept after its
  // removal gives an empty text. Otherwise the first label among its subviews gives the text.
  const auto notice = [&]() -> std::string {
    const auto& shown = screen_->showWindowView();
    if (!shown || !shown->superview()) return "";
    for (const auto& view : shown->subviews())
      if (auto* label = dynamic_cast<ui::Label*>(view.get())) return label->text();
    return "";
  };
  select(2, 0);
  EXPECT_EQ(opened, std::vector<std::string>{AppConfig::storePageUrl()});
  EXPECT_EQ(notice(), "");
  opens = false;
  select(2, 0);
  // The address is tried again on the second selection, and the notice appears only because that
  // opening was refused.
  EXPECT_EQ(opened.size(), 2u);
  EXPECT_EQ(notice(), SetViewController::kNoStoreText);
  // The application object outlives this test, while the handler refers to its locals, so it has
  // to be taken out here.
  ui::Application::shared().setOpenURLHandler(nullptr);
}

TEST_F(SetViewControllerTest, RowsOpenTheirScreensAndTheHeadPictureFollowsTheScreen) {
  select(1, 1);
  EXPECT_NE(dynamic_cast<MessageInformationViewController*>(navigation_->topViewController()), nullptr);
  // Back to the settings screen, so that the next row opens from the same place as the first.
  navigation_->popViewController(false);
  driver_.finishTransitions();
  select(3, 1);
  auto* text = dynamic_cast<ShowTextViewController*>(navigation_->topViewController());
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->myViewTitle(), "用户协议");
  EXPECT_EQ(text->fileName(), "protocol");

  struct Case {
    double points;
    double width;
    double height;
    const char* name;
  };
  // Points and pixels both matter. The same 750 by 1334 pixels give "head_mem" at 320 points but
  // "head_mem6" at 375. At 414 points two pixel sizes share "head_mem6p", and the 400-point screen
  // gets the plain "head_mem".
  for (const Case& c : {Case{320, 640, 1136, "head_mem"}, Case{320, 750, 1334, "head_mem"},
                        Case{375, 750, 1334, "head_mem6"}, Case{414, 1242, 2208, "head_mem6p"},
                        Case{414, 1125, 2001, "head_mem6p"}, Case{400, 800, 1400, "head_mem"}})
    EXPECT_EQ(SetViewController::headImageName(c.points, c.width, c.height), c.name) << c.points << " " << c.width;
}

}  // namespace set_view_controller_test
