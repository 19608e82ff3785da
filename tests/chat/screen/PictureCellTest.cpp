// The picture bubble: the upload of an own picture, the disk store before the network, the
// cellular choice and the first tap that loads a skipped picture, and the tags the screen reads.

#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "ChatScreenFixture.h"
#include "app/TempData.h"
#include "base/Folders.h"
#include "chat/bubbles/KKChatCellDelegate.h"
#include "chat/screen/KKImgCell.h"
#include "io/Reachability.h"
#include "app/MImageCache.h"
#include "media/MImageDownloader.h"
#include "media/UIImageViewNetImage.h"
#include "net/ImageService.h"
#include "net/UpLoadFileService.h"
#include "support/FakeUploadHost.h"
#include "support/LoopbackHttpServer.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/ProgressView.h"
#include "ui/TapGestureRecognizer.h"

namespace picture_cell_test {

namespace {

using base::Json;

// Drives a picture cell against a local upload host and a local picture server, and checks when it
// uploads, when it asks for a picture and when a tap opens one. The fixture points the app's
// shared settings at these two, and configure() hands a row to the cell. The server notes each
// requested path for pictureRequests(), and BrowserLog notes the rows the cell asks to open. Work
// runs on queued loops, so the tests wait or drain them before they count.
class BrowserLog : public KKChatCellDelegate {
 public:
  void lookBigImage(KKChatCell& cell) override { opened.push_back(cell.rowNumber()); }
  std::vector<int64_t> opened;
};

class PictureCellTest : public ChatScreenTest {
 protected:
  void SetUp() override {
    ChatScreenTest::SetUp();
    setenv("ZORVI_UPLOAD_HOST", host_.url().c_str(), 1);
    // TempData is shared by the whole process, so the old base address is kept for TearDown to put
    // back.
    previousBase_ = TempData::sharedInstance().qiniuUrl;
    TempData::sharedInstance().qiniuUrl = storage_.baseUrl() + "/";
    base::UserDefaults::standard().setObject(UpLoadFileService::kTokenKey, Json("PICTURE-TOKEN"));
    base::UserDefaults::standard().setObject(UpLoadFileService::kExpiryKey, Json("99999999999999"));
    // A picture left in memory by another test would hide whether the cell read the disk or the
    // network.
    MImageCache::sharedImageCache().clearMemory();
  }
  void TearDown() override {
    // Queued work has to finish first, while the test's address and token are still in place.
    base::drainAllLoops();
    TempData::sharedInstance().qiniuUrl = previousBase_;
    UIImageViewNetImage::setReachability(nullptr);
    base::UserDefaults::standard().removeObjectForKey(UpLoadFileService::kTokenKey);
    base::UserDefaults::standard().removeObjectForKey(UpLoadFileService::kExpiryKey);
    base::UserDefaults::standard().removeObjectForKey("autoDownloadImage");
    MImageCache::sharedImageCache().clearMemory();
    std::error_code ignored;
    // Pictures stored on disk would spare a later test its request. The error code keeps a missing
    // folder from throwing.
    std::filesystem::remove_all(base::Folders::caches() / "images", ignored);
    ChatScreenTest::TearDown();
  }

  static base::JsonRef pictureRow(const std::string& sender, const std::string& status,
                                  const Json& payload) {
    // The payload goes in as JSON text inside the row, not as a nested object. The row is returned
    // by reference, so a test can change its status and configure the cell again.
    return base::makeJsonRef(Json{{"messageuuid", "p1"},
                                  {"sender", sender},
                                  {"status", status},
                                  {"msgWidth", 100},
                                  {"msgHight", 100},
                                  {"payload", base::toJsonText(payload)}});
  }
  void configure(KKImgCell& cell, const base::JsonRef& message, bool mine, int64_t row) {
    cell.setMyChatCellDelegate(&log_);
    cell.setMessageDictionary(message);
    cell.setMyself(mine);
    cell.setTeamChat(false);
    cell.setChatType("group");
    cell.setRowNumber(row);
    cell.setChatId(kGroup);
    // Comes last, when the cell already has its row, side and chat.
    cell.setInfoDict(message);
  }
  std::vector<std::string> pictureRequests() {
    // The server's handler writes paths_ under the same mutex.
    std::lock_guard lock(mutex_);
    std::vector<std::string> pictures;
    for (const auto& path : paths_) {
      if (path.find("@2x.png") == std::string::npos) pictures.push_back(path);  // not bubble skins
    }
    return pictures;
  }

  BrowserLog log_;
  test::FakeUploadHost host_;
  std::mutex mutex_;
  std::vector<std::string> paths_;
  // Declared after mutex_ and paths_, which its handler uses: members are destroyed in reverse
  // order, so the server goes before them. Any path gets the same 4 by 4 red PNG.
  test::LoopbackHttpServer storage_{[this](const test::HttpRequestRecord& request) {
    std::lock_guard lock(mutex_);
    paths_.push_back(request.path);
    return test::HttpAnswer{
        200, "image/png", ui::Image::solidColor(ui::Color::redColor(), {4, 4})->pngData()};
  }};
  std::string previousBase_;
};

TEST_F(PictureCellTest, AnOwnWaitingPictureStartsExactlyOneUpload) {
  const auto folder = base::Folders::temporary();
  base::Folders::ensure(folder);
  const auto file = folder / "shot.jpg";
  ASSERT_TRUE(base::writeFileAtomically(file, ui::Image::solidColor(ui::Color::blueColor(), {8, 8})->pngData()));
  auto cell = std::make_shared<KKImgCell>(ui::TableViewCellStyle::Value1, "imgMsgCell");
  auto message = pictureRow("you", "10", {{"msg", ""}, {"title", file.string()}});
  configure(*cell, message, true, 4);
  EXPECT_FALSE(cell->progressView()->isHidden());
  EXPECT_EQ(cell->progressView()->progress(), 0);
  // The upload must have reached the host before the status moves on, or the later steps would not
  // show that it started from status "10".
  ASSERT_TRUE(host_.waitForUploads(1));
  (*message)["status"] = "9";  // the screen marks it uploading
  // Configuring the cell again with status "9" keeps the progress bar but must not send the file a
  // second time.
  configure(*cell, message, true, 4);
  EXPECT_FALSE(cell->progressView()->isHidden());
  (*message)["status"] = "3";
  configure(*cell, message, true, 4);
  EXPECT_TRUE(cell->progressView()->isHidden());
  base::drainAllLoops();
  // Counted after the loops are drained, so that a second upload still queued would show up.
  EXPECT_EQ(host_.uploads().size(), 1u);
  // The picture view carries the row, the hidden bubble the row + 1.
  EXPECT_EQ(cell->msgImageView()->tag(), 4);
  EXPECT_EQ(cell->bgImageView()->tag(), 5);
  EXPECT_TRUE(cell->bgImageView()->isHidden());
}

TEST_F(PictureCellTest, AFullPictureOnDiskIsFittedWithoutARequest) {
  const std::string id = "chat/full1.jpg";
  // The file goes where the downloader looks for this picture's URL, so the cell finds it on disk.
  // Its folder must exist before the write.
  const auto file = MImageDownloader::cacheFileForURL(ImageService::getImgUrl(Json(id)));
  base::Folders::ensure(file.parent_path());
  ASSERT_TRUE(base::writeFileAtomically(
      file, ui::Image::solidColor(ui::Color::greenColor(), {640, 480})->pngData()));
  auto cell = std::make_shared<KKImgCell>(ui::TableViewCellStyle::Value1, "imgMsgCell");
  configure(*cell, pictureRow(kPeer, "1", {{"msg", id}}), false, 0);
  ASSERT_NE(cell->msgImageView()->image(), nullptr);
  // The 640 by 480 picture ends up as a square of 160, while the view that shows it stays 100 by
  // 100.
  EXPECT_EQ(cell->msgImageView()->image()->size(), (ui::Size{160, 160}));
  EXPECT_EQ(cell->msgImageView()->frame(), ui::Rect::make(62, 45, 100, 100));
  base::drainAllLoops();
  EXPECT_TRUE(pictureRequests().empty());
}

TEST_F(PictureCellTest, OverCellularTheFirstTapLoadsTheSkippedPicture) {
  auto cellular = std::make_shared<io::Reachability>();
  cellular->setStatusForTesting(io::NetworkStatus::ReachableViaWWAN);
  UIImageViewNetImage::setReachability(cellular);
  // The skip needs both conditions: a cellular connection and automatic download switched off.
  base::UserDefaults::standard().setObject("autoDownloadImage", Json(false));
  auto cell = std::make_shared<KKImgCell>(ui::TableViewCellStyle::Value1, "imgMsgCell");
  configure(*cell, pictureRow(kPeer, "1", {{"msg", "chat/missing.jpg"}}), false, 2);
  EXPECT_EQ(cell->msgImageView()->image(), ui::Image::named("download_placeholder.png"));
  EXPECT_FALSE(cell->msgImageView()->image()->isEmpty());
  base::drainAllLoops();
  EXPECT_TRUE(pictureRequests().empty());

  ui::TapGestureRecognizer tap;
  // The first tap only starts the load, so the log stays empty. Once the load is over, the second
  // tap reports row 2, the number given to configure().
  cell->lookBigImg(tap);
  EXPECT_TRUE(log_.opened.empty());
  ASSERT_TRUE(test::pumpMainUntil([&] { return !UIImageViewNetImage::isLoading(*cell->msgImageView()); }));
  EXPECT_EQ(pictureRequests().size(), 1u);
  EXPECT_NE(cell->msgImageView()->image(), ui::Image::named("download_placeholder.png"));
  cell->lookBigImg(tap);
  EXPECT_EQ(log_.opened, std::vector<int64_t>{2});

  // On Wi-Fi the same picture loads at once.
  cellular->setStatusForTesting(io::NetworkStatus::ReachableViaWiFi);
  // Another picture id is used because the first one has been loaded by now. Automatic download is
  // still off, so the connection alone makes the difference; "0" means not skipped.
  configure(*cell, pictureRow(kPeer, "1", {{"msg", "chat/other.jpg"}}), false, 2);
  EXPECT_EQ(UIImageViewNetImage::imageDownloadSkipped(*cell->msgImageView()), "0");
}

}  // namespace

}  // namespace picture_cell_test
