// The group creation wizard's forms against the fake application server and upload host: the
// name step's limits, head picture and upload, the tag step's single choice, and the last step's
// checks, photo uploads and the create request "342" with what each group type carries.

#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "GroupBrowserFixture.h"
#include "base/Folders.h"
#include "base/NotificationCenter.h"
#include "device/ImagePicker.h"
#include "groups/BuildGoupSecondStepController.h"
#include "groups/BuildGroupViewController.h"
#include "groups/CardCell.h"
#include "groups/NewCardViewController.h"
#include "support/FakeUploadHost.h"
#include "support/TestEnvironment.h"
#include "ui/CollectionView.h"
#include "ui/Color.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/TextField.h"
#include "ui/TextView.h"

namespace group_pages::group_creation_test {

namespace {

// Counts pieces, not bytes: repeat("群", 10) is ten characters but thirty bytes in UTF-8. A count
// of zero or less gives an empty string.
std::string repeat(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

// Each category is a key holding its own tags, and "sortList" gives the order of the sections: 游戏
// becomes section 0 with two tags, 生活 section 1 with one.
const Json kTags = {{"sortList", {"游戏", "生活"}},
                    {"生活", {{{"tagId", "41"}, {"tagName", "同城"}}}},
                    {"游戏", {{{"tagId", "31"}, {"tagName", "开黑"}}, {{"tagId", "32"}, {"tagName", "攻略"}}}}};

// Adds an upload host, a picture source and ready answers to the inherited server, driver and
// pages. Tests can open a single wizard step through nameStep() or lastStep() with the values the
// earlier steps would have handed over, so none has to walk the whole wizard first.
class GroupCreationTest : public GroupListTest {
 protected:
  void SetUp() override {
    GroupListTest::SetUp();
    // Has to be set before a page uploads anything. The last argument overwrites a value left by
    // an earlier test, whose host is gone by now.
    setenv("ZORVI_UPLOAD_HOST", host_.url().c_str(), 1);
    server_.answer("222", Answer::entity({{"uploadToken", "up-token"}, {"expireSeconds", 3600}}));
    server_.answer("236", Answer::entity(kTags));
    server_.answer("342", Answer::entity({{"groupId", "600"}}));
    // The group list is asked for again after a creation. An empty one lets tests that don't look
    // at it create groups without filling the local store.
    server_.answer("230", Answer::entity(Json::array()));
    // The source answers at once with a fresh file. It captures the fixture, so it must not
    // outlive the test.
    device::ImagePicker::setSource(device::ImagePickerSourceType::PhotoLibrary,
                                   [this](device::ImagePicker::Answer answer) { answer(pictureFile()); });
  }
  // The picker, the keyboard and the notification center are shared by the whole process, so what
  // the test left in them is undone here, before the base class takes its own parts down.
  void TearDown() override {
    device::ImagePicker::resetForTesting();
    ui::Keyboard::shared().setPrimaryLanguage("");
    // An observer may hold references to locals of a test body that has already returned, so it
    // has to go before the base's teardown can cause another notification.
    for (auto token : tokens_) base::NotificationCenter::defaultCenter().removeObserver(token);
    GroupListTest::TearDown();
  }

  // A picture of its own colour each time.
  std::filesystem::path pictureFile() {
    // The name uses the counter before it is raised and the shade the counter after: the first
    // call gives pick0.png with red 20, the second pick1.png with red 40. Nine photos reach 180,
    // still within a colour byte. The differing colours let tests tell photos apart by their
    // bytes.
    const auto file = test::temporaryHome() / ("pick" + std::to_string(picked_) + ".png");
    const unsigned shade = 20u * static_cast<unsigned>(++picked_);
    // The stream is a temporary, so the file is written and closed at the end of this statement,
    // before its path is handed out.
    std::ofstream(file, std::ios::binary) << ui::Image::solidColor(ui::Color::rgb255(shade, 90, 10), {60, 60})->pngData();
    return file;
  }

  // Sets everything the wizard passes along before the page is shown. The two coordinates are
  // exact in binary, which is why the tests can compare them with plain equality after they have
  // travelled to the last step.
  std::shared_ptr<BuildGroupViewController> nameStep(const std::string& type) {
    auto page = std::make_shared<BuildGroupViewController>();
    page->setGroupType(type);
    page->setGameId("1");
    page->setCharacterId("c7");
    page->setNumStr("42");
    page->setLatitude(31.5);
    page->setLongtitude(121.25);
    show(page);
    return page;
  }
  // Goes through the button and the action sheet to the picture source set in SetUp, then drains
  // the loops so that queued work on the picture is done. A failed ASSERT ends this helper only,
  // not the calling test.
  void choosePicture(BuildGroupViewController& page) {
    driver_.tap(*page.m_photoButton());
    driver_.finishTransitions();
    ASSERT_TRUE(driver_.pressActionSheetButton("相册"));
    driver_.finishTransitions();
    base::drainAllLoops();
  }
  // Types through the keyboard instead of setting the text, so that the field's editing events run
  // and the page can cut the name. The field is emptied first, or the new name would join the old
  // one.
  void typeName(BuildGroupViewController& page, const std::string& name) {
    page.groupNameTF()->setText("");
    ASSERT_TRUE(page.groupNameTF()->becomeFirstResponder());
    ui::Keyboard::shared().insertText(name);
    // Done typing: the keyboard goes down and the form back.
    page.tap();
    driver_.finishTransitions();
  }

  // Opens the last step alone. The head picture is given as a finished key, so the uploads a test
  // counts on the host are the introduction photos only.
  std::shared_ptr<BuildGoupSecondStepController> lastStep(const std::string& type) {
    auto page = std::make_shared<BuildGoupSecondStepController>();
    page->setGroupImg("head-key");
    page->setGroupName("夜猫子");
    page->setGameId("1");
    page->setCharacterId("c7");
    page->setGroupType(type);
    // Type "4" carries a tag, the other types a number of members. The position below is set for
    // every type, so a request without it shows that the page left it out by type.
    if (type == "4") page->setTagIds("31");
    else page->setNumStr("42");
    page->setLatitude(31.5);
    page->setLongtitude(121.25);
    show(page);
    return page;
  }
  void typeIntro(BuildGoupSecondStepController& page, const std::string& text) {
    page.textView()->setText("");
    ASSERT_TRUE(page.textView()->becomeFirstResponder());
    ui::Keyboard::shared().insertText(text);
  }
  // Hands the images straight to the page, past the picker and its sheet. The loops are drained
  // once at the end, before a test looks at the photo list or the saved files.
  void addPhotos(BuildGoupSecondStepController& page, int count) {
    for (int i = 0; i < count; ++i) page.chooseImage(ui::Image::fromFile(pictureFile()));
    base::drainAllLoops();
  }
  // Reads the copy the page saved, not the picked file, because that copy is what goes up. The
  // name comes from uploadList(); a file that can't be opened gives an empty string.
  static std::string photoBytes(const std::string& name) {
    std::ifstream in(base::Folders::documents() / BuildGoupSecondStepController::kPhotoFolder / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Covers the tap and what appears on screen at once, such as a refusal. Uploads and the create
  // request may still be under way afterwards, so callers wait for the server or the host
  // themselves.
  void finish(BuildGoupSecondStepController& page) {
    driver_.tap(*page.finishButton());
    driver_.finishTransitions();
  }

  // GoogleTest builds a new fixture for each test, so the list of uploads starts empty and their
  // numbering starts afresh.
  test::FakeUploadHost host_;
  int picked_ = 0;
  std::vector<base::NotificationCenter::Token> tokens_;
};

// ---- Name and head picture ----

TEST_F(GroupCreationTest, TheNameIsCutToTenUnitsOnceComposed) {
  auto page = nameStep("4");
  auto& keyboard = ui::Keyboard::shared();
  keyboard.setPrimaryLanguage("zh-Hans");
  // The field starts full, at ten, so whatever is added next is over the limit.
  page->groupNameTF()->setText(repeat("群", 10));
  ASSERT_TRUE(page->groupNameTF()->becomeFirstResponder());
  // The letters are marked text, not yet part of the name: ten characters and three letters stand
  // in the field at thirteen. Cutting now would break the composition before the user could pick a
  // character.
  ASSERT_TRUE(keyboard.setMarkedText("qun", {3, 0}));
  EXPECT_EQ(page->groupNameTF()->text(), repeat("群", 10) + "qun") << "not cut while composing";
  // The chosen character replaces the three marked letters, making eleven, and only now is the
  // name cut back to ten.
  keyboard.insertText("群");
  EXPECT_EQ(page->groupNameTF()->text(), repeat("群", 10));

  keyboard.setPrimaryLanguage("en-US");
  // Without composition the cut comes at once. It counts units, so Latin letters get no half
  // weight here: 25 typed letters leave 10.
  typeName(*page, repeat("a", 25));
  EXPECT_EQ(page->groupNameTF()->text(), repeat("a", 10));
}

TEST_F(GroupCreationTest, TheNameAndThePictureAreCheckedBeforeTheUpload) {
  auto page = nameStep("4");
  // The order of the cases matters. The first round has a good name and no picture; its end
  // chooses a picture, so the second round's refusal can only be about the blank name.
  for (const auto& [name, refusal] : std::vector<std::pair<std::string, std::string>>{
           {"夜猫子", BuildGroupViewController::kNoPictureText}, {"   ", "请填写群名称"}}) {
    SCOPED_TRACE(name);
    page->groupNameTF()->setText(name);
    driver_.tap(*page->nextButton());
    driver_.finishTransitions();
    EXPECT_EQ(alertMessage(), refusal);
    EXPECT_TRUE(driver_.pressAlertButton("确定"));
    EXPECT_EQ(top(), page.get());
    // Without a picture also with a good name; with one, the name first.
    if (!page->picturePath()) choosePicture(*page);
  }
  // Both refusals came before anything was sent to the host.
  EXPECT_TRUE(host_.uploads().empty());
}

// Type "4" goes on to the tag step, type "0" directly to the last step. In both cases the next
// page must hold the key of the upload just made, along with the values given to the name step.
TEST_F(GroupCreationTest, TheHeadPictureGoesUpAndTheTypeChoosesTheNextStep) {
  struct Case {
    const char* type;
    const char* name;
    bool tags;
  };
  for (const Case& c : {Case{"4", "abcdefghij", true}, Case{"0", "同城 开黑", false}}) {
    SCOPED_TRACE(c.type);
    auto page = nameStep(c.type);
    choosePicture(*page);
    ASSERT_TRUE(page->picturePath());
    // The picked file was a PNG with another name, so this is the page's own copy, under a fixed
    // name.
    EXPECT_EQ(std::filesystem::path(*page->picturePath()).filename(), "NewGroup.jpg");
    typeName(*page, c.name);
    // The host lives through both rounds, so each waits for one upload more than it found.
    const size_t before = host_.uploads().size();
    driver_.tap(*page->nextButton());
    ASSERT_TRUE(host_.waitForUploads(before + 1));
    // An upload that has reached the host has not been answered yet. The page moves on only when
    // the answer is handled on the main loop, so the next step can't be looked up before that.
    ASSERT_TRUE(test::pumpMainUntil([&] { return top() != page.get(); }));
    driver_.finishTransitions();
    const std::string key = host_.uploads().back().fields.at("key");
    if (c.tags) {
      auto* next = dynamic_cast<NewCardViewController*>(top());
      ASSERT_NE(next, nullptr);
      EXPECT_EQ(next->groupImg(), key);
      EXPECT_EQ(next->groupName(), "abcdefghij") << "10 Latin letters are 5 long";
      EXPECT_EQ(next->groupType(), "4");
      // The tag step sends this dictionary as the parameters of its tag request, so it must hold
      // these two entries and nothing else.
      EXPECT_EQ(next->infoDict(), (Json{{"characterId", "c7"}, {"gameid", "1"}}));
    } else {
      auto* next = dynamic_cast<BuildGoupSecondStepController*>(top());
      ASSERT_NE(next, nullptr);
      EXPECT_EQ(next->groupImg(), key);
      EXPECT_EQ(next->groupName(), "同城开黑") << "spaces go";
      EXPECT_EQ(next->numStr(), "42");
      EXPECT_EQ(next->latitude(), 31.5);
      EXPECT_EQ(next->longtitude(), 121.25);
    }
    settle("NewCardViewController");
  }
}

// Covers an upload that is answered without a key and one that is refused. The second round taps
// the button again without entering anything, which works only if the name and the picture
// survived the first failure.
TEST_F(GroupCreationTest, AnUploadWithoutAKeyOrAFailedOneStaysOnTheName) {
  auto page = nameStep("4");
  choosePicture(*page);
  typeName(*page, "夜猫子");
  for (const bool noKey : {true, false}) {
    SCOPED_TRACE(noKey ? "no key" : "refused");
    // Keys are given again in the second round, so that the status 500 alone accounts for the
    // failure there.
    host_.dropKeys(noKey);
    if (!noKey) host_.failWith(500, "down");
    const size_t before = host_.uploads().size();
    driver_.tap(*page->nextButton());
    ASSERT_TRUE(host_.waitForUploads(before + 1));
    ASSERT_TRUE(test::pumpMainUntil([&] { return ui::UiTestDriver::visibleAlert() != nullptr; }));
    EXPECT_EQ(alertMessage(), BuildGroupViewController::kUploadFailedText);
    EXPECT_TRUE(driver_.pressAlertButton("确定"));
    EXPECT_EQ(top(), page.get());
  }
}

// Each step is opened directly above the fixture's second page. Cancelling must keep the step, and
// confirming must land on that page, which also leaves the stack ready for the next case. The last
// step words its question differently.
TEST_F(GroupCreationTest, LeavingTheWizardFromAnyStepAsksThenGoesBackUnderItsStart) {
  struct Case {
    const char* step;
    std::function<std::shared_ptr<ui::ViewController>()> open;
    const char* question;
  } cases[] = {
      {"name", [&] { return nameStep("4"); }, "是否放弃创建？"},
      {"tag",
       [&] {
         // The tag step asks for its tags when shown, so it gets the request's parameters first
         // and is left to settle before the back button is tapped.
         auto page = std::make_shared<NewCardViewController>();
         page->setGroupType("4");
         page->setInfoDict(Json{{"characterId", "c7"}, {"gameid", "1"}});
         show(page);
         settle("NewCardViewController");
         return page;
       },
       "是否放弃创建？"},
      {"introduction", [&] { return lastStep("1"); }, "是否放弃当前操作？"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.step);
    auto page = c.open();
    // The step's own back button, at the top left.
    driver_.tap(ui::Point{20, 42});
    EXPECT_EQ(alertMessage(), c.question);
    EXPECT_TRUE(driver_.pressAlertButton("取消"));
    EXPECT_EQ(top(), page.get());
    driver_.tap(ui::Point{20, 42});
    EXPECT_TRUE(driver_.pressAlertButton("确定"));
    driver_.finishTransitions();
    EXPECT_EQ(top(), second_.get());
  }
}

// ---- Interest tag ----

TEST_F(GroupCreationTest, OneTagIsChosenInTheCategoriesOrder) {
  auto page = std::make_shared<NewCardViewController>();
  page->setGroupImg("head-key");
  page->setGroupName("夜猫子");
  page->setGameId("1");
  page->setGroupType("4");
  page->setCharacterId("c7");
  // The request takes its parameters from this dictionary; the type and the name set above must
  // not show up in it.
  page->setInfoDict(Json{{"characterId", "c7"}, {"gameid", "1"}});
  show(page);
  settle("NewCardViewController");
  EXPECT_EQ(server_.requests("236").at(0).params(), (Json{{"characterId", "c7"}, {"gameid", "1"}}));
  EXPECT_EQ(page->sortList(), (std::vector<std::string>{"游戏", "生活"}));
  auto& grid = *page->collectionView();
  grid.layoutIfNeeded();
  ASSERT_EQ(grid.numberOfSections(), 2);
  // The cast gives null for a missing cell or one of another class, so the first use is preceded
  // by an assertion. The cell is looked up anew on each call, so the check sees its current state.
  auto cell = [&](int64_t section, int64_t item) {
    return std::dynamic_pointer_cast<CardCell>(grid.cellForItem({section, item}));
  };
  ASSERT_NE(cell(0, 1), nullptr);
  EXPECT_EQ(cell(0, 1)->titleLabel()->text(), "攻略");

  driver_.tap(*page->nextButton());
  EXPECT_EQ(alertMessage(), NewCardViewController::kNoTagText);
  EXPECT_TRUE(driver_.pressAlertButton("知道了"));

  // Index {0, 1} is 攻略 with id 32, and {1, 0} is 同城 with id 41. The second selection is refused
  // rather than replacing the first.
  page->didSelectItem(grid, {0, 1});
  EXPECT_TRUE(cell(0, 1)->chosen());
  page->didSelectItem(grid, {1, 0});
  EXPECT_EQ(alertMessage(), NewCardViewController::kOneTagText);
  EXPECT_TRUE(driver_.pressAlertButton("知道了"));
  EXPECT_FALSE(cell(1, 0)->chosen());
  // The chosen one again unchooses it; another can then be chosen.
  page->didSelectItem(grid, {0, 1});
  EXPECT_FALSE(cell(0, 1)->chosen());
  page->didSelectItem(grid, {1, 0});
  EXPECT_TRUE(cell(1, 0)->chosen());

  driver_.tap(*page->nextButton());
  driver_.finishTransitions();
  auto* next = dynamic_cast<BuildGoupSecondStepController*>(top());
  ASSERT_NE(next, nullptr);
  // Only the tag chosen at the end is passed on; the id 32 that was unchosen leaves no trace.
  EXPECT_EQ(next->tagIds(), "41");
  EXPECT_EQ(next->groupType(), "4");
  // This page was given no position, so the next one keeps zero.
  EXPECT_EQ(next->latitude(), 0);
}

// The tags that did not come say why: the server's refusal in its alert, a failure without the
// server's word (no answer at all) as the network's toast, never an empty alert.
TEST_F(GroupCreationTest, AFailedTagRequestSaysWhatWentWrong) {
  struct Case {
    const char* name;
    Answer answer;
    std::string alert;
    std::string toast;
  };
  const std::vector<Case> cases = {
      {"the server refuses", Answer::entity("标签暂时无法获取", "100020"), "标签暂时无法获取", ""},
      {"no answer", Answer::httpError(500), "", NewCardViewController::kNetworkText},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    server_.answer("236", each.answer);
    auto page = std::make_shared<NewCardViewController>();
    page->setGroupType("4");
    page->setInfoDict(Json{{"characterId", "c7"}, {"gameid", "1"}});
    show(page);
    settle("NewCardViewController");
    // alertMessage() is empty without an alert as well, so comparing texts alone would let an
    // empty alert pass. Its presence is therefore checked apart.
    EXPECT_EQ(ui::UiTestDriver::visibleAlert() != nullptr, !each.alert.empty()) << "an alert that says nothing";
    EXPECT_EQ(alertMessage(), each.alert);
    if (!each.toast.empty()) {
      EXPECT_TRUE(shows(*window_, each.toast));
    }
    EXPECT_TRUE(page->sortList().empty());
    if (!each.alert.empty()) {
      EXPECT_TRUE(driver_.pressAlertButton("确定"));
    }
  }
}

// ---- Introduction, photos and the create request ----

TEST_F(GroupCreationTest, TheIntroductionCountsChineseAsOneAndLatinAsHalf) {
  auto page = lastStep("4");
  EXPECT_EQ(page->ziLabel()->text(), "140/140");
  struct Case {
    std::string text;
    bool passes;
    std::string refusal;
  };
  const std::string range = "请将输入的字数控制在10-140个之间";
  // A Latin letter counts half and the sum is rounded up: 18 letters make 9 and are refused, 19
  // make 9.5, count as 10 and pass. Blank text has its own message instead of the range. The
  // refusals come first because they can share one page.
  for (const Case& c : std::vector<Case>{{repeat("介", 9), false, range},
                                         {repeat("a", 18), false, range},
                                         {"   \n ", false, "群信息不能为空"},
                                         {repeat("介", 141), false, range},
                                         {repeat("a", 19), true, ""},
                                         {repeat("介", 10), true, ""}}) {
    SCOPED_TRACE(c.text);
    page->textView()->setText(c.text);
    // Called by hand after setText so that the counter follows the new text.
    page->textViewDidChange(*page->textView());
    const size_t before = server_.requests("342").size();
    finish(*page);
    if (c.passes) {
      ASSERT_TRUE(server_.waitForRequests("342", before + 1));
      settle("BuildGoupSecondStepController");
      // The group was made; the next try may go again.
      page = lastStep("4");
    } else {
      EXPECT_EQ(alertMessage(), c.refusal);
      EXPECT_TRUE(driver_.pressAlertButton("知道啦"));
      // A refused try must release the page, or the next round's tap on the same page would do
      // nothing.
      EXPECT_FALSE(page->isBusy());
    }
  }
  // Text over the limit is not cut, unlike the name: the counter goes below zero, 140 - 141 = -1,
  // and turns red.
  page->textView()->setText(repeat("介", 141));
  page->textViewDidChange(*page->textView());
  EXPECT_EQ(page->ziLabel()->text(), "-1/140");
  EXPECT_EQ(page->ziLabel()->textColor(), ui::Color::rgb255(255, 0, 0));
}

TEST_F(GroupCreationTest, EachGroupTypeSendsWhatItCarries) {
  struct Case {
    const char* type;
    Json extra;
  };
  // The position goes out as text with six decimals, so 31.5 becomes "31.500000". Type "2" sends
  // the number alone although the page holds a position too.
  for (const Case& c : {Case{"4", {{"tagIds", "31"}}},
                        Case{"0", {{"amount", "42"}, {"latitude", "31.500000"}, {"longitude", "121.250000"}}},
                        Case{"2", {{"amount", "42"}}}}) {
    SCOPED_TRACE(c.type);
    auto page = lastStep(c.type);
    page->textView()->setText(repeat("介", 12));
    const size_t before = server_.requests("342").size();
    finish(*page);
    ASSERT_TRUE(server_.waitForRequests("342", before + 1));
    Json expected = {{"info", repeat("介", 12)}, {"backgroundImg", "head-key"}, {"groupName", "夜猫子"},
                     {"gameid", "1"},           {"characterId", "c7"},        {"groupType", c.type}};
    expected.update(c.extra);
    // The whole parameter object is compared, so a field that doesn't belong to the type fails the
    // test just as a missing one does.
    EXPECT_EQ(server_.requests("342").back().params(), expected);
    settle("BuildGoupSecondStepController");
  }
}

TEST_F(GroupCreationTest, AFailedPhotoUploadLetsTheNextTryUploadAllAgain) {
  auto page = lastStep("1");
  page->textView()->setText(repeat("介", 12));
  addPhotos(*page, 3);
  ASSERT_EQ(page->uploadList().size(), 3u);
  ASSERT_EQ(page->pictureArray().size(), 3u);
  // The number counts uploads at the host, so the first photo succeeds and the second fails.
  host_.failUploadNumber(2, 500, "down");
  finish(*page);
  ASSERT_TRUE(host_.waitForUploads(2));
  ASSERT_TRUE(test::pumpMainUntil([&] { return !page->isBusy(); }));
  EXPECT_EQ(alertMessage(), "上传失败");
  EXPECT_TRUE(driver_.pressAlertButton("知道了"));
  // No group may be created with only part of its photos.
  EXPECT_TRUE(server_.requests("342").empty());

  finish(*page);
  // Five in all: two from the first try, which stopped at the failure, and three from the second,
  // which starts again with the photo that had already gone up.
  ASSERT_TRUE(host_.waitForUploads(5));
  ASSERT_TRUE(server_.waitForRequests("342", 1));
  const auto uploads = host_.uploads();
  ASSERT_EQ(uploads.size(), 5u);
  std::string keys;
  // Uploads 2 to 4 are the second try, matched with photos 0 to 2. The expected list has a comma
  // after each key, the last included.
  for (size_t i = 2; i < 5; ++i) {
    EXPECT_EQ(uploads[i].file->data, photoBytes(page->uploadList()[i - 2])) << "in the order added";
    keys += uploads[i].fields.at("key") + ",";
  }
  EXPECT_EQ(GameCommon::fieldText(server_.requests("342")[0].params(), "infoImg"), keys);
  settle("BuildGoupSecondStepController");
}

TEST_F(GroupCreationTest, ADeletedPhotoIsNeitherUploadedNorListedAndNinePhotosHideTheButton) {
  auto page = lastStep("3");
  page->textView()->setText(repeat("介", 12));
  addPhotos(*page, 9);
  EXPECT_TRUE(page->PhotoB()->isHidden());
  // Read before the deletion, while the list still has the photo's name.
  const std::string gone = photoBytes(page->uploadList()[4]);
  // A copy of the ninth photo's place. With one of the nine gone the others move up, and this
  // place falls free for the add button.
  const ui::Rect lastPlace = page->pictureArray().back()->frame();
  ui::TapGestureRecognizer* tap = nullptr;
  // The recognizer is fetched from the fifth picture's view because tapImage() is handed the
  // recognizer, not an index. The loop keeps the cast of the last one, so the tap recognizer has
  // to come last.
  for (const auto& recognizer : page->pictureArray()[4]->gestureRecognizers())
    tap = dynamic_cast<ui::TapGestureRecognizer*>(recognizer.get());
  ASSERT_NE(tap, nullptr);
  page->tapImage(*tap);
  ASSERT_TRUE(driver_.pressActionSheetButton("删除"));
  driver_.finishTransitions();
  EXPECT_FALSE(page->PhotoB()->isHidden());
  EXPECT_EQ(page->pictureArray().size(), 8u);
  EXPECT_EQ(page->PhotoB()->frame(), lastPlace) << "the add button takes the last photo's place";
  finish(*page);
  ASSERT_TRUE(server_.waitForRequests("342", 1));
  // The create request carries the photos' keys and so goes out after the uploads; once it has
  // arrived this count is final.
  EXPECT_EQ(host_.uploads().size(), 8u);
  for (const auto& upload : host_.uploads()) EXPECT_NE(upload.file->data, gone);
  settle("BuildGoupSecondStepController");
}

TEST_F(GroupCreationTest, ACreationRefreshesTheGroupsAndAFailureKeepsTheInputs) {
  int refreshed = 0;
  tokens_.push_back(base::NotificationCenter::defaultCenter().addObserver(
      "RefreshMyGroupList", [&](const base::Notification&) { ++refreshed; }));
  server_.answer("342", Answer::entity("群名已存在", "100070"));
  auto page = lastStep("4");
  page->textView()->setText(repeat("介", 12));
  finish(*page);
  ASSERT_TRUE(server_.waitForRequests("342", 1));
  // Waits until the refusal has been handled; checked earlier, the zero below would prove nothing.
  ASSERT_TRUE(test::pumpMainUntil([&] { return !page->isBusy(); }));
  EXPECT_EQ(refreshed, 0);
  EXPECT_EQ(page->textView()->text(), repeat("介", 12));

  server_.answer("342", Answer::entity({{"groupId", "600"}}));
  server_.answer("230", Answer::entity(Json::array({{{"groupId", "600"}, {"groupName", "夜猫子"}}})));
  finish(*page);
  ASSERT_TRUE(server_.waitForRequests("230", 1));
  settle("BuildGoupSecondStepController");
  // The request for the list has arrived, but its answer is stored later, so the store is polled.
  ASSERT_TRUE(test::pumpMainUntil([&] { return DataStoreManager::queryGroupInfoList().size() == 1; }));
  EXPECT_EQ(refreshed, 1);
  // Not opened from the groups page: the user stays.
  EXPECT_EQ(top(), page.get());
  // The store is reached through static functions and isn't tied to this fixture, so the stored
  // group would otherwise still be there for a later test.
  DataStoreManager::deleteAllDSGroupList();
}

}  // namespace

}  // namespace group_pages::group_creation_test
