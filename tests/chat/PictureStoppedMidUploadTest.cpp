// A picture sent from the album while the program is stopped before its upload is answered (as by
// a kill): the program launched again on the same home shows the picture failed, and resending it
// uploads it and sends it. The state a kill leaves is taken when the upload asks for its token:
// a copy of the user's database made then, through SQLite's own backup, is what the second launch
// starts on.

#include <sqlite3.h>

#include <atomic>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "app/GameCommon.h"
#include "base/Folders.h"
#include "chat/bubbles/KKChatCell.h"
#include "chat/screen/KKChatController.h"
#include "device/ImagePicker.h"
#include "device/PhotoLibrary.h"
#include "media/PhotoLibraryHelper.h"
#include "media/PhotoPickerController.h"
#include "serving/AppRequest.h"
#include "serving/CloudStorage.h"
#include "serving/RequestTable.h"
#include "serving/StandInAppServer.h"
#include "serving/StandInServers.h"
#include "store/StoreSupport.h"
#include "support/DatabaseCopy.h"
#include "support/TestEnvironment.h"
#include "support/app/LaunchedApp.h"
#include "support/app/PhotoAlbumFolder.h"
#include "support/app/OtherUser.h"
#include "ui/ActionSheet.h"
#include "ui/Button.h"
#include "ui/CollectionView.h"
#include "ui/Color.h"
#include "ui/Image.h"
#include "ui/TableView.h"
#include "ui/Window.h"

namespace picture_stopped_mid_upload_test {

namespace {

namespace fs = std::filesystem;
using test::LaunchedApp;

// The status of 晨风's picture to 夜雨 in a database file; nullopt when it holds none.
std::optional<std::string> pictureStatusIn(const fs::path& file) {
  sqlite3* db = nullptr;
  std::optional<std::string> status;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_busy_timeout(db, 2000);
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db,
                           "SELECT status FROM DSCommonMsgs WHERE receiver = '10002' AND "
                           "msgContent = '[图片]'",
                           -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
      const auto* text = sqlite3_column_text(statement, 0);
      status = text ? reinterpret_cast<const char*>(text) : "";
    }
    sqlite3_finalize(statement);
  }
  sqlite3_close(db);
  return status;
}

class PictureStoppedMidUploadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The device has an album (as the desktop program's); its pictures come through the picker.
    photos_.addPicture("p1.png", 320, 240, ui::Color::rgb(0.2, 0.6, 0.4));
  }
  void TearDown() override {
    std::error_code ignored;
    for (const fs::path& folder : {state_, snapshot_.parent_path()}) fs::remove_all(folder, ignored);
  }

  // The chat with 夜雨, from the messages tab (past the activity pop-up of a launch).
  static KKChatController* openChat(LaunchedApp& app) {
    app.closeActivityPopUp();
    if (!app.selectTab(3)) {
      ADD_FAILURE() << ::testing::PrintToString(LaunchedApp::visibleTexts());
      return nullptr;
    }
    if (!app.tapText(test::demoUserB().name)) return nullptr;
    return app.frontmostAs<KKChatController>();
  }

  // The cell of the chat's own picture, shown.
  static std::shared_ptr<KKChatCell> pictureCell(KKChatController& chat) {
    chat.tView->layoutIfNeeded();
    for (size_t row = 0; row < chat.messages.size(); ++row) {
      if (GameCommon::fieldText(*chat.messages[row], "msg") != "[图片]") continue;
      return std::dynamic_pointer_cast<KKChatCell>(
          chat.tView->cellForRow(ui::IndexPath::forRow(static_cast<int64_t>(row), 0)));
    }
    return nullptr;
  }

  test::PhotoAlbumFolder photos_;
  const fs::path state_ = test::temporaryHome() / "stand-ins";
  const fs::path snapshot_ = test::temporaryHome() / "snapshot" / "10001.sqlite";
};

TEST_F(PictureStoppedMidUploadTest, TheRowIsStoredBeforeTheUploadAndAfterARestartItFailsAndResends) {
  fs::create_directories(snapshot_.parent_path());
  std::mutex mutex;
  std::optional<std::string> statusAtUpload;
  bool copied = false;
  std::atomic<int> tokensAsked{0};
  const fs::path database = store::databasePath(test::demoUserA().userId).value_or(fs::path());
  ASSERT_FALSE(database.empty());

  {
    LaunchedApp::Options options;
    options.stateFolder = state_;
    // The first upload's token: the database as the upload starts is copied, and the token is
    // refused, so the picture goes nowhere in this run; the program is stopped after.
    options.beforeLaunch = [&](serving::StandInServers& servers) {
      servers.app().table().add(
          "222", serving::RequestTable::Access::Open,
          [&, &cloud = servers.cloud()](const serving::AppRequest&, const std::string& userId) {
            if (tokensAsked++ == 0) {
              std::lock_guard lock(mutex);
              statusAtUpload = pictureStatusIn(database);
              copied = test::backUpDatabase(database, snapshot_);
              return serving::RequestTable::refused("上传凭证生成失败");
            }
            return serving::RequestTable::ok(
                base::Json{{"uploadToken", cloud.issueToken(userId)},
                           {"expireSeconds", std::to_string(serving::CloudStorage::kTokenReuseSeconds)}});
          });
    };
    LaunchedApp app(options);
    ASSERT_TRUE(app.launched());
    ASSERT_TRUE(app.otherWrites("你好，我是夜雨"));
    KKChatController* chat = openChat(app);
    ASSERT_NE(chat, nullptr);
    ASSERT_TRUE(app.tap(*chat->kkChatAddButton));
    ASSERT_TRUE(app.tapText("相册"));
    auto* picker = app.frontmostAs<PhotoPickerController>();
    ASSERT_NE(picker, nullptr) << ::testing::PrintToString(LaunchedApp::visibleTexts());
    std::shared_ptr<ui::CollectionViewCell> photo;
    ASSERT_TRUE(app.waitUntil([&] {
      picker->cvPhotoList()->layoutIfNeeded();
      photo = picker->cvPhotoList()->cellForItem(ui::IndexPath::forItem(0, 0));
      return photo != nullptr;
    }));
    ASSERT_TRUE(app.tap(*photo));
    ASSERT_TRUE(app.tap(*picker->btOK()));
    ASSERT_TRUE(app.waitUntil([&] { return tokensAsked.load() > 0; }));
    std::lock_guard lock(mutex);
    ASSERT_TRUE(copied);
    ASSERT_TRUE(statusAtUpload.has_value()) << "the picture's row was not stored when its upload started";
  }

  // What a kill at that moment leaves: the database as it was, nothing after (the first run's
  // connection closed before its file is replaced).
  store::close();
  test::restoreDatabase(snapshot_, database);

  LaunchedApp::Options again;
  again.stateFolder = state_;
  LaunchedApp app(again);
  ASSERT_TRUE(app.launched());
  KKChatController* chat = openChat(app);
  ASSERT_NE(chat, nullptr);
  auto cell = pictureCell(*chat);
  ASSERT_NE(cell, nullptr) << "the picture is gone after the restart";
  ASSERT_TRUE(LaunchedApp::isVisible(*cell->failImage())) << "the picture does not show it failed";

  // Resending uploads it now and sends it to 夜雨.
  ASSERT_TRUE(app.tap(*cell->failImage()));
  ASSERT_TRUE(app.tapText("重新发送"));
  const auto got = app.other().receive([](const ChatMsg& message) {
    return message.body == "[图片]" && message.payload.has_value();
  });
  ASSERT_TRUE(got.has_value()) << "the resent picture never reached 夜雨";
  const auto payload = base::parseJson(*got->payload, false);
  ASSERT_TRUE(payload && payload->is_object());
  EXPECT_FALSE(GameCommon::fieldText(*payload, "msg").empty()) << "sent without its picture's key";
}

}  // namespace

}  // namespace picture_stopped_mid_upload_test
