// A picture and a voice message from A reach B through the stand-ins and the program's own
// client stack: A's chat screen uploads them to the stand-in cloud storage (with an upload token
// of request "222") and sends them through the stand-in chat server; then the same program
// signs in as B, gets them handed over, and B's chat screen shows the picture from the cloud
// at the thumbnail size, opens the full picture, and plays the voice (its Speex file decodes).

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "app/screen/ActivityManager.h"
#include "app/TempData.h"
#include "base/Clock.h"
#include "base/Folders.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "base/UserDefaults.h"
#include "boards/MMogirlViewController.h"
#include "chat/screen/KKChatController.h"
#include "chat/screen/KKChatMenuButton.h"
#include "chat/screen/KKImgCell.h"
#include "chat/screen/PlayVoiceCell.h"
#include "chat/transport/ChatStream.h"
#include "chat/transport/MessageAckService.h"
#include "chat/transport/XMPPHelper.h"
#include "device/ImagePicker.h"
#include "device/PhotoLibrary.h"
#include "device/Proximity.h"
#include "media/AudioDevice.h"
#include "media/AudioSession.h"
#include "media/FileAudioDevice.h"
#include "media/MImageDownloader.h"
#include "media/PhotoLibraryHelper.h"
#include "messages/voice/PlayerManager.h"
#include "messages/voice/RecorderManager.h"
#include "net/ImageService.h"
#include "net/UpLoadFileService.h"
#include "sdk/CloudUploader.h"
#include "servers/ProgramOnStandIns.h"
#include "servers/StandInFixture.h"
#include "serving/AccountBook.h"
#include "serving/CloudStorage.h"
#include "serving/MessageKeeper.h"
#include "serving/StandInChatServer.h"
#include "store/DataStoreManager.h"
#include "store/StoreSupport.h"
#include "support/TestEnvironment.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/CollectionView.h"
#include "ui/GraphicsContext.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/UiTestDriver.h"
#include "ui/Window.h"
#include "media/BrowserPicture.h"
#include "media/PictureBrowser.h"
#include "media/PhotoPickerController.h"

namespace pictures_and_voice_through_the_stand_ins_test {

namespace {

namespace fs = std::filesystem;
using base::Json;

constexpr const char* kUserA = "10001";
constexpr const char* kUserB = "10002";

// 8000 Hz mono 16-bit samples of a 440 Hz tone.
std::string throughStandInsTone(double seconds) {
  const size_t count = static_cast<size_t>(seconds * 8000);
  std::string bytes;
  for (size_t i = 0; i < count; ++i) {
    const auto sample =
        static_cast<int16_t>(12000 * std::sin(2 * M_PI * 440 * static_cast<double>(i) / 8000));
    bytes.push_back(static_cast<char>(sample & 0xff));
    bytes.push_back(static_cast<char>((sample >> 8) & 0xff));
  }
  return bytes;
}

class PicturesAndVoiceThroughTheStandInsTest : public test::StandInTest {
 protected:
  void SetUp() override {
    StandInTest::SetUp();
    setenv("ZORVI_APP_SERVER", servers_->app().baseUrl().c_str(), 1);
    setenv(sdk::CloudUploader::kUploadHostVariable, servers_->cloud().uploadHost().c_str(), 1);
    previousBase_ = TempData::sharedInstance().qiniuUrl;
    // Where the first-open answer says the files are.
    TempData::sharedInstance().setQiniuBaseUrl(
        GameCommon::fieldText(call("389", {{"token", ""}}).entity, "qiniuUrl"));
    device_ = std::make_shared<media::FileAudioDevice>();
    device_->setCaptureSamples(throughStandInsTone(30));
    media::AudioDevice::install(device_);
  }
  void TearDown() override {
    if (auto* alert = ui::AlertView::visibleAlert()) alert->dismissWithClickedButtonIndex(0, false);
    RecorderManager::sharedManager().cancelRecording();
    PlayerManager::sharedManager().stopPlaying();
    signOut();
    RecorderManager::sharedManager().resetForTesting();
    PlayerManager::sharedManager().resetForTesting();
    media::AudioSession::sharedInstance().resetForTesting();
    device::Proximity::shared().resetForTesting();
    media::AudioDevice::install(nullptr);
    device::ImagePicker::resetForTesting();
    PhotoLibraryHelper::sharedPhotoLibraryHelper().clearData();
    unsetenv(sdk::CloudUploader::kUploadHostVariable);
    TempData::sharedInstance().qiniuUrl = previousBase_;
    auto& defaults = base::UserDefaults::standard();
    for (const char* key : {UpLoadFileService::kTokenKey, UpLoadFileService::kExpiryKey})
      defaults.removeObjectForKey(key);
    std::error_code ignored;
    for (const char* folder : {"tempImage", "voice"})
      fs::remove_all(base::Folders::documents() / folder, ignored);
    fs::remove_all(base::Folders::temporary() / "album", ignored);
    fs::remove_all(MImageDownloader::cacheFileForURL("x").parent_path(), ignored);
    StandInTest::TearDown();
  }

  bool waitFor(const std::function<bool()>& condition) {
    return test::pumpMainUntil([&] {
      base::drainAllLoops();
      driver_.finishTransitions();
      return condition();
    });
  }

  // The program signed in as the user, its store open and its chat connection signed in to the
  // stand-in chat server.
  void signInAs(const std::string& userId) {
    program_ = std::make_unique<test::ProgramOnStandIns>(*servers_);
    ASSERT_TRUE(program_->signInAs(userId)) << userId << " never signed in to the chat";
    driver_.finishTransitions();
  }
  void signOut() {
    window_.reset();
    navigation_.reset();
    base::drainAllLoops();
    program_.reset();
  }

  // The chat with the user, shown on a stack above a tab page.
  std::shared_ptr<KKChatController> openChatWith(const std::string& userId) {
    window_ = std::make_shared<ui::Window>();
    auto root = std::make_shared<MMogirlViewController>();
    navigation_ = std::make_shared<ui::NavigationController>(root);
    window_->setRootViewController(navigation_);
    window_->makeKeyAndVisible();
    window_->layoutIfNeeded();
    driver_.finishTransitions();
    auto screen = std::make_shared<KKChatController>();
    screen->type = "normal";
    screen->chatWithUser = userId;
    navigation_->pushViewController(screen, false);
    driver_.finishTransitions();
    base::drainAllLoops();
    window_->layoutIfNeeded();
    return screen;
  }

  // A JPEG of width × height pixels in two colours.
  static fs::path pictureFile(double width, double height) {
    auto context = ui::GraphicsContext::makeImageContext({width, height}, 1);
    context->setFillColor(ui::Color::rgb(0.2, 0.4, 0.9));
    context->fillRect(ui::Rect::make(0, 0, width, height));
    context->setFillColor(ui::Color::rgb(0.9, 0.8, 0.1));
    context->fillRect(ui::Rect::make(width / 4, height / 4, width / 2, height / 2));
    const auto folder = base::Folders::temporary() / "album";
    base::Folders::ensure(folder);
    const auto path = folder / "holiday.jpg";
    EXPECT_TRUE(base::writeFileAtomically(path, context->makeImage()->jpegData(0.9)));
    return path;
  }

  static std::string rowField(const KKChatController& screen, size_t row, const char* key) {
    return GameCommon::fieldText(*screen.messages.at(row), key);
  }
  static Json payloadOf(const KKChatController& screen, size_t row) {
    return base::parseJson(rowField(screen, row, "payload"), false).value_or(Json());
  }
  // The row whose payload is of the type ("img", "audio"); -1 when none.
  static int64_t rowOfType(const KKChatController& screen, const std::string& type) {
    for (size_t row = 0; row < screen.messages.size(); ++row)
      if (GameCommon::fieldText(payloadOf(screen, row), "type") == type)
        return static_cast<int64_t>(row);
    return -1;
  }

  std::shared_ptr<media::FileAudioDevice> device_;
  std::string previousBase_;
  std::unique_ptr<test::ProgramOnStandIns> program_;
  std::shared_ptr<ui::Window> window_;
  std::shared_ptr<ui::NavigationController> navigation_;
  ui::UiTestDriver driver_;
};

TEST_F(PicturesAndVoiceThroughTheStandInsTest, APictureAndAVoiceFromAReachBAndOpenAndPlayThere) {
  // ---- A sends ----
  signInAs(kUserA);
  auto screen = openChatWith(kUserB);
  // The tab page beneath picks his first character and asks for its game's current activity,
  // whose pop-up lays itself over the key window when the answer comes: it has come before the
  // album's picker is presented over it, so that it covers none of the picker.
  ASSERT_TRUE(waitFor([] { return !GameCommon::getDefaultsInfo(ActivityManager::kActivityInfoKey).empty(); }))
      << "no activity was asked for";
  // The device's album holds the picture; the album's picker shows it.
  const fs::path picture = pictureFile(600, 400);
  device::PhotoLibrary::setShared(std::make_shared<device::FolderPhotoLibrary>(picture.parent_path()));
  device::ImagePicker::setSeveralSource(device::ImagePickerSourceType::PhotoLibrary,
                                        [](size_t, device::ImagePicker::SeveralAnswer) {
                                          ADD_FAILURE() << "the photo picker asked the file chooser";
                                        });
  bool tapped = false;
  for (const auto& view : screen->kkChatAddView()->subviews()) {
    auto entry = std::dynamic_pointer_cast<KKChatMenuButton>(view);
    if (entry && entry->textLable->text() == "相册") {
      entry->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
      tapped = true;
    }
  }
  ASSERT_TRUE(tapped);
  driver_.finishTransitions();
  auto* picker = dynamic_cast<PhotoPickerController*>(screen->presentedViewController());
  ASSERT_TRUE(picker);
  ASSERT_TRUE(waitFor([&] { return picker->cvPhotoList()->numberOfItems(0) == 1; }));
  picker->view()->layoutIfNeeded();
  auto photo = picker->cvPhotoList()->cellForItem(ui::IndexPath::forItem(0, 0));
  ASSERT_TRUE(photo);
  driver_.tap(*photo);
  ASSERT_TRUE(waitFor([&] { return picker->dSelected().size() == 1; })) << "the tap did not choose the photo";
  picker->btOK()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  ASSERT_TRUE(waitFor([&] { return screen->messages.size() == 1; })) << "the chosen photo made no row";
  // Held to talk for two seconds on the virtual clock.
  screen->beginRecordWithView(*screen->custview);
  test::clock().advance(2.0);
  screen->RecordSuccessWithView(*screen->custview);
  ASSERT_TRUE(waitFor([&] { return screen->messages.size() == 2; }));
  // Both uploaded and accepted: the rows turn "3" on the server's receipts.
  ASSERT_TRUE(waitFor([&] {
    return rowField(*screen, 0, "status") == "3" && rowField(*screen, 1, "status") == "3";
  })) << rowField(*screen, 0, "status") << " " << rowField(*screen, 1, "status");
  const auto kept = servers_->keeper().kept(kUserB);
  ASSERT_EQ(kept.size(), 2u);
  Json sentPicture;
  Json sentVoice;
  for (const auto& message : kept) {
    const Json payload =
        base::parseJson(message.text(serving::msg::kPayload), false).value_or(Json());
    (GameCommon::fieldText(payload, "type") == "img" ? sentPicture : sentVoice) = payload;
  }
  const std::string pictureKey = GameCommon::fieldText(sentPicture, "msg");
  const std::string voiceKey = GameCommon::fieldText(sentVoice, "messageid");
  EXPECT_TRUE(servers_->cloud().file(pictureKey)) << sentPicture;
  EXPECT_EQ(voiceKey.rfind("audio/", 0), 0u) << sentVoice;
  EXPECT_TRUE(servers_->cloud().file(voiceKey)) << sentVoice;
  signOut();

  // ---- B receives ----
  signInAs(kUserB);
  ASSERT_TRUE(waitFor([&] { return servers_->keeper().kept(kUserB).empty(); }))
      << "B's program never acknowledged what was handed over";
  screen = openChatWith(kUserA);
  ASSERT_TRUE(waitFor([&] { return screen->messages.size() == 2; }));
  const int64_t pictureRow = rowOfType(*screen, "img");
  const int64_t voiceRow = rowOfType(*screen, "audio");
  ASSERT_GE(pictureRow, 0);
  ASSERT_GE(voiceRow, 0);
  EXPECT_EQ(GameCommon::fieldText(payloadOf(*screen, pictureRow), "msg"), pictureKey);

  // The picture's cell loads it from the cloud at the thumbnail size.
  std::shared_ptr<KKImgCell> cell;
  ASSERT_TRUE(waitFor([&] {
    cell = std::dynamic_pointer_cast<KKImgCell>(
        screen->tView->cellForRow(ui::IndexPath::forRow(pictureRow, 0)));
    const auto image = cell ? cell->msgImageView()->image() : nullptr;
    return image && image != ui::Image::named("chat_placeholder.png") && !image->isEmpty();
  }));
  const auto thumbnail = cell->msgImageView()->image();
  EXPECT_EQ(thumbnail->pixelWidth(), 160);
  EXPECT_EQ(thumbnail->size().height * thumbnail->scale(), 160);
  // A tap opens the picture browser on the full picture, which the cloud serves whole.
  ui::TapGestureRecognizer tap;
  cell->lookBigImg(tap);
  std::shared_ptr<PictureBrowser> browser;
  for (const auto& view : window_->subviews())
    if (auto found = std::dynamic_pointer_cast<PictureBrowser>(view)) browser = found;
  ASSERT_TRUE(browser);
  ASSERT_EQ(browser->pictures().size(), 1u);
  bool loaded = false;
  std::shared_ptr<ui::Image> full;
  MImageDownloader::sharedDownloader().loadImage(
      browser->pictures()[0]->url,
      [&](const std::shared_ptr<ui::Image>& image) {
        loaded = true;
        full = image;
      });
  ASSERT_TRUE(waitFor([&] { return loaded; }));
  ASSERT_TRUE(full);
  EXPECT_EQ(full->pixelWidth(), 600);
  EXPECT_EQ(full->size().height * full->scale(), 400);
  browser->disappear();

  // The voice plays: fetched from the cloud, decoded, and its samples reach the sound device.
  auto voiceCell = std::dynamic_pointer_cast<PlayVoiceCell>(
      screen->tView->cellForRow(ui::IndexPath::forRow(voiceRow, 0)));
  ASSERT_TRUE(voiceCell);
  voiceCell->bgImageView()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  ASSERT_TRUE(waitFor([&] { return rowField(*screen, voiceRow, "playState") == "1"; }));
  EXPECT_EQ(rowField(*screen, voiceRow, "audioType"), "2");
  EXPECT_EQ(device_->outputsStarted(), 1);
  test::clock().advance(1.0);
  base::drainAllLoops();
  // A second of a 440 Hz tone at 8000 Hz, 16-bit: the decoded sound is there, not silence.
  const std::string played = device_->playedBytes();
  EXPECT_GE(played.size(), 8000u);
  int loud = 0;
  for (size_t i = 0; i + 1 < played.size(); i += 2) {
    const auto sample = static_cast<int16_t>(static_cast<uint8_t>(played[i]) |
                                             (static_cast<uint8_t>(played[i + 1]) << 8));
    loud += std::abs(sample) > 3000;
  }
  EXPECT_GT(loud, 1000);
}

}  // namespace

}  // namespace pictures_and_voice_through_the_stand_ins_test
