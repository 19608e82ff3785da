// The screen about a character someone else holds or nobody holds: its titles and variants, the
// list place's medal or number, the holder, certifying (game "4" by its id), and the text message
// of a notice through the device's composer, or the alert where the device cannot send one.

#include "characters/BindingFixture.h"
#include "characters/binding/AuthViewController.h"
#include "characters/binding/BinRoleViewController.h"
#include "device/MessageComposer.h"
#include "net/AppServer.h"
#include "ui/ActionSheet.h"
#include "ui/ImageView.h"

namespace bin_role_view_controller_test {

namespace {

using base::Json;

// Opens the role screen over a plain one for a given variant, game and row, and checks what it
// shows and where its buttons lead. Type "1" is the invitation to bind a character, type "2" the
// report about one. Cases that loop call openRole and back in pairs, so each pass has a fresh
// screen. The message sender is shared by the whole program, which is why TearDown removes it: the
// one set below refers to a local variable of its test.
class BinRoleTest : public characters_test::BindingTest {
 protected:
  void TearDown() override {
    device::MessageComposer::setSender(nullptr);
    screen_.reset();
    characters_test::BindingTest::TearDown();
  }
  // The type, game and row are set before the push, so the screen has them when it comes up.
  void openRole(const std::string& type, const std::string& gameId, const Json& row) {
    below_ = open<BaseViewController>();
    screen_ = std::make_shared<BinRoleViewController>();
    screen_->type = type;
    screen_->gameId = gameId;
    screen_->dataDic = row;
    stack()->pushViewController(screen_, false);
    driver_.finishTransitions();
  }
  void back() {
    stack()->popToViewController(below_.get(), false);
    driver_.finishTransitions();
  }
  // The rank is passed as Json because the cases give it as a number, a text or null. An empty
  // nickname stands for a character nobody holds.
  static Json row(const Json& rank, const std::string& nickname = "") {
    return Json{{"rank", rank},          {"img", ""},         {"characterImg", ""}, {"charactername", "刀锋"},
                {"nickname", nickname},  {"gender", "1"},     {"value", "3200"},    {"characterid", "c5"},
                {"realm", "艾欧尼亚"}};
  }
  std::shared_ptr<BaseViewController> below_;
  std::shared_ptr<BinRoleViewController> screen_;
};

TEST_F(BinRoleTest, TheTwoVariantsAndTheListPlace) {
  struct Case {
    const char* type;
    Json rank;
    const char* title;
    const char* medal;  // nullptr: no medal
    bool number;
  };
  // Ranks 1 to 3 get a medal, whether given as a number or as text; 4 is written as a number; 0
  // and null show neither.
  const std::vector<Case> cases = {
      {"1", 1, "邀请绑定", "01_17", false},      {"2", "2", "举报该角色", "02_17", false},
      {"2", 3, "举报该角色", "03_17", false},    {"2", 4, "举报该角色", nullptr, true},
      {"1", 0, "邀请绑定", nullptr, false},      {"1", nullptr, "邀请绑定", nullptr, false},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const auto& c = cases[i];
    openRole(c.type, "1", row(c.rank));
    EXPECT_EQ(screen_->baseTitleLabel->text(), c.title) << i;
    // A medal counts as shown when the view is visible and also has an image; either one alone is
    // not enough.
    EXPECT_EQ(!screen_->NumImageView->isHidden() && screen_->NumImageView->image() != nullptr, c.medal != nullptr) << i;
    if (c.medal) {
      EXPECT_EQ(screen_->NumImageView->image(), ui::Image::named(c.medal)) << i;
    }
    EXPECT_EQ(!screen_->NumLable->isHidden(), c.number) << i;
    if (c.number) {
      EXPECT_EQ(screen_->NumLable->text(), "4");
    }
    // The invitation offers no certification.
    EXPECT_EQ(screen_->binBtn->isHidden(), std::string(c.type) == "1") << i;
    EXPECT_EQ(screen_->messageText, std::string(c.type) == "1" ? "邀请您在Zorvi绑定该角色" : "该角色在Zorvi已被人绑定");
    back();
  }
}

TEST_F(BinRoleTest, TheHolderOrNobody) {
  // Both rows carry gender "1", so the change from icon_12 to icon_09 comes from the nickname:
  // without a holder the gender is not what decides the icon.
  openRole("1", "1", row(1));
  EXPECT_EQ(screen_->serverLabel->text(), "未绑定");
  EXPECT_EQ(screen_->sexImageView->image(), ui::Image::named("icon_12"));
  back();
  openRole("2", "1", row(1, "夜雨"));
  EXPECT_EQ(screen_->serverLabel->text(), "夜雨");
  EXPECT_EQ(screen_->sexImageView->image(), ui::Image::named("icon_09"));
  EXPECT_EQ(screen_->ValueLabel->text(), "3200");
}

TEST_F(BinRoleTest, CertifyingSendsTheCharacterAndForGameFourItsIdAsName) {
  struct Case {
    const char* game;
    const char* params;
  };
  // For game "4" charactername repeats the id c5; for game "1" it is the escaped name. The realm
  // is escaped in both, so the query is ready for the page's address.
  for (const Case& c : {Case{"4", "gameid=4&characterid=c5&charactername=c5&realm=%E8%89%BE%E6%AC%A7%E5%B0%BC%E4%BA%9A"},
                        Case{"1", "gameid=1&characterid=c5&charactername=%E5%88%80%E9%94%8B&realm=%E8%89%BE%E6%AC%A7%E5%B0%BC%E4%BA%9A"}}) {
    openRole("2", c.game, row(1, "夜雨"));
    driver_.tap(*screen_->binBtn);
    driver_.finishTransitions();
    auto* page = dynamic_cast<AuthViewController*>(stack()->topViewController());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->paramsString, c.params);
    EXPECT_EQ(page->gameId, c.game);
    back();
  }
}

TEST_F(BinRoleTest, TheTextMessageOfEachVariantGoesThroughTheComposer) {
  std::vector<std::string> bodies;
  // This sender takes the device's place: it keeps the body and answers Sent at once, without
  // waiting for a user.
  device::MessageComposer::setSender([&](const std::string& body, const std::vector<std::string>& to,
                                         device::MessageComposer::Answer answer) {
    EXPECT_TRUE(to.empty()) << "the user picks the recipient";
    bodies.push_back(body);
    answer(device::MessageComposeResult::Sent);
  });
  // The link names the character by the row's characterid and the game by the screen's gameId.
  const std::string link = AppServer::address() + "/share/role.html?characterid=c5&gameid=1";
  struct Case {
    const char* type;
    std::string body;
  };
  const std::vector<Case> cases = {
      {"1", "你的角色 刀锋 在Zorvi中尚未被绑定. 您的好友邀请您进入ZorviAPP认领该角色. ZorviAPP " + link},
      {"2", "你的角色 刀锋 已被他人绑定. 您的好友邀请您进入ZorviAPP认领该角色. ZorviAPP " + link},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    // Both passes use a row without a holder, so the difference in wording comes from the type
    // alone.
    openRole(cases[i].type, "1", row(1));
    driver_.tap(*screen_->notificationBtn);
    ASSERT_NE(ui::ActionSheet::visibleActionSheet(), nullptr);
    EXPECT_EQ(ui::ActionSheet::visibleActionSheet()->title(), "通知方式");
    EXPECT_TRUE(driver_.pressActionSheetButton("通过短信通知"));
    // Waiting for the window view gives the choice time to reach the composer before the bodies
    // are counted.
    ASSERT_TRUE(settle([&] { return screen_->showWindowView() != nullptr; }));
    // One body more per pass, so a message sent twice would fail here.
    ASSERT_EQ(bodies.size(), i + 1);
    EXPECT_EQ(bodies[i], cases[i].body);
    back();
  }
}

TEST_F(BinRoleTest, ADeviceWithoutTextMessagesSaysSo) {
  openRole("1", "1", row(1));
  // No sender is set in this test, which makes it a device that cannot send; the alert then takes
  // the composer's place.
  screen_->sendSMS("x");
  ASSERT_NE(alert(), nullptr);
  EXPECT_EQ(alert()->title(), "提示");
  EXPECT_EQ(alert()->message(), "您的设备不支持短信功能");
  EXPECT_TRUE(driver_.pressAlertButton("知道啦"));
}

}  // namespace

}  // namespace bin_role_view_controller_test
