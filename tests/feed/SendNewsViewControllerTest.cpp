// The post composer: the text limit and counter, blank texts, the nine pictures, uploading them
// one by one (again from the first after a failure) and publishing their keys, the new post's
// announcement after the composer left, leaving with something written, and the topic composer.

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/AppDelegate.h"
#include "app/GameCommon.h"
#include "feed/CreateTopicController.h"
#include "feed/FeedFixture.h"
#include "feed/compose/SendNewsViewController.h"
#include "io/Reachability.h"
#include "support/FakeUploadHost.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/TextView.h"

namespace send_news_view_controller_test {

namespace {

using Answer = serving::ScriptedAppServer::Answer;
using Json = base::Json;

// The count is in whole units, not bytes, so a multi-byte character such as 字 is never cut.
std::string repeated(const std::string& unit, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += unit;
  return text;
}

}  // namespace

// Puts a composer over a scripted app server and a fake upload host, and notes when each new post
// is announced. Tests open a composer, fill it through addPictures() and type(), and tap its
// button.
class SendNewsTest : public FeedTest {
 protected:
  void SetUp() override {
    FeedTest::SetUp();
    // The network state is set by hand to Wi-Fi, so the tests do not depend on the connection of
    // the machine they run on.
    app_.reach = io::Reachability::reachabilityForInternetConnection();
    app_.reach->setStatusForTesting(io::NetworkStatus::ReachableViaWiFi);
    AppDelegate::setShared(&app_);
    // Uploads are directed to the fake host, which records them; this has to be set before a
    // composer uploads.
    setenv("ZORVI_UPLOAD_HOST", host_.url().c_str(), 1);
    server_.answer("222", Answer::entity(Json{{"uploadToken", "up-token"}, {"expireSeconds", 3600}}));
    // Times are kept rather than a count, so a test can check both how often and how late the
    // announcement came.
    token_ = base::NotificationCenter::defaultCenter().addObserver("newDynamicSend", [this](const base::Notification&) {
      announced_.push_back(test::clock().now());
    });
  }
  void TearDown() override {
    driver_.wait(2);
    while (ui::UiTestDriver::visibleAlert()) ui::UiTestDriver::visibleAlert()->dismissWithClickedButtonIndex(0, false);
    RequestTaskService::singleton().clearRequest("SendNewsViewController");
    RequestTaskService::singleton().clearRequest("CreateTopicController");
    if (composer_) {
      navigation_->popToRootViewController(false);
      driver_.finishTransitions();
      composer_.reset();
    }
    // Work still queued runs here, while the observer and the fixture it writes into exist.
    base::drainAllLoops();
    // The handler captures the fixture, so it is removed before the fixture goes.
    base::NotificationCenter::defaultCenter().removeObserver(token_);
    // The latest own post and the picture files outlive a composer, so both are removed to keep
    // the next test from finding them.
    GameCommon::removeDefaultsInfo("dynamicFromMe_tqs");
    std::filesystem::remove_all(base::Folders::documents() / SendNewsViewController::kUploadFolder);
    // The shared pointer refers to the member app_, which dies with the fixture.
    AppDelegate::setShared(nullptr);
    FeedTest::TearDown();
  }

  // Opens the plain composer by default, or one the caller has set up, such as a topic composer.
  // composer_ keeps it under the base type while the caller gets it back under its own.
  template <class Composer = SendNewsViewController>
  Composer& open(std::shared_ptr<Composer> composer = std::make_shared<Composer>()) {
    composer_ = composer;
    push(composer_);
    return *composer;
  }
  // The red part grows by 10 for each picture, so the pictures of one call differ and can be told
  // apart in the uploads. A second call starts again from the same colours.
  void addPictures(int count) {
    for (int i = 0; i < count; ++i)
      composer_->chooseImage(ui::Image::solidColor(ui::Color::rgb255(10 * i, 100, 200), {120, 90}));
  }
  // Enters the text as a single edit into the focused field, the way typing does, so the limit
  // judges it as a whole.
  void type(const std::string& text) {
    composer_->dynamicTV()->becomeFirstResponder();
    composer_->dynamicTV()->insertText(text);
  }

  AppDelegate app_;
  test::FakeUploadHost host_;
  std::shared_ptr<SendNewsViewController> composer_;
  base::NotificationCenter::Token token_ = 0;
  std::vector<double> announced_;
};

// A character like 字 counts as one unit and a Latin letter as half, so 225 of the first or 450 of
// the second fill the limit exactly. The counter shows what is left, hence 0.
TEST_F(SendNewsTest, TheLimitTakesWholeEditsUpTo225Units) {
  struct Case {
    std::string unit;
    int fits;
  } cases[] = {{"字", 225}, {"a", 450}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.unit);
    auto& composer = open();
    type(repeated(c.unit, c.fits));
    EXPECT_EQ(composer.dynamicTV()->text(), repeated(c.unit, c.fits));
    EXPECT_EQ(composer.m_ziNumLabel()->text(), "0/225");
    EXPECT_EQ(composer.placeholderL()->text(), "");
    // One unit more is refused whole.
    composer.dynamicTV()->setText("");
    // Two over in each case: 452 letters make 226 units, while 451 would be only half a unit over.
    // The field stays empty because the edit is refused, not cut to fit.
    type(repeated(c.unit, c.fits + 2));
    EXPECT_EQ(composer.dynamicTV()->text(), "");
    ASSERT_TRUE(ui::UiTestDriver::visibleAlert());
    EXPECT_EQ(ui::UiTestDriver::visibleAlert()->message(), "最多不能超过225个字");
    ui::UiTestDriver::visibleAlert()->dismissWithClickedButtonIndex(0, false);
    composer.dynamicTV()->setText("");
    navigation_->popToRootViewController(false);
    driver_.finishTransitions();
    composer_.reset();
  }
}

// A picture is attached each time, so a post with pictures is refused as well when its text is
// blank. Here "null" counts as blank, unlike on the comments page.
TEST_F(SendNewsTest, ABlankTextIsNeverPublished) {
  for (const char* text : {"   \n ", "null", ""}) {
    SCOPED_TRACE(text);
    auto& composer = open();
    addPictures(1);
    composer.dynamicTV()->setText(text);
    driver_.tap(*composer.addButton());
    ASSERT_TRUE(ui::UiTestDriver::visibleAlert());
    EXPECT_EQ(ui::UiTestDriver::visibleAlert()->message(), SendNewsViewController::kEmptyText);
    ui::UiTestDriver::visibleAlert()->dismissWithClickedButtonIndex(0, false);
    EXPECT_FALSE(composer.isOnClick());
    composer.dynamicTV()->setText("");
    navigation_->popToRootViewController(false);
    driver_.finishTransitions();
    composer_.reset();
  }
  // Gives an upload or a request time to show up before their absence is checked.
  driver_.wait(0.5);
  EXPECT_TRUE(host_.uploads().empty());
  EXPECT_TRUE(sent("184").empty());
}

TEST_F(SendNewsTest, NinePicturesHideTheAddButtonAndRemovingOneBringsItBack) {
  auto& composer = open();
  const double s = static_cast<double>(composer.imageWidth());
  addPictures(5);
  // Four slots a row.
  EXPECT_EQ(composer.pictureArray()[4]->frame().x(), 5);
  // The fifth picture opens the second row, one picture width plus a gap of 5 below the first.
  EXPECT_EQ(composer.pictureArray()[4]->frame().y(), composer.pictureArray()[0]->frame().y() + s + 5);
  addPictures(4);
  EXPECT_EQ(composer.pictureArray().size(), 9u);
  EXPECT_EQ(composer.uploadImagePathArray().size(), 9u);
  EXPECT_TRUE(composer.PhotoB()->isHidden());
  // Taken before the removal: with eight pictures left, the ninth slot is the next free one, and
  // the add button has to return there.
  const ui::Rect lastSlot = composer.pictureArray()[8]->frame();
  const std::string third = composer.uploadImagePathArray()[2];
  const std::string fourth = composer.uploadImagePathArray()[3];
  composer.tapImage(composer.pictureArray()[2]);
  ASSERT_TRUE(driver_.pressActionSheetButton("删除"));
  EXPECT_EQ(composer.pictureArray().size(), 8u);
  // The paths stay in step with the pictures: with index 2 removed, the fourth path moves up into
  // its place.
  EXPECT_EQ(composer.uploadImagePathArray()[2], fourth);
  EXPECT_EQ(std::count(composer.uploadImagePathArray().begin(), composer.uploadImagePathArray().end(), third), 0);
  EXPECT_FALSE(composer.PhotoB()->isHidden());
  EXPECT_EQ(composer.PhotoB()->frame(), lastSlot);
}

TEST_F(SendNewsTest, ThreePicturesPublishTheirKeysAndTheListsHearOfItAfterTheComposerLeft) {
  server_.answer("184", Answer::entity(Json{{"id", "900"}, {"msg", "三张图"}}));
  auto& composer = open();
  addPictures(3);
  type("  三张图\n");
  driver_.tap(*composer.addButton());
  // The second tap comes while the first is being handled and must start nothing: three uploads
  // and a single 184 request are expected below.
  driver_.tap(*composer.addButton());
  ASSERT_TRUE(server_.waitForRequests("184", 1));
  ASSERT_EQ(host_.uploads().size(), 3u);
  std::string keys;
  // The keys are joined in the order of upload, which is the form the img field must have. The
  // text beside them is sent without its outer blanks and line break.
  for (const auto& upload : host_.uploads()) keys += (keys.empty() ? "" : ",") + upload.fields.at("key");
  EXPECT_EQ(sent("184"), (std::vector<Json>{Json{{"msg", "三张图"}, {"img", keys}}}));
  ASSERT_TRUE(until([&] { return navigation_->topViewController() == root_.get(); }));
  const double left = test::clock().now();
  // Nothing may be announced while the composer is still leaving; the announcement follows
  // kAnnounceDelay after the return, within 0.05.
  EXPECT_TRUE(announced_.empty());
  driver_.wait(0.6);
  ASSERT_EQ(announced_.size(), 1u);
  EXPECT_NEAR(announced_[0] - left, SendNewsViewController::kAnnounceDelay, 0.05);
  EXPECT_EQ(GameCommon::fieldText(GameCommon::getDefaultsInfo("dynamicFromMe_tqs"), "id"), "900");
}

// The second upload fails, so the first round leaves two records and the retry two more. Records 2
// and 3 are the retry.
TEST_F(SendNewsTest, AFailedUploadIsRetriedFromTheFirstPicture) {
  server_.answer("184", Answer::entity(Json{{"id", "901"}}));
  host_.failUploadNumber(2, 500, "busy");
  auto& composer = open();
  addPictures(2);
  type("两张");
  driver_.tap(*composer.addButton());
  ASSERT_TRUE(until([&] { return ui::UiTestDriver::visibleAlert() != nullptr; }));
  EXPECT_EQ(ui::UiTestDriver::visibleAlert()->message(), "图片上传失败");
  ui::UiTestDriver::visibleAlert()->dismissWithClickedButtonIndex(0, false);
  EXPECT_FALSE(composer.isOnClick());
  EXPECT_TRUE(sent("184").empty());
  driver_.tap(*composer.addButton());
  ASSERT_TRUE(server_.waitForRequests("184", 1));
  const auto uploads = host_.uploads();
  ASSERT_EQ(uploads.size(), 4u);
  // Equal bytes show that the retry began with the first picture and did not resume at the one
  // that failed.
  EXPECT_EQ(uploads[2].file->data, uploads[0].file->data);
  // Only the keys of the second round are published; the key from the first round is left out.
  EXPECT_EQ(GameCommon::fieldText(sent("184")[0], "img"),
            uploads[2].fields.at("key") + "," + uploads[3].fields.at("key"));
}

// The host takes the picture but answers without a key, so there is nothing to publish. The
// composer must alert and become usable again.
TEST_F(SendNewsTest, AnUploadAnswerWithoutKeyIsAFailure) {
  host_.dropKeys(true);
  auto& composer = open();
  addPictures(1);
  type("一张");
  driver_.tap(*composer.addButton());
  ASSERT_TRUE(until([&] { return ui::UiTestDriver::visibleAlert() != nullptr; }));
  EXPECT_FALSE(composer.isOnClick());
  driver_.wait(0.5);
  EXPECT_TRUE(sent("184").empty());
}

TEST_F(SendNewsTest, LeavingWithSomethingWrittenAsksFirst) {
  auto& composer = open();
  type("草稿");
  composer.backButtonClick(nullptr);
  ASSERT_TRUE(ui::UiTestDriver::visibleAlert());
  EXPECT_EQ(ui::UiTestDriver::visibleAlert()->message(), SendNewsViewController::kLeaveQuestion);
  ASSERT_TRUE(driver_.pressAlertButton("取消"));
  // Leaves time for a transition, so that a composer wrongly popped after cancelling would be
  // noticed.
  driver_.wait(1);
  EXPECT_EQ(navigation_->topViewController(), composer_.get());
  composer.backButtonClick(nullptr);
  ASSERT_TRUE(driver_.pressAlertButton("确定"));
  driver_.wait(1);
  EXPECT_EQ(navigation_->topViewController(), root_.get());
}

TEST_F(SendNewsTest, TheTopicComposerPublishesIntoItsTopic) {
  server_.answer("184", Answer::entity(Json{{"id", "902"}}));
  auto topic = std::make_shared<CreateTopicController>();
  topic->setDynamicTopyId("7");
  topic->setDynamicTopyTitle("上分日记");
  // The topic is set before opening, and its title is then fixed on a disabled top button.
  auto& composer = open<CreateTopicController>(topic);
  EXPECT_EQ(composer.topBtn()->titleForState(ui::ControlState::Normal).value_or(""), "上分日记");
  EXPECT_FALSE(composer.topBtn()->isEnabled());
  EXPECT_TRUE(composer.topimageView()->isHidden());
  EXPECT_EQ(composer.placeholderL()->text(), "发表您的想法");
  type("话题内容");
  driver_.tap(*composer.addButton());
  ASSERT_TRUE(server_.waitForRequests("184", 1));
  // The img key is sent even without pictures, and the topic id goes along as text.
  EXPECT_EQ(sent("184")[0], (Json{{"msg", "话题内容"}, {"img", ""}, {"dynamicTopicId", "7"}}));
}

}  // namespace send_news_view_controller_test
