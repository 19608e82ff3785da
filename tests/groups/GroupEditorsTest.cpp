// The group information editor and its two small editors: what one save sends, the name's and
// the introduction's limits, new introduction pictures uploaded in order and handed back in grid
// order, and pictures waiting for upload read only from their own folder.

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "GroupPagesFixture.h"
#include "app/GameCommon.h"
#include "base/Folders.h"
#include "base/NotificationCenter.h"
#include "device/ImagePicker.h"
#include "groups/EditGroupMessageViewController.h"
#include "groups/EditGroupNameViewController.h"
#include "groups/EditPhotoCell.h"
#include "groups/GroupInfoEditViewController.h"
#include "support/FakeUploadHost.h"
#include "support/TestEnvironment.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/CollectionView.h"
#include "ui/Color.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/TableView.h"
#include "ui/TextField.h"
#include "ui/TextView.h"

namespace group_pages::group_editors_test {

namespace {

// The count is in pieces, whatever their size in bytes; the limits tested below go by characters,
// with Latin letters at half weight.
std::string repeat(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

// Adds an upload host, a picture source and helpers that tap rows and grid items to the inherited
// pages and server. The name, information and introduction tests all build on it.
class GroupEditorsTest : public GroupPageTest {
 protected:
  void SetUp() override {
    GroupPageTest::SetUp();
    // Set before a page can upload, and overwriting the value of an earlier test, since each test
    // has a host of its own.
    setenv("ZORVI_UPLOAD_HOST", host_.url().c_str(), 1);
    server_.answer("222", Answer::entity({{"uploadToken", "up-token"}, {"expireSeconds", 3600}}));
  }
  // Observers and the picker's source live in shared objects and may refer to this fixture or to a
  // test's locals, so they are removed before the base class takes the pages down.
  void TearDown() override {
    for (auto token : tokens_) base::NotificationCenter::defaultCenter().removeObserver(token);
    device::ImagePicker::resetForTesting();
    GroupPageTest::TearDown();
  }

  // Gives an empty string when no alert is up, so a missing refusal shows as a failed comparison
  // and not as a crash.
  static std::string alertMessage() {
    auto* alert = ui::UiTestDriver::visibleAlert();
    return alert ? alert->message() : std::string();
  }

  // The library hands over a picture of its own colour each time.
  void offerPictures() {
    // Only the tests that add pictures install this source. The shades are 40, 80 and so on, which
    // makes the files differ in content; the tests use that to match an upload with its picture.
    device::ImagePicker::setSource(
        device::ImagePickerSourceType::PhotoLibrary, [this](device::ImagePicker::Answer answer) {
          const auto file = test::temporaryHome() / ("pick" + std::to_string(picked_) + ".png");
          const unsigned shade = 40u * static_cast<unsigned>(++picked_);
          std::ofstream(file, std::ios::binary)
              << ui::Image::solidColor(ui::Color::rgb255(shade, 10, 10), {60, 60})->pngData();
          answer(file);
        });
  }

  // The first layout gives the rows their places so the table can scroll, the second creates the
  // cell at the new position. Scrolling without animation means the row is in place when it is
  // tapped.
  void tapRow(ui::TableView& table, ui::IndexPath path) {
    table.layoutIfNeeded();
    table.scrollToRow(path, ui::TableViewScrollPosition::Middle, false);
    table.layoutIfNeeded();
    auto cell = table.cellForRow(path);
    ASSERT_NE(cell, nullptr);
    driver_.tap(*cell);
    driver_.finishTransitions();
  }

  // Works on section 0 and doesn't scroll, so the item must already have a cell after the layout.
  void tapItem(ui::CollectionView& grid, int64_t item) {
    grid.layoutIfNeeded();
    auto cell = grid.cellForItem(ui::IndexPath{0, item});
    ASSERT_NE(cell, nullptr);
    driver_.tap(*cell);
    driver_.finishTransitions();
  }

  test::FakeUploadHost host_;
  int picked_ = 0;
  std::vector<base::NotificationCenter::Token> tokens_;
};

// Keeps every name it is handed, so a test can tell one call from two and a refusal from an empty
// name.
struct NameHeard : GroupEditGroupNameDelegate {
  void comeBackGroupNameWithController(const std::string& name) override { names.push_back(name); }
  std::vector<std::string> names;
};

TEST_F(GroupEditorsTest, TheNameCountsChineseAsOneAndLatinAsHalfAndGoesBackUntrimmed) {
  struct Case {
    std::string name;
    std::string counter;
    bool red;
    std::string refusal;
  };
  // The limit is ten, with Latin letters, spaces and line breaks at half weight and the sum
  // rounded up. So 21 letters make 10.5, count as 11 and are 1 over; three spaces make 1.5, count
  // as 2 and leave 8; " 夜猫子 " makes 3 + 1 = 4 and leaves 6. Blank names are refused although the
  // counter has room.
  for (const Case& c : std::vector<Case>{
           {repeat("群", 10), "还可以输入0字", false, ""},
           {repeat("群", 11), "已超过1字", true, "输入字数超过上限，请修改！"},
           {repeat("a", 20), "还可以输入0字", false, ""},
           {repeat("a", 21), "已超过1字", true, "输入字数超过上限，请修改！"},
           {"   ", "还可以输入8字", false, "请输入有效的文字！"},
           {" 夜猫子 ", "还可以输入6字", false, ""},
           {"\n\n", "还可以输入9字", false, "请输入有效的文字！"}}) {
    SCOPED_TRACE(c.name);
    auto heard = std::make_shared<NameHeard>();
    auto page = std::make_shared<EditGroupNameViewController>();
    page->setPlaceHold("旧名");
    page->setDelegate(heard);
    // Each round shows a new page, so the window of the one before is hidden first.
    if (window_) window_->setHidden(true);
    show(page);
    page->textField()->setText("");
    // Inserted like typed text after emptying the field, so the counter follows and counts nothing
    // but this case's name.
    page->textField()->insertText(c.name);
    EXPECT_EQ(page->ziLabel()->text(), c.counter);
    EXPECT_EQ(page->ziLabel()->textColor() == ui::Color::rgb255(255, 0, 0), c.red);
    driver_.tap(*page->okButton());
    driver_.finishTransitions();
    if (c.refusal.empty()) {
      // The name comes back exactly once and with its outer spaces; trimming serves only to detect
      // blank names.
      EXPECT_EQ(heard->names, std::vector<std::string>{c.name});
      EXPECT_EQ(top(), second_.get());
    } else {
      EXPECT_EQ(alertMessage(), c.refusal);
      ASSERT_TRUE(driver_.pressAlertButton("确定"));
      EXPECT_TRUE(heard->names.empty());
      EXPECT_EQ(top(), page.get());
    }
  }
}

class InfoEditorTest : public GroupEditorsTest {
 protected:
  std::shared_ptr<GroupInfoEditViewController> openEditor(const std::string& type) {
    // The editor loads its group from the saved defaults, under the group's id followed by
    // "_groupss2", so the entry must be there before the page is shown.
    GameCommon::saveDefaultsInfo({{"groupId", "500"}, {"groupName", "老名"}, {"info", "老介绍老介绍老介绍老介绍"},
                                  {"infoImg", "p1,p2,"}, {"backgroundImg", "bg"}},
                                 "500_groupss2");
    auto page = std::make_shared<GroupInfoEditViewController>();
    page->setGroupId("500");
    page->setGroupType(type);
    if (window_) window_->setHidden(true);
    show(page);
    return page;
  }

  // Renames the way a user does: opens the name row, replaces the text and confirms. It may be
  // called repeatedly on one page, as it ends by asserting that the editor is on top again.
  void rename(GroupInfoEditViewController& page, const std::string& name) {
    tapRow(*page.tableView(), ui::IndexPath{0, 0});
    auto* editor = dynamic_cast<EditGroupNameViewController*>(top());
    ASSERT_NE(editor, nullptr);
    // The name editor gets the name from the working copy, so a second rename before saving starts
    // from the first new name, not from the stored one.
    EXPECT_EQ(editor->placeHold(), GameCommon::fieldText(page.workingCopy(), "groupName"));
    editor->textField()->setText("");
    editor->textField()->insertText(name);
    driver_.tap(*editor->okButton());
    driver_.finishTransitions();
    ASSERT_EQ(top(), &page);
  }
};

// A save with nothing changed still sends its request, with the group's id alone, and ends like
// any other: one reload notification, the page closed and the success message shown.
TEST_F(InfoEditorTest, ASaveWithoutChangesSendsTheGroupAloneAndStillSucceeds) {
  int reloads = 0;
  tokens_.push_back(base::NotificationCenter::defaultCenter().addObserver(
      this, "refelsh_groupInfo_tq", nullptr, [&reloads](const base::Notification&) { ++reloads; }));
  auto page = openEditor("7");
  EXPECT_EQ(page->bannerImageName(), "groupinfo_top.jpg");
  // Held until the second tap came while the save was under way.
  auto bothTaps = std::make_shared<test::AnswerGate>();
  // Without the gate the first save could be over before the second tap, and the test would no
  // longer check that a running save ignores taps.
  server_.answer("239", Answer::entity("").heldBy(bothTaps));
  driver_.tap(*page->saveButton());
  driver_.tap(*page->saveButton());
  bothTaps->open();
  ASSERT_TRUE(server_.waitForRequests("239", 1));
  // The notification marks a save that has been handled, not merely received by the server, so the
  // checks on the page and its message wait for it.
  ASSERT_TRUE(test::pumpMainUntil([&] { return reloads == 1; }));
  driver_.finishTransitions();
  EXPECT_EQ(server_.requests("239").size(), 1u) << "two quick taps, one save";
  EXPECT_EQ(server_.requests("239")[0].params(), (Json{{"groupId", "500"}}));
  EXPECT_EQ(top(), second_.get());
  ASSERT_NE(page->showWindowView(), nullptr);
  EXPECT_TRUE(shows(*page->showWindowView(), "修改成功"));
}

// Names collect in the working copy until the save, so only the last one goes out, with its outer
// spaces. The introduction wasn't edited and must be missing from the request.
TEST_F(InfoEditorTest, TheLastOfTwoNamesIsSentAndTheStoredCopyFollows) {
  EXPECT_EQ(GroupInfoEditViewController::backgroundImageName("3"), "P_samerealm.jpg");
  EXPECT_EQ(GroupInfoEditViewController::backgroundImageName(""), "groupinfo_top.jpg");
  auto page = openEditor("3");
  rename(*page, "第一个名字");
  rename(*page, " 第二个 ");
  EXPECT_TRUE(page->isChang());
  server_.answer("239", Answer::entity(""));
  driver_.tap(*page->saveButton());
  ASSERT_TRUE(server_.waitForRequests("239", 1));
  EXPECT_EQ(server_.requests("239")[0].params(), (Json{{"groupName", " 第二个 "}, {"groupId", "500"}}));
  // Waits for the page to close after the successful answer before reading the stored copy.
  ASSERT_TRUE(test::pumpMainUntil([&] { return top() == second_.get(); }));
  const Json stored = GameCommon::getDefaultsInfo("500_groupss2");
  EXPECT_EQ(stored["groupName"], " 第二个 ");
  // The save merges the new name into the stored group and leaves its other fields as they were.
  EXPECT_EQ(stored["info"], "老介绍老介绍老介绍老介绍");
}

class IntroEditorTest : public GroupEditorsTest {
 protected:
  // Keeps text and picture ids of each call at the same index of two lists, so their sizes also
  // give the number of calls.
  struct Heard : GroupEditMessageDelegate {
    void comeBackInfoWithController(const std::string& info, const std::string& infoImg) override {
      texts.push_back(info);
      ids.push_back(infoImg);
    }
    std::vector<std::string> texts;
    std::vector<std::string> ids;
  };

  // The pictures are the ids already in the group's introduction, in grid order. All values and
  // the delegate are set before the page is shown.
  std::shared_ptr<EditGroupMessageViewController> openEditor(std::vector<std::string> pictures,
                                                             const std::string& text) {
    auto page = std::make_shared<EditGroupMessageViewController>();
    page->setPlaceHold(text);
    page->setHeadImgArray(std::move(pictures));
    page->setDelegate(heard_);
    if (window_) window_->setHidden(true);
    show(page);
    return page;
  }

  // The add item stands right behind the last picture, so its index equals the number of pictures:
  // with two, item 2 is tapped. This needs fewer than nine pictures, as the add item is gone at
  // nine. The picture may arrive later than the tap, hence the wait for the list to grow.
  void addPicture(EditGroupMessageViewController& page) {
    const size_t before = page.headImgArray().size();
    tapItem(*page.photoView(), static_cast<int64_t>(before));
    ASSERT_TRUE(driver_.pressActionSheetButton("相册"));
    ASSERT_TRUE(test::pumpMainUntil([&] { return page.headImgArray().size() == before + 1; }));
  }

  // Created with the fixture, so each test starts with empty lists.
  std::shared_ptr<Heard> heard_ = std::make_shared<Heard>();
};

TEST_F(IntroEditorTest, TheIntroductionMustCountTenToOneHundredForty) {
  auto page = openEditor({}, "");
  struct Case {
    std::string text;
    std::string refusal;
  };
  // Too short, too long and blank each have their own message, and none of them may reach the
  // delegate: the single result checked at the end would otherwise have company.
  for (const Case& c : std::vector<Case>{{repeat("介", 9), "输入字数不得少于10个！"},
                                         {repeat("介", 141), "输入字数超过上限，请修改！"},
                                         {" \n \n", "请输入有效的文字！"}}) {
    SCOPED_TRACE(c.refusal);
    page->textView()->setText("");
    page->textView()->insertText(c.text);
    page->okButtonClick(nullptr);
    EXPECT_EQ(alertMessage(), c.refusal);
    ASSERT_TRUE(driver_.pressAlertButton("确定"));
  }
  page->textView()->setText("");
  page->textView()->insertText(repeat("介", 141));
  // The text is kept in full and the counter goes negative, 140 - 141 = -1.
  EXPECT_EQ(page->ziLabel()->text(), "-1/140");
  EXPECT_EQ(page->ziLabel()->textColor(), ui::Color::rgb255(255, 0, 0));
  // Both are the shortest that fit: ten characters, or 19 letters, which make 9.5 and count as 10.
  // The letters come last and stay in the view, so they are the text handed back below.
  for (const std::string& fits : {repeat("介", 10), repeat("a", 19)}) {
    page->textView()->setText("");
    page->textView()->insertText(fits);
    EXPECT_EQ(page->ziLabel()->textColor(), ui::Color::black()) << fits;
  }
  // No new picture: handed back at once, without uploading.
  page->okButtonClick(nullptr);
  driver_.finishTransitions();
  // Without pictures the list of ids is an empty string, with no comma in it.
  ASSERT_EQ(heard_->ids, std::vector<std::string>{""});
  EXPECT_EQ(heard_->texts, std::vector<std::string>{repeat("a", 19)});
  EXPECT_EQ(top(), second_.get());
  // Not even an upload token was asked for.
  EXPECT_TRUE(server_.requests("222").empty());
}

TEST_F(IntroEditorTest, NewPicturesUploadInOrderAndComeBackInGridOrder) {
  offerPictures();
  auto page = openEditor({"old1", "old2"}, "一段足够长的群介绍文字");
  addPicture(*page);
  addPicture(*page);
  ASSERT_EQ(page->pendingUploads().size(), 2u);
  // The grid shows a waiting picture from its file.
  page->photoView()->layoutIfNeeded();
  // Items 0 and 1 are the old pictures, so item 2 is the first new one.
  auto third = std::dynamic_pointer_cast<EditPhotoCell>(page->photoView()->cellForItem(ui::IndexPath{0, 2}));
  ASSERT_NE(third, nullptr);
  EXPECT_NE(third->photoImageView()->image(), nullptr);

  // What each waiting picture's file holds.
  std::vector<std::string> files;
  // Taken before the upload, while the list still has the local items that localFile() can turn
  // into paths; afterwards their places belong to the uploaded keys.
  for (size_t i = 2; i < 4; ++i) {
    const auto file = EditPhotoCell::localFile(page->headImgArray()[i]);
    ASSERT_TRUE(file.has_value());
    files.push_back(base::readFile(*file).value_or(""));
  }

  page->okButtonClick(nullptr);
  ASSERT_TRUE(test::pumpMainUntil([&] { return !heard_->ids.empty(); }));
  const auto uploads = host_.uploads();
  ASSERT_EQ(uploads.size(), 2u);
  ASSERT_TRUE(uploads[0].file && uploads[1].file);
  EXPECT_EQ(uploads[0].file->data, files[0]) << "the first added goes up first";
  EXPECT_EQ(uploads[1].file->data, files[1]);
  const std::string first = uploads[0].fields.at("key");
  const std::string second = uploads[1].fields.at("key");
  // The old ids keep their places, and each new picture's key stands where its local item stood. A
  // comma follows every id, the last one too.
  EXPECT_EQ(heard_->ids[0], "old1,old2," + first + "," + second + ",");
}

// The answer to an upload may arrive when its picture has already left the grid. It must then be
// dropped, and must not put its key in the place of the picture that moved up.
TEST_F(IntroEditorTest, RemovingAPictureDuringTheUploadsDropsOnlyItsOwnUpload) {
  offerPictures();
  auto page = openEditor({"old1"}, "一段足够长的群介绍文字");
  addPicture(*page);
  addPicture(*page);
  // The list is old1, first new, second new, so index 2 is the picture that stays. Its bytes
  // identify its upload later, whatever number that has.
  const auto second = EditPhotoCell::localFile(page->headImgArray()[2]);
  ASSERT_TRUE(second.has_value());
  const std::string secondBytes = base::readFile(*second).value_or("");
  // The host keeps its answers until the first new picture has gone, while its upload runs.
  host_.holdAnswers();
  page->okButtonClick(nullptr);
  // The disabled button shows that the uploads have begun, and two pending ones that none is
  // finished. Removing the picture before that would test an ordinary deletion.
  ASSERT_TRUE(test::pumpMainUntil([&] { return page->pendingUploads().size() == 2 && !page->okButton()->isEnabled(); }));
  page->photoWallDelPhotoAtIndex(1);
  host_.letAnswersGo();
  ASSERT_TRUE(test::pumpMainUntil([&] { return !heard_->ids.empty(); }));
  // The second picture went up and its own key stands in its place.
  std::string kept;
  // The upload is found by content, because the removed picture's upload reached the host as well.
  for (const auto& upload : host_.uploads())
    if (upload.file && upload.file->data == secondBytes) kept = upload.fields.at("key");
  ASSERT_FALSE(kept.empty());
  EXPECT_EQ(heard_->ids[0], "old1," + kept + ",");
}

TEST_F(IntroEditorTest, NinePicturesHideTheAddItemAndLocalItemsReadOnlyTheirFolder) {
  std::vector<std::string> nine;
  for (int i = 0; i < 9; ++i) nine.push_back("p" + std::to_string(i));
  auto page = openEditor(nine, "一段足够长的群介绍文字");
  // Nine pictures fill the grid; with the add item there would be ten.
  EXPECT_EQ(page->photoView()->numberOfItems(0), 9);
  page->photoWallDelPhotoAtIndex(0);
  EXPECT_EQ(page->photoView()->numberOfItems(0), 9) << "eight and the add item";

  const auto folder = base::Folders::documents() / "tempImage";
  base::Folders::ensure(folder);
  std::ofstream(folder / "a_group.jpg", std::ios::binary)
      << ui::Image::solidColor(ui::Color::redColor(), {20, 20})->jpegData(1);
  // A real picture just outside the folder. If "<local>../a" were followed, it would load, so the
  // empty image below shows a refused path and not a missing file.
  std::ofstream(base::Folders::documents() / "a", std::ios::binary)
      << ui::Image::solidColor(ui::Color::redColor(), {20, 20})->jpegData(1);
  EditPhotoCell cell(ui::Rect::make(0, 0, 80, 80));
  cell.SetPhotoUrlWithCache("<local>a_group.jpg");
  EXPECT_NE(cell.photoImageView()->image(), nullptr) << "read from its file, no network";
  // A path that leaves the folder, a marker that isn't at the start, the parent folder itself and
  // an empty name. The cell still shows the picture loaded before, so an empty image also proves
  // that the old one is cleared.
  for (const std::string item : {"<local>../a", "x<local>a_group.jpg", "<local>..", "<local>"}) {
    cell.SetPhotoUrlWithCache(item);
    EXPECT_EQ(cell.photoImageView()->image(), nullptr) << item;
  }
  // The result is optional, so this comparison holds only if there is a path and it is the right
  // one.
  EXPECT_EQ(EditPhotoCell::localFile("<local>a_group.jpg"), folder / "a_group.jpg");
}

}  // namespace

}  // namespace group_pages::group_editors_test
