// Publishing into a channel against the fake application server, the fake upload host and a
// picture-information host: the title and the checks of each channel kind, the picture chosen
// in the album, uploaded with its progress, measured and sent with "761", and what a failed
// step shows.

#include <filesystem>
#include <fstream>
#include <mutex>

#include "ChannelsFixture.h"
#include "base/Folders.h"
#include "channels/ChannelOptionView.h"
#include "channels/PublishChannelContentController.h"
#include "channels/PublishView.h"
#include "device/ImagePicker.h"
#include "device/PhotoLibrary.h"
#include "media/PhotoPickerController.h"
#include "net/UpLoadFileService.h"
#include "support/FakeUploadHost.h"
#include "ui/Button.h"
#include "ui/CollectionView.h"
#include "ui/Image.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/ProgressHUD.h"
#include "ui/TextField.h"
#include "ui/TextView.h"
#include "widgets/MTextView.h"
#include "widgets/ToastLabel.h"

namespace channels_fixture::channel_publish_test {

namespace {

// Drives the publish screen through the steps of sending an item: an upload token from "222", the
// picture to the upload host, its size from the information host, then "761" and the
// "channelDetailRefresh" notification. Both hosts run locally for each test and record what
// reaches them, so a test can check which steps ran as well as what the screen shows. The helpers
// follow the user's order: open a channel kind, type, fill options, choose a picture, finish.
// Checks on the result wait for a toast, an alert or an entry in refreshed_.
class ChannelPublishTest : public ChannelsTest {
 protected:
  void SetUp() override {
    ChannelsTest::SetUp();
    select("1");
    // The upload host has a new address in each test, so the variable is overwritten whether or
    // not it is already set.
    setenv("ZORVI_UPLOAD_HOST", host_.url().c_str(), 1);
    server_.answer("222", Answer::entity({{"uploadToken", "up-token"}, {"expireSeconds", 3600}}));
    server_.answer("761", Answer::entity({{"contentId", "new-1"}, {"body", "发布"}}));
    // Answers every request with infoAnswer_. When infoFails_ is set the body stays well formed
    // and only the status becomes 500, so the failure the screen notices is the status and not
    // unreadable data.
    info_ = std::make_unique<test::LoopbackHttpServer>([this](const test::HttpRequestRecord& record) {
      std::lock_guard lock(mutex_);
      infoPaths_.push_back(record.method + " " + record.path);
      test::HttpAnswer answer;
      if (infoFails_) answer.status = 500;
      answer.body = infoAnswer_.dump();
      return answer;
    });
    TempData::sharedInstance().qiniuUrl = info_->baseUrl() + "/";
    // The album: one picture.
    album_ = test::temporaryHome() / "album";
    std::filesystem::create_directories(album_);
    std::ofstream(album_ / "sea.png", std::ios::binary)
        << ui::Image::solidColor(ui::Color::rgb255(20, 90, 160), {64, 48})->pngData();
    // The picker reads the shared library, so a folder holding a single picture makes item 0 the
    // known choice of 64 × 48 pixels.
    device::PhotoLibrary::setShared(std::make_shared<device::FolderPhotoLibrary>(album_));
    // This source never calls its answer back; choosePicture gets the picture through
    // PhotoPickerController instead.
    device::ImagePicker::setSource(device::ImagePickerSourceType::PhotoLibrary, [](device::ImagePicker::Answer) {});
    // Keeps a copy of the item each notification carries, or a null Json when it carries none.
    // Tests use the first entry as the sign that publishing has succeeded.
    base::NotificationCenter::defaultCenter().addObserver(this, "channelDetailRefresh", nullptr,
                                                          [this](const base::Notification& note) {
                                                            refreshed_.push_back(note.object ? *static_cast<const Json*>(note.object) : Json());
                                                          });
  }
  void TearDown() override {
    device::PhotoLibrary::setShared(nullptr);
    device::ImagePicker::resetForTesting();
    TempData::sharedInstance().qiniuUrl.clear();
    ChannelsTest::TearDown();
    // The server has to stop here. Its handler uses mutex_ and infoPaths_, which are declared
    // after it and would therefore be destroyed before it if it were left to the destructor.
    info_.reset();
    std::filesystem::remove_all(album_);
    // Choosing a picture leaves a copy in this folder under the documents, which is removed so
    // that the next test starts without it.
    std::filesystem::remove_all(base::Folders::documents() / PublishView::kImageFolder);
  }

  // The publish screen of a channel of the type, pushed on a root screen.
  std::shared_ptr<PublishChannelContentController> open(int64_t type) {
    // A fresh root lies under the page, so top() differs from the page once it has closed itself.
    // The channel's id and type are set before the push, as the screen is built from them.
    show(std::make_shared<BaseViewController>());
    auto page = std::make_shared<PublishChannelContentController>();
    page->setChannelId("ch9");
    page->setChannelType(type);
    navigation_->pushViewController(page, false);
    driver_.finishTransitions();
    window_->layoutIfNeeded();
    return page;
  }
  void type(PublishChannelContentController& page, const std::string& text) {
    page.publishView()->contentTextView()->textView()->setText(text);
  }
  void options(PublishChannelContentController& page, const std::vector<std::string>& texts) {
    size_t i = 0;
    // The list also holds the button that adds an option, which the cast skips. Only text fields
    // use up a text, and fields beyond the given texts keep what they had.
    for (const auto& field : page.optionView()->textFields()) {
      auto* text = dynamic_cast<ui::TextField*>(field.get());
      if (text && i < texts.size()) text->setText(texts[i++]);
    }
  }
  // The picture button, "相册" and the album's one picture.
  void choosePicture(PublishChannelContentController& page) {
    driver_.tap(*page.publishView()->contentImageView());
    driver_.finishTransitions();
    ASSERT_TRUE(driver_.pressActionSheetButton("相册"));
    driver_.finishTransitions();
    settle();
    auto* picker = dynamic_cast<PhotoPickerController*>(page.presentedViewController());
    ASSERT_NE(picker, nullptr);
    // Without a layout pass the collection view may have no cells yet to look up.
    picker->view()->layoutIfNeeded();
    auto cell = picker->cvPhotoList()->cellForItem(ui::IndexPath::forItem(0, 0));
    ASSERT_TRUE(cell);
    driver_.tap(*cell);
    // The path is filled in once the chosen picture has been stored, so it marks the moment from
    // which publishing can use it.
    ASSERT_TRUE(test::pumpMainUntil([&] { return !page.tempImagePath().empty(); }));
    driver_.finishTransitions();
    settle();
  }
  void finish(PublishChannelContentController& page) {
    // Draining the loops runs what the tap has queued, so an immediate refusal can be read
    // straight after this call. Steps that depend on a host's answer still need a wait.
    driver_.tap(*page.finishButton());
    base::drainAllLoops();
  }
  std::string toast(PublishChannelContentController& page) const {
    // The label does not exist until something has been shown, and an empty string then stands for
    // no toast.
    return page.showLabel() ? page.showLabel()->text() : "";
  }
  std::vector<std::string> infoPaths() {
    // Requests are recorded by the server's handler while the test reads, so the list is copied
    // under the lock and the copy returned.
    std::lock_guard lock(mutex_);
    return infoPaths_;
  }

  test::FakeUploadHost host_;
  std::unique_ptr<test::LoopbackHttpServer> info_;
  std::mutex mutex_;
  std::vector<std::string> infoPaths_;
  Json infoAnswer_ = Json{{"width", 64}, {"height", 48}, {"format", "png"}};
  bool infoFails_ = false;
  std::filesystem::path album_;
  std::vector<Json> refreshed_;
};

TEST_F(ChannelPublishTest, EachKindHasItsTitleAndChecksBeforeAnythingIsSent) {
  struct Case {
    int64_t type;
    const char* title;
    const char* body;
    std::vector<std::string> options;
    const char* refusal;
  };
  // Each case passes the checks except one. Kind 2 refuses text without a picture; a vote refuses
  // a body of blanks even with two options; and an option of blanks does not count, so "甲" alone
  // is one option, not two.
  const Case cases[] = {
      {2, "发表内容", "只有字", {}, "您必须添加一张图片"},
      {3, "发表投票", "  ", {"甲", "乙"}, "必须填写内容或者添加一张图片"},
      {3, "发表投票", "选哪个", {"甲", "  ", ""}, "至少要有两个选项"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.refusal);
    auto page = open(c.type);
    EXPECT_EQ(page->baseTitleLabel->text(), c.title);
    EXPECT_EQ(page->optionView() != nullptr, c.type == 3);
    type(*page, c.body);
    if (page->optionView()) options(*page, c.options);
    finish(*page);
    EXPECT_EQ(toast(*page), c.refusal);
    EXPECT_EQ(top(), page.get());
  }
  // Anything sent by mistake would arrive later than the toast, so the loops settle before the
  // hosts are found untouched.
  settle();
  EXPECT_TRUE(server_.requests("761").empty());
  EXPECT_TRUE(host_.uploads().empty());
}

TEST_F(ChannelPublishTest, TheThirdAndFourthOptionsScrollAboveTheKeyboard) {
  auto page = open(3);
  // Four options: the editor's own button adds the third and the fourth.
  for (int added = 0; added < 2; ++added) {
    auto* add = dynamic_cast<ui::Button*>(page->optionView()->textFields().back().get());
    ASSERT_NE(add, nullptr);
    driver_.tap(*add);
  }
  ASSERT_EQ(page->optionView()->textFields().size(), 4u);
  // On the 320 × 568 screen the first two stay, the third and fourth lift the page; the
  // keyboard going away takes it back.
  const double expected[] = {0, 0, 48.5, 128.5};
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    auto* field = dynamic_cast<ui::TextField*>(page->optionView()->textFields()[i].get());
    ASSERT_NE(field, nullptr);
    // Each field starts from an unscrolled page because editing ends between rounds. The expected
    // offsets are thus absolute: the fourth field needs 128.5, which is 80 more than the third.
    field->becomeFirstResponder();
    // The scroll is animated, so the offset is read after the animation has had time to finish,
    // here and after the keyboard goes.
    driver_.wait(0.35);
    EXPECT_DOUBLE_EQ(page->firstScroll()->contentOffset().y, expected[i]);
    ui::Keyboard::shared().endEditing(*page->view(), true);
    driver_.wait(0.35);
    EXPECT_DOUBLE_EQ(page->firstScroll()->contentOffset().y, 0);
  }
}

TEST_F(ChannelPublishTest, ATextIsPublishedAsTypedAndTheScreenCloses) {
  auto page = open(1);
  EXPECT_TRUE(page->publishView()->contentImageView()->isHidden()) << "a text channel takes no picture";
  EXPECT_EQ(page->publishView()->imageBgView()->frame().height(), 0);
  type(*page, "第一行\n第二行");
  finish(*page);
  ASSERT_TRUE(test::pumpMainUntil([&] { return !refreshed_.empty(); }));
  // The whole object is compared, so this also shows that a text item carries no "imgUrl",
  // "width", "height" or "options", and that the line break survives.
  EXPECT_EQ(sent("761"), (std::vector<Json>{Json{{"gameid", "1"}, {"characterId", "c1"}, {"body", "第一行\n第二行"},
                                                  {"channelId", "ch9"}}}));
  EXPECT_EQ(refreshed_[0]["contentId"], "new-1") << "the new item travels as the object";
  driver_.finishTransitions();
  EXPECT_NE(top(), page.get());
  EXPECT_TRUE(host_.uploads().empty());
}

TEST_F(ChannelPublishTest, AVoteWithAPictureUploadsMeasuresAndSendsItsSizesAsNumbers) {
  auto page = open(3);
  choosePicture(*page);
  EXPECT_EQ(std::filesystem::path(page->tempImagePath()).parent_path().filename(), PublishView::kImageFolder);
  EXPECT_TRUE(page->publishView()->thumbImage());

  // One option: the picture still goes up first, then the check stops.
  type(*page, "去哪里");
  options(*page, {"海边"});
  // Called directly instead of through finish(), which would drain the loops and let the upload
  // advance before the 0％ text could be read.
  page->rightButtonAction();
  EXPECT_EQ(page->hud->labelText(), "正在上传图片 0％") << "before any progress";
  ASSERT_TRUE(host_.waitForUploads(1));
  ASSERT_TRUE(test::pumpMainUntil([&] { return toast(*page) == "至少要有两个选项"; }));
  EXPECT_EQ(page->hud->labelText(), "正在上传图片 100％");
  EXPECT_TRUE(server_.requests("761").empty());

  options(*page, {"海边", "山里"});
  finish(*page);
  ASSERT_TRUE(test::pumpMainUntil([&] { return !refreshed_.empty(); }));
  // The refused attempt already uploaded once. Its key is not kept for the next attempt, so the
  // last upload is the one whose key must appear in the requests below.
  ASSERT_EQ(host_.uploads().size(), 2u) << "the picture goes up again";
  const std::string key = host_.uploads().back().fields.at("key");
  // Two uploads but one measurement: the option check stands between the upload and the request
  // for the picture's size, so the refused attempt never got that far.
  ASSERT_EQ(infoPaths().size(), 1u);
  EXPECT_EQ(infoPaths()[0], "POST /" + key + "?imageInfo");
  const Json params = sent("761").at(0);
  EXPECT_EQ(params["options"], (Json{"海边", "山里"}));
  EXPECT_EQ(params["imgUrl"], key);
  // The type is checked apart from the value, since the server expects numbers and not the strings
  // "64" and "48".
  EXPECT_TRUE(params["width"].is_number());
  EXPECT_EQ(params["width"], 64);
  EXPECT_EQ(params["height"], 48);
  EXPECT_EQ(params["body"], "去哪里");
  driver_.finishTransitions();
  EXPECT_NE(top(), page.get());
}

TEST_F(ChannelPublishTest, AFailedStepHidesTheOverlayAndKeepsTheScreen) {
  struct Case {
    const char* name;
    bool tokenFails;
    bool infoFails;
    const char* alert;
    const char* toast;
  };
  const Case cases[] = {
      {"token request fails", true, false, "提示|上传失败,请检查网络", ""},
      {"picture information fails", false, true, "", "发表失败"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A token kept from an earlier upload would spare the request "222", and the first case could
    // then not fail. Removing it makes every case ask for a token.
    base::UserDefaults::standard().removeObjectForKey(UpLoadFileService::kTokenKey);
    server_.answer("222", c.tokenFails ? Answer::httpError(500)
                                       : Answer::entity({{"uploadToken", "up-token"}, {"expireSeconds", 3600}}));
    infoFails_ = c.infoFails;
    auto page = open(2);
    choosePicture(*page);
    type(*page, "看海");
    finish(*page);
    // A failed token shows as an alert and a failed measurement as a toast, so the wait accepts
    // either, and the checks below make sure that only the expected one came.
    ASSERT_TRUE(test::pumpMainUntil([&] { return ui::UiTestDriver::visibleAlert() || !toast(*page).empty(); }));
    driver_.wait(0.5);
    EXPECT_FALSE(page->hud->isShowing());
    EXPECT_EQ(takeAlert(), c.alert);
    EXPECT_EQ(toast(*page), c.toast);
    EXPECT_EQ(top(), page.get());
  }
  // Both failures come before "761", so over the two cases nothing is published and no refresh is
  // announced.
  EXPECT_TRUE(server_.requests("761").empty());
  EXPECT_TRUE(refreshed_.empty());
}

}  // namespace

}  // namespace channels_fixture::channel_publish_test
