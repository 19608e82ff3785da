// Alerts and action sheets as painted: every button's title stands out from the button it is on,
// in each layout of the buttons and each look of the sheet.

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "render/Snapshot.h"
#include "ui/ActionSheet.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/Layer.h"
#include "ui/TextField.h"
#include "ui/UiTestDriver.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace alert_sheet_paint_test {

namespace {

double luminance(ui::Color c) { return 0.3 * c.red + 0.59 * c.green + 0.11 * c.blue; }

// How many pixels inside the button differ clearly from the colour its middle-left edge shows
// (the button's own background as painted over whatever is behind it).
int titleInk(const ui::Image& shot, ui::Window& window, ui::Button& button) {
  const ui::Rect frame = button.convertRectToView(button.bounds(), &window);
  const ui::Color ground = shot.pixelColor(static_cast<int>(frame.minX()) + 2, static_cast<int>(frame.midY()));
  int ink = 0;
  for (int y = static_cast<int>(frame.minY()) + 1; y < static_cast<int>(frame.maxY()) - 1; ++y) {
    for (int x = static_cast<int>(frame.minX()) + 1; x < static_cast<int>(frame.maxX()) - 1; ++x) {
      ink += std::fabs(luminance(shot.pixelColor(x, y)) - luminance(ground)) > 0.25;
    }
  }
  return ink;
}

// The app's own window with a plain controller, key and visible.
struct AppWindow {
  std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>();
  std::shared_ptr<ui::ViewController> root = std::make_shared<ui::ViewController>();
  AppWindow() {
    window->setRootViewController(root);
    window->makeKeyAndVisible();
  }
};

void expectTitlesShow(ui::Window& window, ui::View& holder, const std::vector<std::string>& titles) {
  ui::UiTestDriver().wait(0.5);
  auto shot = render::renderToImage(*window.layer(), 1);
  ASSERT_NE(shot, nullptr);
  for (const auto& title : titles) {
    SCOPED_TRACE(title);
    ui::Button* button = ui::UiTestDriver::findButton(holder, title);
    ASSERT_NE(button, nullptr);
    EXPECT_GT(titleInk(*shot, window, *button), 20);
  }
}

TEST(AlertSheetPaintTest, AlertButtonTitlesShowInEveryLayout) {
  struct Case {
    std::string name;
    std::optional<std::string> cancel;
    std::vector<std::string> others;
  };
  const std::vector<Case> cases = {
      {"one", std::nullopt, {"确定"}},
      {"a row of two", "取消", {"确定"}},
      {"three stacked", "别烦我啦!", {"鼓励一下", "提点意见"}},
  };
  AppWindow app;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto alert = std::make_shared<ui::AlertView>("温馨提示", "小伙伴们，新版本感觉还给力吗？",
                                                 std::weak_ptr<ui::AlertViewDelegate>(), c.cancel, c.others);
    alert->show();
    std::vector<std::string> titles = c.others;
    if (c.cancel) titles.push_back(*c.cancel);
    expectTitlesShow(*alert->alertWindow(), *alert, titles);
    alert->dismissWithClickedButtonIndex(0, false);
    ASSERT_EQ(ui::UiTestDriver::visibleAlert(), nullptr);
  }
}

// The leftmost column of the field, from two points inside its left edge, with ink of its text
// (or placeholder) across its middle; -1 when none.
int firstInkColumn(const ui::Image& shot, ui::Window& window, ui::TextField& field) {
  const ui::Rect frame = field.convertRectToView(field.bounds(), &window);
  const ui::Color ground = shot.pixelColor(static_cast<int>(frame.midX()), static_cast<int>(frame.minY()) + 3);
  for (int x = static_cast<int>(frame.minX()) + 2; x < static_cast<int>(frame.maxX()) - 2; ++x) {
    for (int y = static_cast<int>(frame.minY()) + 4; y < static_cast<int>(frame.maxY()) - 4; ++y) {
      if (std::fabs(luminance(shot.pixelColor(x, y)) - luminance(ground)) > 0.15) return x - static_cast<int>(frame.minX());
    }
  }
  return -1;
}

// An alert's text field keeps its placeholder off its left edge, where its text begins too.
TEST(AlertSheetPaintTest, AnAlertFieldsPlaceholderStandsWhereItsTextBegins) {
  AppWindow app;
  auto alert = std::make_shared<ui::AlertView>("提示", "请输入\"我要删除\"后删除频道",
                                               std::weak_ptr<ui::AlertViewDelegate>(), "取消",
                                               std::vector<std::string>{"确定"});
  alert->setAlertViewStyle(ui::AlertViewStyle::PlainTextInput);
  ui::TextField& field = *alert->textFieldAtIndex(0);
  field.setPlaceholder("我要删除");
  alert->show();
  ui::UiTestDriver().wait(0.5);
  auto& window = *alert->alertWindow();
  const int placeholder = firstInkColumn(*render::renderToImage(*window.layer(), 1), window, field);
  field.setText("我要删除");
  ui::UiTestDriver().wait(0.1);
  const int text = firstInkColumn(*render::renderToImage(*window.layer(), 1), window, field);
  ASSERT_GE(placeholder, 0) << "no placeholder shows";
  ASSERT_GE(text, 0) << "no text shows";
  EXPECT_GE(placeholder, 5) << "the placeholder stands at the field's edge";
  EXPECT_NEAR(placeholder, text, 1);
  alert->dismissWithClickedButtonIndex(0, false);
}

TEST(AlertSheetPaintTest, SheetButtonTitlesShowInBothLooks) {
  AppWindow app;
  for (const auto style : {ui::ActionSheetStyle::Default, ui::ActionSheetStyle::BlackTranslucent}) {
    SCOPED_TRACE(static_cast<int>(style));
    auto sheet = std::make_shared<ui::ActionSheet>("分享到", std::weak_ptr<ui::ActionSheetDelegate>(), "取消",
                                                   "删除", std::vector<std::string>{"微信好友", "QQ空间"});
    sheet->setActionSheetStyle(style);
    sheet->showInView(app.root->view().get());
    expectTitlesShow(*sheet->sheetWindow(), *sheet, {"删除", "微信好友", "QQ空间", "取消"});
    sheet->dismissWithClickedButtonIndex(sheet->cancelButtonIndex(), false);
    ASSERT_EQ(ui::UiTestDriver::visibleActionSheet(), nullptr);
  }
}

}  // namespace

}  // namespace alert_sheet_paint_test
