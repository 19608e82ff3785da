// The public accounts in the program launched on the stand-ins, reached as a person reaches them:
// from the messages tab's 订阅游戏公众号 row to an account's detail screen, its articles and an
// article's page.

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "accounts/ChannelViewController.h"
#include "accounts/RSSChannelCell.h"
#include "accounts/RSSChannelDetailsViewController.h"
#include "accounts/RSSChannelListController.h"
#include "accounts/RSSChannelViewController.h"
#include "accounts/RSSListCell.h"
#include "device/ImagePicker.h"
#include "messages/MessageView.h"
#include "serving/ServingStore.h"
#include "serving/StandInServers.h"
#include "settings/ReportViewController.h"
#include "support/TestEnvironment.h"
#include "support/app/LaunchedApp.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ScriptedWebView.h"
#include "ui/TextView.h"
#include "widgets/MTextView.h"

namespace accounts_launched_test {

namespace {

using test::LaunchedApp;

// The account every demo user is subscribed to from his first start, and its name.
constexpr const char* kDailyId = "pa1001";
constexpr const char* kDailyName = "艾泽拉斯日报";

template <typename Kind>
void collect(ui::View& view, std::vector<Kind*>& found) {
  if (auto* kind = dynamic_cast<Kind*>(&view)) found.push_back(kind);
  for (const auto& sub : view.subviews()) collect(*sub, found);
}

class AccountsLaunchedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    device::ImagePicker::setSource(device::ImagePickerSourceType::PhotoLibrary,
                                   [](device::ImagePicker::Answer answer) {
                                     const auto file = test::temporaryHome() / "evidence.png";
                                     std::ofstream(file, std::ios::binary)
                                         << ui::Image::solidColor(ui::Color::rgb255(200, 60, 40), {80, 80})->pngData();
                                     answer(file);
                                   });
  }
  void TearDown() override { device::ImagePicker::resetForTesting(); }

  // The messages tab's row of the subscribed accounts, tapped: their list.
  RSSChannelViewController* openSubscribed() {
    // Back to the tab's first screen, as the back buttons take a person there.
    if (auto* front = app_.frontmost(); front && front->navigationController()) {
      front->navigationController()->popToRootViewController(false);
      app_.settle();
    }
    if (!app_.selectTab(3)) return nullptr;
    const bool shown = app_.waitUntil([&] {
      if (LaunchedApp::showsText(RSSChannelViewController::kTitle)) return true;
      app_.wait(MessageView::kRefreshInterval);
      return false;
    });
    if (!shown || !app_.tapText(RSSChannelViewController::kTitle)) return nullptr;
    return app_.frontmostAs<RSSChannelViewController>();
  }

  RSSChannelCell* rowOf(const std::string& name) {
    auto* list = app_.frontmostAs<RSSChannelViewController>();
    if (!list) return nullptr;
    std::vector<RSSChannelCell*> cells;
    collect(*list->view(), cells);
    for (auto* cell : cells)
      if (cell->nameLabel->text() == name && LaunchedApp::isVisible(*cell)) return cell;
    return nullptr;
  }

  // The detail screen of the daily, through its row's head picture.
  ChannelViewController* openDailyDetail() {
    if (!openSubscribed()) return nullptr;
    auto* row = rowOf(kDailyName);
    if (!row || !app_.tap(*row->headImageV)) return nullptr;
    return app_.frontmostAs<ChannelViewController>();
  }

  // The daily's newest article, through its row and the card at the bottom of its articles.
  RSSChannelDetailsViewController* openDailyArticle() {
    if (!openSubscribed()) return nullptr;
    auto* row = rowOf(kDailyName);
    if (!row || !app_.tap(*row)) return nullptr;
    auto* articles = app_.frontmostAs<RSSChannelListController>();
    if (!articles) return nullptr;
    std::vector<RSSListCell*> cards;
    collect(*articles->view(), cards);
    RSSListCell* lowest = nullptr;
    for (auto* card : cards)
      if (LaunchedApp::isVisible(*card->topImageView) &&
          (!lowest || card->frame().minY() > lowest->frame().minY()))
        lowest = card;
    if (!lowest || !app_.tap(*lowest->topImageView)) return nullptr;
    return app_.frontmostAs<RSSChannelDetailsViewController>();
  }

  // Fills the report form as a person does and sends it; the stand-ins' record of it.
  std::vector<std::string> sendReport() {
    auto* form = app_.frontmostAs<ReportViewController>();
    if (!form) return {"no report form"};
    app_.tap(*form->textView()->textView());
    app_.type("这个公众号发布虚假的活动信息");
    app_.tap(*form->cameraButton());
    app_.tapText("相册");
    if (!form->chosenImage()) return {"no picture chosen"};
    app_.tap(*form->submitButton());
    app_.waitUntil([&] { return app_.frontmostAs<ReportViewController>() == nullptr; });
    std::vector<std::string> kept;
    app_.servers().store().read([&](serving::ServingStore::Work& work) {
      for (const auto& row : work.rows("SELECT type, type_info FROM settings_reports WHERE userid = ?",
                                       {app_.user().userId}))
        kept.push_back(row[0].get<std::string>() + ":" + row[1].get<std::string>());
    });
    return kept;
  }

  LaunchedApp app_;
};

// Both ways to report an account name it to the server: the detail screen's menu and the
// article page's report link.
TEST_F(AccountsLaunchedTest, AReportedAccountReachesTheServerByItsId) {
  ASSERT_TRUE(app_.launched());
  struct Way {
    const char* name;
    std::function<bool()> openForm;
  };
  const std::vector<Way> ways = {
      {"the detail screen's menu",
       [&] {
         auto* detail = openDailyDetail();
         if (!detail || !app_.tap(*detail->moreButton())) return false;
         return app_.tapText("举报");
       }},
      {"the article page's report link",
       [&] {
         auto* page = openDailyArticle();
         auto* web = page ? dynamic_cast<ui::ScriptedWebView*>(page->contentWebView().get()) : nullptr;
         if (!web) return false;
         web->clickLink(std::string("objc://onReportClick/") + kDailyId);
         app_.settle();
         return true;
       }},
  };
  size_t reports = 0;
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    ASSERT_TRUE(way.openForm()) << ::testing::PrintToString(LaunchedApp::visibleTexts());
    ASSERT_NE(app_.frontmostAs<ReportViewController>(), nullptr) << "no report form";
    const auto kept = sendReport();
    ASSERT_EQ(kept.size(), ++reports) << ::testing::PrintToString(kept);
    EXPECT_EQ(kept.back(), std::string("channel:") + kDailyId);
  }
}

}  // namespace

}  // namespace accounts_launched_test
