// Pictures picked in a chat while the program is stopped before their files are written (as by
// a kill with the picker's overlay still showing): the program launched again on the same home
// shows them and sends them, in the order they were picked. The state a kill leaves is taken
// when the first photo's full picture is read, where making the message files begins: a copy of
// the user's database made then, through SQLite's own backup, is what the second launch starts
// on. In that first run no photo reads, so nothing of it leaves the program.

#include <atomic>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/GameCommon.h"
#include "base/Folders.h"
#include "chat/bubbles/KKChatCell.h"
#include "chat/screen/KKChatController.h"
#include "device/ImagePicker.h"
#include "device/PhotoLibrary.h"
#include "media/PhotoLibraryHelper.h"
#include "media/PhotoPickerController.h"
#include "serving/StandInServers.h"
#include "store/StoreSupport.h"
#include "support/DatabaseCopy.h"
#include "support/TestEnvironment.h"
#include "support/app/LaunchedApp.h"
#include "support/app/PhotoAlbumFolder.h"
#include "support/app/OtherUser.h"
#include "ui/Button.h"
#include "ui/CollectionView.h"
#include "ui/Color.h"
#include "ui/Image.h"
#include "ui/TableView.h"

namespace pictures_picked_before_a_kill_test {

namespace {

namespace fs = std::filesystem;
using test::LaunchedApp;

// A photo whose full picture, when first read, calls `reached` and then reads as nothing.
class StoppingPhoto : public device::PhotoAsset {
 public:
  StoppingPhoto(fs::path file, std::function<void()> reached)
      : device::PhotoAsset(std::move(file)), reached_(std::move(reached)) {}
  std::string fullResolutionImage() const override {
    reached_();
    return {};
  }

 private:
  std::function<void()> reached_;
};

// The folder library with every photo a StoppingPhoto.
class StoppingLibrary : public device::FolderPhotoLibrary {
 public:
  StoppingLibrary(fs::path root, std::function<void()> reached)
      : device::FolderPhotoLibrary(std::move(root)), reached_(std::move(reached)) {}

 protected:
  std::optional<std::vector<std::shared_ptr<device::PhotoAlbum>>> readAlbums(std::string& error) override {
    auto albums = device::FolderPhotoLibrary::readAlbums(error);
    if (!albums) return albums;
    for (auto& album : *albums) {
      std::vector<std::shared_ptr<device::PhotoAsset>> photos;
      for (const auto& photo : album->photos()) photos.push_back(std::make_shared<StoppingPhoto>(photo->file(), reached_));
      album = std::make_shared<device::PhotoAlbum>(album->name(), std::move(photos));
    }
    return albums;
  }

 private:
  std::function<void()> reached_;
};

// The width a payload gives its picture, 0 when none.
double payloadWidth(const std::string& text) {
  const auto payload = base::parseJson(text, false);
  return payload && payload->is_object() ? GameCommon::fieldNumber(*payload, "width") : 0;
}

class PicturesPickedBeforeAKillTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Three photos told apart by their widths.
    for (const auto& [width, height] : {std::pair{320.0, 240.0}, {200.0, 300.0}, {240.0, 160.0}})
      photos_.addPicture("w" + std::to_string(static_cast<int>(width)) + ".png", width, height,
                         ui::Color::rgb(0.2, 0.6, 0.4));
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

  // The chat's own picture rows, in the table's order.
  static std::vector<base::JsonRef> pictureRows(KKChatController& chat) {
    std::vector<base::JsonRef> rows;
    for (const auto& row : chat.messages) {
      if (row && GameCommon::fieldText(*row, "sender") == "you" && GameCommon::fieldText(*row, "msg") == "[图片]") {
        rows.push_back(row);
      }
    }
    return rows;
  }

  // Each run installs its own library over the folder.
  test::PhotoAlbumFolder photos_{test::PhotoAlbumFolder::Library::LeftToTheTest};
  const fs::path state_ = test::temporaryHome() / "stand-ins";
  const fs::path snapshot_ = test::temporaryHome() / "snapshot" / "10001.sqlite";
};

TEST_F(PicturesPickedBeforeAKillTest, TheirRowsAreStoredFirstAndTheNextStartSendsThemInTheOrderPicked) {
  fs::create_directories(snapshot_.parent_path());
  const fs::path database = store::databasePath(test::demoUserA().userId).value_or(fs::path());
  ASSERT_FALSE(database.empty());
  std::mutex mutex;
  std::atomic<int> reads{0};
  bool copied = false;
  device::PhotoLibrary::setShared(std::make_shared<StoppingLibrary>(photos_.root(), [&] {
    if (reads++ != 0) return;
    std::lock_guard lock(mutex);
    copied = test::backUpDatabase(database, snapshot_);
  }));

  // Picked out of the grid's order: the third photo, the first, the second.
  std::vector<double> pickedWidths;
  {
    LaunchedApp::Options options;
    options.stateFolder = state_;
    LaunchedApp app(options);
    ASSERT_TRUE(app.launched());
    ASSERT_TRUE(app.otherWrites("你好，我是夜雨"));
    KKChatController* chat = openChat(app);
    ASSERT_NE(chat, nullptr);
    ASSERT_TRUE(app.tap(*chat->kkChatAddButton));
    ASSERT_TRUE(app.tapText("相册"));
    auto* picker = app.frontmostAs<PhotoPickerController>();
    ASSERT_NE(picker, nullptr) << ::testing::PrintToString(LaunchedApp::visibleTexts());
    for (const int64_t item : {2, 0, 1}) {
      std::shared_ptr<ui::CollectionViewCell> photo;
      ASSERT_TRUE(app.waitUntil([&] {
        picker->cvPhotoList()->layoutIfNeeded();
        photo = picker->cvPhotoList()->cellForItem(ui::IndexPath::forItem(item, 0));
        return photo != nullptr;
      }));
      ASSERT_TRUE(app.tap(*photo));
      const auto asset = PhotoLibraryHelper::sharedPhotoLibraryHelper().getAssetAtIndex(item);
      ASSERT_NE(asset, nullptr);
      pickedWidths.push_back(std::stod(asset->file().stem().string().substr(1)));
    }
    ASSERT_TRUE(app.tap(*picker->btOK()));
    ASSERT_TRUE(app.waitUntil([&] { return reads.load() > 0; }));
    std::lock_guard lock(mutex);
    ASSERT_TRUE(copied);
  }

  // What a kill at the first read leaves: the database as it was then, nothing after.
  store::close();
  test::restoreDatabase(snapshot_, database);
  device::PhotoLibrary::setShared(std::make_shared<device::FolderPhotoLibrary>(photos_.root()));

  LaunchedApp::Options again;
  again.stateFolder = state_;
  LaunchedApp app(again);
  ASSERT_TRUE(app.launched());
  KKChatController* chat = openChat(app);
  ASSERT_NE(chat, nullptr);
  ASSERT_EQ(pictureRows(*chat).size(), 3u) << "the pictures picked before the stop are gone";

  // Each is written from its photo, uploaded and sent to 夜雨.
  std::multiset<double> received;
  for (int i = 0; i < 3; ++i) {
    const auto got = app.other().receive([](const ChatMsg& message) {
      return message.body == "[图片]" && message.payload.has_value();
    });
    ASSERT_TRUE(got.has_value()) << "only " << i << " of the pictures reached 夜雨";
    const auto payload = base::parseJson(*got->payload, false);
    ASSERT_TRUE(payload && payload->is_object());
    EXPECT_FALSE(GameCommon::fieldText(*payload, "msg").empty()) << "sent without its picture's key";
    received.insert(GameCommon::fieldNumber(*payload, "width"));
  }
  EXPECT_EQ(received, std::multiset<double>(pickedWidths.begin(), pickedWidths.end()));

  // The chat shows them in the order they were picked, none failed; so it does when opened again.
  app.settle();
  std::vector<double> shown;
  for (const auto& row : pictureRows(*chat)) {
    shown.push_back(payloadWidth(GameCommon::fieldText(*row, "payload")));
    EXPECT_NE(GameCommon::fieldText(*row, "status"), "8");
  }
  EXPECT_EQ(shown, pickedWidths);
  ASSERT_TRUE(app.pressEscape());
  chat = openChat(app);
  ASSERT_NE(chat, nullptr);
  shown.clear();
  for (const auto& row : pictureRows(*chat)) shown.push_back(payloadWidth(GameCommon::fieldText(*row, "payload")));
  EXPECT_EQ(shown, pickedWidths) << "reopened, the chat shows the pictures in another order";
}

}  // namespace

}  // namespace pictures_picked_before_a_kill_test
