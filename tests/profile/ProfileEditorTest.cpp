// The own profile editor against the fake application server and upload host: its rows, the
// answers of its field editors, leaving with unsaved pictures, and saving the head pictures.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "OwnProfileFixture.h"
#include "app/GameCommon.h"
#include "app/NSStringStringFrame.h"
#include "base/NotificationCenter.h"
#include "base/Folders.h"
#include "base/UserDefaults.h"
#include "net/UpLoadFileService.h"
#include "profile/editor/BaseUserInfoCell.h"
#include "profile/editor/EditMessageViewController.h"
#include "profile/editor/SimpleMyProfileController.h"
#include "profile/editor/TextLabelTableCell.h"
#include "store/DataStoreManager.h"
#include "support/FakeUploadHost.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/ProgressHUD.h"
#include "ui/TextView.h"

namespace profile_editor_test {

namespace {

// Runs the editor against two fakes, the application server for the record (request "104") and an
// upload host for the pictures. A test stores the user's record, opens the editor on it, changes
// something through the editor's own methods and then checks what was sent, stored or shown. Cases
// in a loop pop back to the root screen, so each gets a new editor.
class ProfileEditorTest : public OwnProfileTest {
 protected:
  // The fake host's address goes into the environment before an editor exists. The upload token
  // and its expiry are stored here as well, since no test scripts an answer to a request for one.
  void SetUp() override {
    OwnProfileTest::SetUp();
    setenv("ZORVI_UPLOAD_HOST", uploadHost_.url().c_str(), 1);
    base::UserDefaults::standard().setObject(UpLoadFileService::kTokenKey, Json("HEAD-TOKEN"));
    base::UserDefaults::standard().setObject(UpLoadFileService::kExpiryKey, Json("99999999999999"));
  }
  // The token and the picture files would outlast the test, so they are removed. The error code
  // keeps a folder that was never made from throwing.
  void TearDown() override {
    OwnProfileTest::TearDown();
    base::UserDefaults::standard().removeObjectForKey(UpLoadFileService::kTokenKey);
    base::UserDefaults::standard().removeObjectForKey(UpLoadFileService::kExpiryKey);
    std::error_code ignored;
    std::filesystem::remove_all(base::Folders::documents() / "tempImage", ignored);
  }

  std::shared_ptr<SimpleMyProfileController> openEditor() { return show<SimpleMyProfileController>(); }

  // Different shades give files with different bytes, by which the upload test tells its pictures
  // apart.
  static std::shared_ptr<ui::Image> picture(double shade) {
    return GameCommon::imageWithColor(ui::Color::white(shade), {40, 30});
  }
  // Counts the entries of tempImage. A folder that does not exist counts as 0, so this can be
  // called before any picture is added.
  static size_t tempFiles() {
    std::error_code error;
    const auto folder = base::Folders::documents() / "tempImage";
    if (!std::filesystem::exists(folder, error)) return 0;
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(folder, error),
                                             std::filesystem::directory_iterator()));
  }

  // A file that cannot be opened reads as an empty string, with no error.
  static std::string readFile(const std::string& name) {
    std::ifstream in(base::Folders::documents() / "tempImage" / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  test::FakeUploadHost uploadHost_;
};

TEST_F(ProfileEditorTest, TheRowsShowTheStoredRecord) {
  struct Case {
    const char* name;
    Json user;
    std::string birthday;
    std::string signature;
  };
  // Eight digits are split four, two, two: "20010203" becomes "2001-02-03". An empty date shows
  // 1990-01-01, and one of another length, such as "2001", is shown as it stands. An empty
  // signature reads 暂无.
  const std::vector<Case> cases = {
      {"whole", Json{{"nickname", "晨风"}, {"birthdate", "20010203"}, {"signature", "只玩辅助"}}, "2001-02-03", "只玩辅助"},
      {"empty", Json{{"nickname", "晨风"}, {"birthdate", ""}, {"signature", ""}}, "1990-01-01", "暂无"},
      {"odd date", Json{{"nickname", "晨风"}, {"birthdate", "2001"}, {"signature", ""}}, "2001", "暂无"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    storeMe(c.user);
    auto editor = openEditor();
    EXPECT_EQ(editor->baseTitleLabel->text(), "编辑资料");
    auto& table = *editor->m_myTableView();
    auto nickname = cellAt<TextLabelTableCell>(table, 1, 0);
    auto birthday = cellAt<TextLabelTableCell>(table, 1, 1);
    auto signature = cellAt<BaseUserInfoCell>(table, 1, 2);
    ASSERT_TRUE(nickname && birthday && signature);
    EXPECT_EQ(nickname->nameLabel->text(), "昵称");
    EXPECT_EQ(nickname->disLabel->text(), "晨风");
    EXPECT_EQ(birthday->nameLabel->text(), "生日");
    EXPECT_EQ(birthday->disLabel->text(), c.birthday);
    EXPECT_EQ(signature->titleTextLable->text(), "签名");
    EXPECT_EQ(signature->contentTextLable->text(), c.signature);
    if (c.signature == "暂无") {
      // The row is as high as its text in a width of 220 plus 24.5. The text is measured with the
      // system's 14-point font here too, so the check does not depend on that font's exact line
      // height.
      const double line = NSStringStringFrame::boundingRectWithSize("暂无", {220, 200}, ui::Font::systemFont(14)).height;
      EXPECT_EQ(table.rectForRow(ui::IndexPath{1, 2}).height(), line + 24.5);
    }
    navigation_->popToRootViewController(false);
    driver_.finishTransitions();
  }
}

TEST_F(ProfileEditorTest, ANicknameSavedByItsEditorShowsWithoutAStoreReload) {
  storeMe(Json{{"nickname", "晨风"}});
  auto editor = openEditor();
  // Lays the rows out with the old name, so that the new one has to replace it in a row already
  // built.
  editor->m_myTableView()->layoutIfNeeded();
  editor->didSelectRow(*editor->m_myTableView(), ui::IndexPath{1, 0});
  driver_.finishTransitions();
  auto* field = dynamic_cast<EditMessageViewController*>(top());
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->m_contentTextView()->text(), "晨风");
  // The spaces around the name belong to the test: they must be sent back and shown untrimmed.
  field->m_contentTextView()->setText(" 夜雨 ");
  server_.answerOnce("104", Answer::entity(Json{{"id", kMe}, {"nickname", " 夜雨 "}}));
  field->saveChanged();
  waitFor("104", 1);
  driver_.finishTransitions();
  // The same editor is on top again, and nothing has stored the record anew by hand, so the row
  // below must have been refreshed by the save itself.
  ASSERT_EQ(top(), editor.get());
  EXPECT_EQ(cellAt<TextLabelTableCell>(*editor->m_myTableView(), 1, 0)->disLabel->text(), " 夜雨 ");
}

TEST_F(ProfileEditorTest, LeavingWithMovedOrDeletedPicturesAsksFirst) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas below capture nothing.
    void (*change)(SimpleMyProfileController&);
  };
  const std::vector<Case> cases = {
      {"moved", [](SimpleMyProfileController& e) { e.photoWallMovePhotoFromIndex(1, 0); }},
      {"deleted", [](SimpleMyProfileController& e) { e.m_photoWall()->deletePhotoByIndex(0); }},
  };
  // Stored once for both cases: neither of them saves, so the next editor opens on k1,k2 again.
  storeMe(Json{{"nickname", "晨风"}, {"img", "k1,k2"}});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto editor = openEditor();
    c.change(*editor);
    editor->backButtonClick(nullptr);
    ui::AlertView* alert = ui::AlertView::visibleAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->tag(), 75);
    EXPECT_EQ(alert->message(), "您的相册还未保存，确认要退出吗？");
    // Cancelling keeps both the editor and the unsaved change, which is why the second press of
    // back asks again.
    ASSERT_TRUE(driver_.pressAlertButton("取消"));
    driver_.finishTransitions();
    EXPECT_EQ(top(), editor.get());
    editor->backButtonClick(nullptr);
    ASSERT_TRUE(driver_.pressAlertButton("确认"));
    driver_.finishTransitions();
    EXPECT_EQ(top(), root_.get());
  }
  // Nothing changed: back leaves at once.
  auto editor = openEditor();
  editor->backButtonClick(nullptr);
  driver_.finishTransitions();
  EXPECT_EQ(ui::AlertView::visibleAlert(), nullptr);
  EXPECT_EQ(top(), root_.get());
}

TEST_F(ProfileEditorTest, SavingWithoutNewPicturesSendsTheKeysEachWithAComma) {
  struct Case {
    const char* name;
    int deletions;
    std::string img;
  };
  // Every key is followed by a comma, the last one too, so "k1,k2" goes out as "k1,k2,". With no
  // pictures left the field is sent empty rather than left out.
  const std::vector<Case> cases = {{"unchanged", 0, "k1,k2,"}, {"all deleted", 2, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Stored again for each case, since a save replaces the record with the one in the answer.
    storeMe(Json{{"nickname", "晨风"}, {"img", "k1,k2"}});
    server_.answerOnce("104", Answer::entity(Json{{"id", kMe}, {"nickname", "晨风"}, {"img", c.img}}));
    const size_t sent = server_.requests("104").size();
    auto editor = openEditor();
    // The index stays 0 because the rest move up: once k1 is gone, k2 is at 0.
    for (int i = 0; i < c.deletions; ++i) editor->m_photoWall()->deletePhotoByIndex(0);
    editor->saveMyPicter();
    waitFor("104", sent + 1);
    // The whole parameter set is compared, so a save that sent any further field would fail here.
    EXPECT_EQ(server_.requests("104").back().params(), (Json{{"userid", kMe}, {"img", c.img}}));
    EXPECT_TRUE(uploadHost_.uploads().empty());
    driver_.finishTransitions();
    navigation_->popToRootViewController(false);
    driver_.finishTransitions();
  }
}

TEST_F(ProfileEditorTest, NewPicturesGoUpInPickOrderThenTheRecordIsSavedAndAnnounced) {
  storeMe(Json{{"nickname", "晨风"}, {"img", "k1"}});
  auto editor = openEditor();
  editor->addNewImage(picture(0.2));
  editor->addNewImage(picture(0.8));
  // The key k1 and the two new pictures make 3, but only the new ones have a file to upload.
  ASSERT_EQ(editor->headImgArray().size(), 3u);
  ASSERT_EQ(editor->uploadImagePathArray().size(), 2u);
  EXPECT_EQ(tempFiles(), 2u);
  // Names and bytes are copied now, because the files are deleted once the save succeeds.
  const std::vector<std::string> picked = editor->uploadImagePathArray();
  const std::vector<std::string> bytes = {readFile(picked[0]), readFile(picked[1])};
  // If both files held the same bytes, the order checks further down would prove nothing.
  ASSERT_NE(bytes[0], bytes[1]);

  // The second upload fails: nothing is sent, and the screen can be used again.
  editor->saveMyPicter();
  EXPECT_FALSE(editor->view()->isUserInteractionEnabled());
  // Calls the progress callback by hand while the first picture is still under way: a share of 0.5
  // reads 50％, and pictures are counted from 1.
  editor->uploadProgressUpdated("", 0.5f);
  EXPECT_EQ(editor->hud->labelText(), "上传第1张 50％");
  ASSERT_TRUE(uploadHost_.waitForUploads(1));
  // The host is told to fail only after the first upload has arrived, so the 500 meets the second.
  // Both are counted below, as the host records a refused upload too.
  uploadHost_.failWith(500, "broken");
  ASSERT_TRUE(test::pumpMainUntil([] { return ui::AlertView::visibleAlert() != nullptr; }));
  EXPECT_EQ(uploadHost_.uploads().size(), 2u);
  ui::AlertView* alert = ui::AlertView::visibleAlert();
  EXPECT_EQ(alert->title(), "提示");
  EXPECT_EQ(alert->message(), "上传失败");
  ASSERT_TRUE(driver_.pressAlertButton("确定"));
  // The screen was blocked when the save began. A failure must free it again, or the user could
  // not retry.
  EXPECT_TRUE(editor->view()->isUserInteractionEnabled());
  EXPECT_EQ(server_.requests("104").size(), 0u);

  // The next save uploads both again, in the order picked (to a host that works).
  test::FakeUploadHost working;
  // The next save goes to the new host, whose own count starts at zero. Two uploads there mean
  // that the picture already sent before the failure goes up again.
  setenv("ZORVI_UPLOAD_HOST", working.url().c_str(), 1);
  bool storedWhenAnnounced = false;
  base::NotificationCenter::defaultCenter().addObserver(
      this, "HeadImageChangedNotification", nullptr, [&](const base::Notification&) {
        // Runs at the moment of the announcement and looks in the store. If the notice came before
        // the record was stored, the pictures would still read "k1" and the flag would stay false.
        storedWhenAnnounced = GameCommon::fieldText(DataStoreManager::getUserInfoFromDbByUserid(kMe), "img") != "k1";
      });
  // The new keys are not known beforehand, so the answer gives back the list that was sent.
  server_.answerWith("104", [](const test::FakeAppServer::Request& request) {
    return Answer::entity(Json{{"id", kMe}, {"nickname", "晨风"}, {"img", request.param("img")}});
  });
  editor->saveMyPicter();
  waitFor("104", 1);
  const auto uploads = working.uploads();
  ASSERT_EQ(uploads.size(), 2u);
  const std::string first = uploads[0].fields.at("key");
  const std::string second = uploads[1].fields.at("key");
  EXPECT_NE(first, second);
  EXPECT_EQ(uploads[0].file->data, bytes[0]) << "the first picked goes up first";
  EXPECT_EQ(uploads[1].file->data, bytes[1]);
  // The kept key comes first, then the new ones in the order picked, each with its comma.
  EXPECT_EQ(server_.requests("104")[0].params(), (Json{{"userid", kMe}, {"img", "k1," + first + "," + second + ","}}));
  ASSERT_TRUE(test::pumpMainUntil([&] { return storedWhenAnnounced; }));
  // The spelling is that of the stored value and has to match letter for letter.
  EXPECT_EQ(GameCommon::fieldText(DataStoreManager::getUserInfoFromDbByUserid(kMe), "shiptype"), "unkonw");
  // The toast's text is the second subview of its window. With no toast showing, the empty string
  // makes the check fail instead of following a null pointer.
  EXPECT_EQ(editor->showWindowView() ? dynamic_cast<ui::Label*>(editor->showWindowView()->subviews().at(1).get())->text()
                                     : std::string(),
            "保存成功");
  driver_.finishTransitions();
  // The editor closes by itself after a successful save, with no press of back.
  EXPECT_EQ(top(), root_.get());
  EXPECT_EQ(tempFiles(), 0u) << "the uploaded pictures' files go";
}

}  // namespace

}  // namespace profile_editor_test
