// The board's pages: the day's board as a web page with its flip card and commands, and the
// posting of a photo with its checks, its upload and its publishing.

#include <fstream>

#include "BoardsFixture.h"
#include "app/GameCommon.h"
#include "base/NotificationCenter.h"
#include "boards/MMoGirlView.h"
#include "boards/MMoGirlViewH5Controller.h"
#include "boards/SendMoGirlPhotoViewController.h"
#include "device/ImagePicker.h"
#include "feed/OnceDynamicViewController.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Image.h"
#include "ui/Keyboard.h"
#include "ui/ScriptedWebView.h"

namespace boards_fixture::mogirl_pages_test {

namespace {

// Every test starts with the character of game "2" chosen. The first-visit mark, the picker's
// source and the keyboard language live outside the fixture, so TearDown puts them back before the
// base goes, or the next test would inherit them.
class MoGirlPagesTest : public BoardsTest {
 protected:
  void SetUp() override {
    BoardsTest::SetUp();
    select(character("2"));
  }
  void TearDown() override {
    base::UserDefaults::standard().removeObjectForKey(MMoGirlViewH5Controller::firstVisitKey());
    device::ImagePicker::resetForTesting();
    ui::Keyboard::shared().setPrimaryLanguage("");
    BoardsTest::TearDown();
  }
  static ui::ScriptedWebView& web(MMoGirlViewH5Controller& page) {
    // A cast to a reference throws when the page holds another kind of web view, so a wrong setup
    // ends the test here.
    return dynamic_cast<ui::ScriptedWebView&>(*page.m_myWebView());
  }
  std::string board(const std::string& gender) const {
    // Addresses are compared as whole strings, so the order of the parameters counts as well as
    // their values.
    return server_.baseUrl() + "/magicgirls/allpics.html?gameid=2&gender=" + gender + "&token=" + kToken + "&from=ios";
  }
};

TEST_F(MoGirlPagesTest, TheDaysBoardKnowsTheFirstVisitAndTheFlipCard) {
  struct Case {
    const char* name;
    Json record;
    std::string gender;
    bool button;
  };
  // A record without a gender asks for the board as "0" and never gets the flip button into its
  // view.
  const Case cases[] = {{"female", {{"gender", "1"}}, "1", true}, {"no stored gender", {{"level", "3"}}, "0", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The case before has left its visit recorded. Without this removal the second case's first
    // page would already ask with isFirst=0.
    base::UserDefaults::standard().removeObjectForKey(MMoGirlViewH5Controller::firstVisitKey());
    storeMe(c.record);
    auto page = push(std::make_shared<MMoGirlViewH5Controller>());
    EXPECT_EQ(page->m_myWebView()->request().url, board(c.gender) + "&isFirst=1");
    // Being in the view and being hidden are separate facts: the page without a flip card still
    // keeps a button object whose hidden state changes, but that button has no superview.
    EXPECT_EQ(page->fanPaiBtn()->superview() != nullptr, c.button);
    EXPECT_TRUE(page->fanPaiBtn()->isHidden());
    // A tap while the page loads changes nothing.
    page->fanPaiBtnAction();
    EXPECT_EQ(page->m_myWebView()->request().url, board(c.gender) + "&isFirst=1");
    driver_.wait(0.5);
    EXPECT_FALSE(page->isLoading());

    // The second visit needs a new page, because the isFirst value is checked on the address a
    // page asks for when it opens.
    navigation_->popToRootViewController(false);
    driver_.finishTransitions();
    auto again = push(std::make_shared<MMoGirlViewH5Controller>());
    EXPECT_EQ(again->m_myWebView()->request().url, board(c.gender) + "&isFirst=0");
    EXPECT_FALSE(again->fanPaiBtn()->isHidden());
    driver_.wait(0.5);
    // Each tap adds the click once to the board's own address.
    for (int tap = 0; tap < 2; ++tap) {
      again->fanPaiBtnAction();
      EXPECT_TRUE(again->fanPaiBtn()->isHidden());
      // The expected address is the same on both rounds. Built from the current address instead of
      // the board's own, the second tap would end in "&click=clicked&click=clicked".
      EXPECT_EQ(again->m_myWebView()->request().url, board(c.gender) + "&isFirst=0&click=clicked");
      driver_.wait(0.5);
      // The link is a command to the page and not an address to load, so the click answers false.
      // Its effect is that the button hidden by the tap shows again.
      EXPECT_TRUE(web(*again).clickLink("objc://onMagicGirlPaiziClick") == false);
      EXPECT_FALSE(again->fanPaiBtn()->isHidden());
    }
    navigation_->popToRootViewController(false);
    driver_.finishTransitions();
  }
}

TEST_F(MoGirlPagesTest, TheBoardsCommandsOpenAPostAndClose) {
  storeMe({{"gender", "1"}});
  auto page = push(std::make_shared<MMoGirlViewH5Controller>());
  driver_.wait(0.5);
  // Nothing follows the last slash, so there is no post id and the page stays on top.
  EXPECT_FALSE(web(*page).clickLink("objc://onMagicGirlClick/"));
  driver_.finishTransitions();
  EXPECT_EQ(top(), page.get());
  EXPECT_FALSE(web(*page).clickLink("objc://onMagicGirlClick/123"));
  driver_.finishTransitions();
  // The cast gives null for any other screen, and the assertion then stops the test before the id
  // is read.
  auto* post = dynamic_cast<OnceDynamicViewController*>(top());
  ASSERT_NE(post, nullptr);
  EXPECT_EQ(post->messageid(), "123");
  navigation_->popViewController(false);
  driver_.finishTransitions();
  EXPECT_FALSE(web(*page).clickLink("objc://onBackClick"));
  driver_.finishTransitions();
  // The test's own pointer keeps the page alive after it has left the stack, so comparing
  // addresses here is still meaningful.
  EXPECT_NE(top(), page.get());
}

// Adds the posting screen to the setup above. The helpers drive it as a user would: choosePhoto
// goes through the action sheet to a stored photo, and published presses the finish button and
// collects the alert.
class SendMoGirlPhotoTest : public MoGirlPagesTest {
 protected:
  void SetUp() override {
    MoGirlPagesTest::SetUp();
    screen_ = push(std::make_shared<SendMoGirlPhotoViewController>());
    screen_->setGameid("2");
  }
  void TearDown() override {
    // Released before the base is torn down, the reverse of the order in SetUp.
    screen_.reset();
    MoGirlPagesTest::TearDown();
  }
  void choosePhoto() {
    const auto file = test::temporaryHome() / "photo.png";
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // picker gets a complete file.
    std::ofstream(file, std::ios::binary) << ui::Image::solidColor(ui::Color::redColor(), {60, 90})->pngData();
    // Only the photo library is replaced, which is what the sheet's "相册" button leads to. The file
    // is captured by value because the answer is given after this function has set it up.
    device::ImagePicker::setSource(device::ImagePickerSourceType::PhotoLibrary,
                                   [file](device::ImagePicker::Answer answer) { answer(file); });
    driver_.tap(*screen_->PhotoB());
    ASSERT_TRUE(driver_.pressActionSheetButton("相册"));
    // The photo is stored some time after the picker answers, so the name in the array is the sign
    // to go on. The ASSERT macros return from the function they stand in, which is why this helper
    // gives nothing back.
    ASSERT_TRUE(until([&] { return !screen_->uploadImagePathArray().empty(); }));
  }
  // Publishes and gives the alert's message ("" when none came).
  std::string published() {
    screen_->finishBtnAction();
    return alertMessage();
  }
  std::shared_ptr<SendMoGirlPhotoViewController> screen_;
};

TEST_F(SendMoGirlPhotoTest, ThePhotoComesBeforeTheTextAndBlanksSayNothing) {
  screen_->mainTV()->setText("很好看");
  // The text is already there, so only the missing photo can cause this alert.
  EXPECT_EQ(published(), "照片不能为空哦");
  choosePhoto();
  // The array's entry is looked up under moGirlImage in the documents folder, and the file has to
  // be there before anything is published.
  EXPECT_TRUE(std::filesystem::exists(base::Folders::documents() / "moGirlImage" / screen_->uploadImagePathArray()[0]));
  screen_->mainTV()->setText("   ");
  EXPECT_EQ(published(), "总得说点什么吧");
  // A refused attempt must not leave the flag set.
  EXPECT_FALSE(screen_->isOnClick());
}

TEST_F(SendMoGirlPhotoTest, TheTextIsCutAtThirtyUnitsButNotWhileComposing) {
  auto& text = *screen_->mainTV();
  ASSERT_TRUE(text.becomeFirstResponder());
  ui::Keyboard::shared().setPrimaryLanguage("zh-Hans");
  const std::string thirty(30, 'a');
  text.setText(thirty);
  // Setting the text from code does not count as typing, so the placeholder stays. It goes only
  // after the insertions below.
  EXPECT_EQ(screen_->tipLB()->text(), SendMoGirlPhotoViewController::kPlaceholder);
  // The two composed letters make 32 units, over the limit, yet nothing is cut and no alert comes
  // while they are marked.
  text.setMarkedText("ni", {2, 0});
  EXPECT_EQ(alertMessage(), "");
  // The composition ends and the next change cuts.
  text.unmarkText();
  text.insertText("b");
  // 30 letters, the 2 composed ones and the "b" make 33 units, and the cut leaves the first 30.
  EXPECT_EQ(text.text(), thirty);
  EXPECT_EQ(alertMessage(), "请将字数控制在30个以内");
  // A pair of surrogates at the cut stays whole or goes whole.
  text.setText(std::string(29, 'a'));
  text.insertText("😀");
  // The emoji takes two UTF-16 units: 29 + 2 = 31. A cut at 30 would keep half of it, so the whole
  // emoji goes and 29 letters remain.
  EXPECT_EQ(text.text(), std::string(29, 'a'));
  EXPECT_EQ(alertMessage(), "请将字数控制在30个以内");
  EXPECT_EQ(screen_->tipLB()->text(), "");
  // The return key adds no line.
  text.insertText("\n");
  EXPECT_EQ(text.text(), std::string(29, 'a'));
}

TEST_F(SendMoGirlPhotoTest, TwoTapsUploadOnceAndPublishOnce) {
  bool announced = false;
  base::NotificationCenter::defaultCenter().addObserver(
      this, MMoGirlView::kNewPhotoNotification, nullptr, [&](const base::Notification& note) {
        // The notification carries a pointer to the new photo's record. Only the id from the
        // scripted "382" answer counts as the announcement.
        announced = note.object && static_cast<const Json*>(note.object)->value("magicGirlId", "") == "77";
      });
  server_.answer("222", Answer::entity({{"uploadToken", "up-token"}, {"expireSeconds", 3600}}));
  server_.answer("382", Answer::entity(Json{{"magicGirlId", "77"}, {"msg", "今天的我"}}));
  choosePhoto();
  screen_->mainTV()->setText(" 今天的我 ");
  // The second call comes while the first is still under way. Neither gives an alert, and the
  // counts below show that the second started nothing.
  EXPECT_EQ(published(), "");
  EXPECT_EQ(published(), "");
  ASSERT_TRUE(until([&] { return announced; }));
  EXPECT_EQ(host_.uploads().size(), 1u);
  ASSERT_EQ(server_.requests("382").size(), 1u);
  const Json sentParams = server_.requests("382").front().params();
  EXPECT_EQ(sentParams["gameid"], "2");
  // The spaces around the text are sent as typed.
  EXPECT_EQ(sentParams["msg"], " 今天的我 ");
  EXPECT_FALSE(GameCommon::isEmtity(sentParams["img"]));
  driver_.finishTransitions();
  EXPECT_NE(top(), screen_.get());
  // The observer's block refers to a local variable of this test, so it must be gone before the
  // test returns.
  base::NotificationCenter::defaultCenter().removeObserver(this);
}

}  // namespace

}  // namespace boards_fixture::mogirl_pages_test
