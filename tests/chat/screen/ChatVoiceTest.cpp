// Voice on the chat screen, over the file-backed sound device on the virtual clock, the fake
// cloud storage and upload host and the real store: what a recording of a given length becomes,
// the upload reports, and playing voice bubbles (download, played mark, animation, stopping).

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <regex>
#include <string>
#include <vector>

#include "ChatScreenFixture.h"
#include "app/TempData.h"
#include "base/Folders.h"
#include "chat/screen/CustomInputView.h"
#include "chat/screen/KKImgCell.h"
#include "chat/screen/PlayVoiceCell.h"
#include "chat/screen/ShowRecordView.h"
#include "device/Proximity.h"
#include "media/AudioDevice.h"
#include "media/AudioSession.h"
#include "media/FileAudioDevice.h"
#include "messages/voice/AudioManager.h"
#include "messages/voice/PlayerManager.h"
#include "messages/voice/RecorderManager.h"
#include "messages/voice/RecordingDelegate.h"
#include "net/UpLoadFileService.h"
#include "support/FakeUploadHost.h"
#include "support/LoopbackHttpServer.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/ProgressHUD.h"
#include "ui/ProgressView.h"
#include "widgets/ToastLabel.h"

namespace chat_voice_test {

namespace {

using base::Json;

// 8000 Hz mono 16-bit samples of a 440 Hz tone.
std::string toneSeconds(double seconds) {
  // The fraction is cut off, so 2.0 seconds give 16000 samples and 32000 bytes, two bytes per
  // sample.
  const size_t count = static_cast<size_t>(seconds * 8000);
  std::string bytes;
  bytes.reserve(count * 2);
  for (size_t i = 0; i < count; ++i) {
    // The peak of 12000 stays well inside the 16-bit range of 32767, so the cast cannot overflow.
    // One period of the tone is 8000 / 440, about 18 samples.
    const auto sample = static_cast<int16_t>(12000 * std::sin(2 * M_PI * 440 * static_cast<double>(i) / 8000));
    // Low byte first, then high byte: 12000 is 0x2EE0 and goes out as E0 2E. Masking with 0xff
    // keeps the sign bits of negative samples out of the byte.
    bytes.push_back(static_cast<char>(sample & 0xff));
    bytes.push_back(static_cast<char>((sample >> 8) & 0xff));
  }
  return bytes;
}

// Keeps the file a plain recording reports (on the encoding thread).
class FileCatcher : public RecordingDelegate {
 public:
  // The length argument is ignored, as callers want the file alone. The lock is needed because the
  // name is written on the encoding thread and read by the test through file().
  void recordingFinishedWithFileName(const std::string& fileName, double) override {
    std::lock_guard lock(mutex_);
    file_ = fileName;
  }
  void recordingTimeout() override {}
  void recordingStopped() override {}
  void recordingFailed(const std::string&) override {}
  // Returns a copy taken under the lock, and an empty string as long as no finished recording was
  // reported.
  std::string file() {
    std::lock_guard lock(mutex_);
    return file_;
  }

 private:
  std::mutex mutex_;
  std::string file_;
};

// Puts the real recorder, player and screen between a file-backed sound device and two local
// servers: uploadHost_ takes the uploads, storage_ answers the downloads. The managers are shared
// singletons, so what SetUp installs in them or around them has to be undone in TearDown, or it
// would leak into the next test.
class ChatVoiceTest : public ChatScreenTest {
 protected:
  void SetUp() override {
    ChatScreenTest::SetUp();
    device_ = std::make_shared<media::FileAudioDevice>();
    // Ninety seconds of tone, more than the longest hold in these tests (60 seconds), so the
    // time-out is reached with sound still left to capture.
    device_->setCaptureSamples(toneSeconds(90));
    media::AudioDevice::install(device_);
    setenv("ZORVI_UPLOAD_HOST", uploadHost_.url().c_str(), 1);
    // Saved before the next line overwrites it, so TearDown can put the shared value back.
    previousBase_ = TempData::sharedInstance().qiniuUrl;
    // The trailing slash joins the base to keys that have no leading one: "audio/day/abc.spx"
    // reaches the storage as "/audio/day/abc.spx".
    TempData::sharedInstance().qiniuUrl = storage_.baseUrl() + "/";
    base::UserDefaults::standard().setObject(UpLoadFileService::kTokenKey, Json("VOICE-TOKEN"));
    base::UserDefaults::standard().setObject(UpLoadFileService::kExpiryKey, Json("99999999999999"));
  }
  // The order matters. Recording and playback are stopped and their pending callbacks drained
  // while the screen still exists, then the window and navigation are released, and the second
  // drain runs what that release posted. Only then are the managers reset and the sound device
  // taken away, so no callback meets a half-removed setup.
  void TearDown() override {
    if (auto* alert = ui::AlertView::visibleAlert()) alert->dismissWithClickedButtonIndex(0, false);
    RecorderManager::sharedManager().cancelRecording();
    PlayerManager::sharedManager().stopPlaying();
    base::drainAllLoops();
    window_.reset();
    navigation_.reset();
    base::drainAllLoops();
    RecorderManager::sharedManager().resetForTesting();
    PlayerManager::sharedManager().resetForTesting();
    media::AudioSession::sharedInstance().resetForTesting();
    device::Proximity::shared().resetForTesting();
    media::AudioDevice::install(nullptr);
    TempData::sharedInstance().qiniuUrl = previousBase_;
    base::UserDefaults::standard().removeObjectForKey(UpLoadFileService::kTokenKey);
    base::UserDefaults::standard().removeObjectForKey(UpLoadFileService::kExpiryKey);
    std::error_code ignored;
    // The error_code overload keeps a failed delete from throwing out of TearDown. The folder goes
    // so that one test's voice files are not found by the next, which would spoil file counts and
    // make a download unnecessary.
    std::filesystem::remove_all(base::Folders::documents() / "voice", ignored);
    ChatScreenTest::TearDown();
  }

  // Messages that should be in the list are stored before this is called; a test that stores one
  // later builds a second screen for it.
  std::shared_ptr<KKChatController> open() {
    auto screen = makeScreen("normal", kPeer);
    show(screen);
    return screen;
  }

  // Holds the talk button for the given time on the virtual clock, then lets go.
  void holdToTalk(KKChatController& screen, double seconds) {
    // The length of the recording is purely the clock's advance between press and release, so 0.99
    // and 1.0 seconds can be told apart exactly and no real time is spent.
    screen.beginRecordWithView(*screen.custview);
    test::clock().advance(seconds);
    screen.RecordSuccessWithView(*screen.custview);
    settle();
  }

  // The bytes of a real voice file of the given length.
  std::string voiceFileBytes(double seconds) {
    // Runs the real recorder with the catcher as its delegate instead of a screen, so the result
    // is a file the player can decode and no message is sent. This replaces whatever delegate the
    // recorder had.
    auto catcher = std::make_shared<FileCatcher>();
    auto& recorder = RecorderManager::sharedManager();
    recorder.setDelegate(catcher);
    recorder.startRecording();
    test::clock().advance(seconds);
    recorder.stopRecording();
    // The file name is reported from the encoding thread, so it is read only after the loops have
    // been drained.
    base::drainAllLoops();
    const auto bytes = base::readFile(catcher->file());
    std::error_code ignored;
    // Removed once its bytes are in memory, so the voice folder does not hold an extra recording
    // beside the files the tests download.
    std::filesystem::remove(catcher->file(), ignored);
    // An EXPECT, because the ASSERT macros return without a value and cannot be used in a function
    // that returns a string. On failure the test goes on with empty bytes.
    EXPECT_TRUE(bytes && !bytes->empty());
    return bytes.value_or("");
  }

  // A received voice message of the peer under a storage key.
  static void putReceivedVoice(const std::string& id, const std::string& key, int seconds) {
    // The audioType "1" stands for a voice not yet played; playing it turns the field to "2". The
    // seconds argument only moves the message's times and so its row: 1 and 2 give rows 0 and 1.
    // The length in the payload stays "2" whatever is served, and the payload itself is JSON text
    // inside a field, not a nested object.
    put("DSCommonMsgs", {{"messageuuid", id},
                         {"sender", kPeer},
                         {"receiver", kUser},
                         {"msgContent", "[语音]"},
                         {"msgType", "normalchat"},
                         {"payload", base::toJsonText(Json{{"type", "audio"},
                                                            {"messageid", key},
                                                            {"timeSize", "2"},
                                                            {"sender", "1"}})},
                         {"status", "1"},
                         {"audioType", "1"},
                         {"senTime", kBaseMs + seconds * 1000.0},
                         {"receiveTime", std::to_string(static_cast<int64_t>(kBaseMs) + seconds * 1000)}});
  }

  // Waits for the background fetch of a voice key to land.
  void waitForVoiceFile(const std::string& localName) {
    // The local name is the storage key with its slashes turned into dashes: "audio/day/abc.spx"
    // is kept as "audio-day-abc.spx".
    const auto path = base::Folders::documents() / "voice" / localName;
    // A failed ASSERT leaves only this helper, not the calling test, so the name is printed to
    // show which wait ran out.
    ASSERT_TRUE(waitUntil([&] { return std::filesystem::exists(path); })) << localName;
    settle();
  }

  // A row that does not exist throws from at() instead of giving an empty text, so a wrong row
  // number cannot pass as an empty field.
  std::string rowField(const KKChatController& screen, size_t row, const char* key) {
    return GameCommon::fieldText(*screen.messages.at(row), key);
  }
  // Taps the bubble of a row as the user does.
  void tapBubble(KKChatController& screen, int64_t row) {
    // The cast gives null when the row has no cell or a cell of another kind, and the check then
    // stops the tap before it is dereferenced.
    auto cell = std::dynamic_pointer_cast<PlayVoiceCell>(screen.tView->cellForRow(ui::IndexPath::forRow(row, 0)));
    ASSERT_TRUE(cell) << row;
    cell->bgImageView()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  }
  // Null when the row shows no voice cell; callers dereference the result directly, so they ask
  // only for rows known to be voices.
  std::shared_ptr<PlayVoiceCell> voiceCell(KKChatController& screen, int64_t row) {
    return std::dynamic_pointer_cast<PlayVoiceCell>(screen.tView->cellForRow(ui::IndexPath::forRow(row, 0)));
  }
  static std::string noticeText(KKChatController& screen) {
    // A notice view that exists but is no longer attached to a parent counts as no notice, so an
    // earlier notice's text is not reported again.
    if (!screen.showWindowView() || !screen.showWindowView()->superview()) return "";
    for (const auto& view : screen.showWindowView()->subviews()) {
      if (auto label = std::dynamic_pointer_cast<ui::Label>(view)) return label->text();
    }
    return "";
  }
  static std::shared_ptr<ui::Image> noticeImage(KKChatController& screen) {
    // Unlike noticeText, this does not ask whether the notice is still attached. The tests
    // therefore check the text first and the picture after it.
    if (!screen.showWindowView()) return nullptr;
    for (const auto& view : screen.showWindowView()->subviews()) {
      if (auto icon = std::dynamic_pointer_cast<ui::ImageView>(view)) return icon->image();
    }
    return nullptr;
  }
  static std::string toast(KKChatController& screen) {
    // As with the notice, a label that is kept but detached reads as an empty toast.
    return screen.showLabel() && screen.showLabel()->superview() ? screen.showLabel()->text() : "";
  }
  // A copy of the voice requests so far, in order of arrival. Requests outside /audio/ are left
  // out, so the counts in the tests are not moved by other downloads from the same storage.
  std::vector<std::string> storagePaths() {
    std::lock_guard lock(mutex_);
    std::vector<std::string> voices;
    for (const auto& path : paths_) {
      if (path.rfind("/audio/", 0) == 0) voices.push_back(path);
    }
    return voices;
  }
  void serveVoice(std::string bytes) {
    // The request handler reads the bytes under the same lock. One set of bytes answers the
    // requests for different keys, so this is called before the messages are shown and start
    // fetching.
    std::lock_guard lock(mutex_);
    voiceBytes_ = std::move(bytes);
  }

  std::shared_ptr<media::FileAudioDevice> device_;
  test::FakeUploadHost uploadHost_;
  // Guards paths_ and voiceBytes_, which both the storage's request handler and the test use.
  std::mutex mutex_;
  std::vector<std::string> paths_;
  std::string voiceBytes_;
  // Declared after the mutex, paths and bytes its handler uses. Members are destroyed in reverse
  // order, so the server goes first and its handler cannot touch destroyed members.
  test::LoopbackHttpServer storage_{[this](const test::HttpRequestRecord& request) {
    std::lock_guard lock(mutex_);
    paths_.push_back(request.path);
    // A key containing "missing" is answered with 404. The path is recorded before this check, so
    // failed fetches are counted too.
    if (request.path.find("missing") != std::string::npos) {
      return test::HttpAnswer{404, "text/html", "<html>no such key</html>"};
    }
    return test::HttpAnswer{200, "application/octet-stream", voiceBytes_};
  }};
  std::string previousBase_;
};

// ---- Recording ----

TEST_F(ChatVoiceTest, UnderOneSecondIsDroppedWithANoticeAndTheButtonRestsForASecond) {
  signIn();
  auto screen = open();
  // One hundredth under the limit; the next test holds for exactly 1.0 and is sent.
  holdToTalk(*screen, 0.99);
  EXPECT_TRUE(screen->messages.empty());
  EXPECT_EQ(noticeText(*screen), "录音时间太短");
  EXPECT_EQ(noticeImage(*screen), ui::Image::named("show_noattention"));
  // The recording's file is gone.
  std::error_code error;
  const auto folder = base::Folders::documents() / "voice";
  size_t files = 0;
  // The iterator throws on a folder that does not exist, and a missing folder is as good a result
  // here as an empty one.
  if (std::filesystem::exists(folder, error)) {
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++files;
  }
  EXPECT_EQ(files, 0u);
  EXPECT_FALSE(screen->custview->RecordImageView->isUserInteractionEnabled());
  // The two advances bracket the rest period: still disabled at 0.9 seconds, enabled again at 0.9
  // + 0.1 = 1.0.
  test::clock().advance(0.9);
  EXPECT_FALSE(screen->custview->RecordImageView->isUserInteractionEnabled());
  test::clock().advance(0.1);
  base::drainAllLoops();
  EXPECT_TRUE(screen->custview->RecordImageView->isUserInteractionEnabled());
  EXPECT_TRUE(screen->showRecordView->isHidden());
}

TEST_F(ChatVoiceTest, OneSecondIsSentKeyedByItsFileAndSixtySecondsTimeOutAndAreSent) {
  signIn();
  // With uploads failing, the message keeps pointing at its local recording, and the checks below
  // read that path from the payload's messageid.
  uploadHost_.failWith(500, "keep it waiting");
  auto screen = open();
  holdToTalk(*screen, 1.0);
  ASSERT_EQ(screen->messages.size(), 1u);
  const Json first = base::parseJson(rowField(*screen, 0, "payload"), false).value_or(Json());
  EXPECT_EQ(first["timeSize"], "1");
  const std::string path = GameCommon::fieldText(first, "messageid");
  // regex_match has to cover the whole string, so the name must be exactly 32 upper-case hex
  // digits followed by .spx, directly inside a voice folder.
  EXPECT_TRUE(std::regex_match(path, std::regex(".*/voice/([0-9A-F]{32})\\.spx")));
  // The message id is derived from the file's path, so the same recording leads to the same id.
  EXPECT_EQ(rowField(*screen, 0, "messageuuid"), KKChatController::getuuidWithNS(path));
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(noticeText(*screen), "");

  // Held past the limit: the recorder's time-out stops it, and it is sent all the same.
  screen->beginRecordWithView(*screen->custview);
  // There is no release here: reaching 60 seconds on the clock has to end the recording and send
  // it without RecordSuccessWithView.
  test::clock().advance(60);
  settle();
  EXPECT_EQ(noticeText(*screen), "录音超时,最长60秒");
  EXPECT_EQ(noticeImage(*screen), ui::Image::named("show_noattention"));
  EXPECT_FALSE(RecorderManager::sharedManager().isRecording());
  ASSERT_EQ(screen->messages.size(), 2u);
  const Json second = base::parseJson(rowField(*screen, 1, "payload"), false).value_or(Json());
  EXPECT_EQ(second["timeSize"], "60");
  EXPECT_TRUE(screen->showRecordView->isHidden());
}

TEST_F(ChatVoiceTest, WithoutASoundDeviceARecordingFailsWithANoticeAndSendsNothing) {
  signIn();
  device_->setCaptureAvailable(false);
  auto screen = open();
  screen->beginRecordWithView(*screen->custview);
  settle();
  // Said in an alert that outlasts the press, until it is dismissed.
  auto* alert = ui::AlertView::visibleAlert();
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->title(), "录音失败");
  EXPECT_EQ(alert->message(), "没有可用的录音设备，请检查声音服务和麦克风");
  EXPECT_FALSE(RecorderManager::sharedManager().isRecording());
  // Two seconds would be long enough to send, so the empty list below shows that the release after
  // a failed start is ignored, not that the press was too short.
  test::clock().advance(2);
  screen->RecordSuccessWithView(*screen->custview);
  settle();
  // Comparing the pointers shows that the first alert is still up and was not replaced by a second
  // one on release.
  EXPECT_EQ(ui::AlertView::visibleAlert(), alert);
  EXPECT_TRUE(screen->messages.empty());
  alert->dismissWithClickedButtonIndex(0, false);
  settle();
  EXPECT_EQ(ui::AlertView::visibleAlert(), nullptr);
  EXPECT_FALSE(std::filesystem::exists(RecorderManager::sharedManager().filename()));
}

TEST_F(ChatVoiceTest, LeavingTheApplicationCancelsARecordingAndStopsPlayback) {
  signIn();
  auto screen = open();
  ui::Application::shared().becomeActive();
  screen->beginRecordWithView(*screen->custview);
  // Three seconds is past the one-second minimum, so a recording that was finished instead of
  // cancelled would show up as a message.
  test::clock().advance(3);
  ASSERT_TRUE(RecorderManager::sharedManager().isRecording());
  ui::Application::shared().resignActive();
  settle();
  EXPECT_FALSE(RecorderManager::sharedManager().isRecording());
  EXPECT_TRUE(screen->messages.empty());
  // A cancelled recording does not put the button to rest the way a too short one does.
  EXPECT_TRUE(screen->custview->RecordImageView->isUserInteractionEnabled());
  ui::Application::shared().becomeActive();
  settle();
  EXPECT_EQ(device_->capturesRunning(), 0);

  // A playing bubble stops.
  serveVoice(voiceFileBytes(2.0));
  putReceivedVoice("p1", "audio/day/p1.spx", 1);
  // The message was stored after the first screen opened, so a new screen is built to list it, and
  // the old one is left before the new one is shown.
  auto again = makeScreen("normal", kPeer);
  leave();
  show(again);
  waitForVoiceFile("audio-day-p1.spx");  // the bubble fetched its file in the background
  tapBubble(*again, 0);
  settle();
  ASSERT_EQ(rowField(*again, 0, "playState"), "1");
  ui::Application::shared().resignActive();
  settle();
  EXPECT_EQ(rowField(*again, 0, "playState"), "0");
  EXPECT_FALSE(again->isPlaying);
  EXPECT_EQ(device_->outputsRunning(), 0);
}

// ---- Upload reports ----

TEST_F(ChatVoiceTest, PictureProgressNeverGoesBackAndReportsForGoneRowsAreIgnored) {
  signIn();
  putNormal("pic", "you", 1, "1",
            R"({"type":"img","msg":"img/k","thumb":"","title":"","width":"10","height":"10"})");
  auto screen = open();
  ASSERT_EQ(rowIds(*screen), std::vector<std::string>{"pic"});
  auto cell = std::dynamic_pointer_cast<KKImgCell>(screen->tView->cellForRow(ui::IndexPath::forRow(0, 0)));
  ASSERT_TRUE(cell);
  // Starting the upload puts the row in state "9" and uncovers the progress bar, which the reports
  // below rely on.
  screen->uploading(0, "pic", "image");
  EXPECT_EQ(rowField(*screen, 0, "status"), "9");
  EXPECT_FALSE(cell->progressView()->isHidden());
  std::vector<double> shown;
  for (float report : {0.3f, 0.2f, 0.5f}) {
    screen->uploadProgressUpdated(0, "pic", report, "image");
    shown.push_back(cell->progressView()->progress());
  }
  // The reports 0.3, 0.2, 0.5 must show as 0.3, 0.3, 0.5: the lower second one is dropped. The
  // tolerance covers the float to double conversion, as 0.3f is not exactly 0.3.
  EXPECT_NEAR(shown[0], 0.3, 1e-6);
  EXPECT_NEAR(shown[1], 0.3, 1e-6);
  EXPECT_NEAR(shown[2], 0.5, 1e-6);
  // Reports naming no row change nothing.
  for (int64_t row : {-1, 1, 5}) {
    // With one row in the list, -1 lies before it and 1 and 5 past it. The id is that of the real
    // row, so the row number alone must make the report void.
    screen->uploadFail(row, "pic", "image");
    // The value 0.9 is above the 0.5 already shown, so the never-backwards rule could not hide a
    // report that wrongly reached row 0.
    screen->uploadProgressUpdated(row, "pic", 0.9f, "image");
  }
  EXPECT_EQ(rowField(*screen, 0, "status"), "9");
  EXPECT_NEAR(cell->progressView()->progress(), 0.5, 1e-6);
  EXPECT_EQ(toast(*screen), "");
  settle();
  EXPECT_EQ(stored("DSCommonMsgs", "pic")->text("status"), "9");
}

TEST_F(ChatVoiceTest, AFailedPictureUploadSaysSoAndAFailedVoiceUploadOnlyShowsTheState) {
  signIn();
  uploadHost_.failWith(500, "busy");
  auto screen = open();
  const auto folder = base::Folders::temporary();
  base::Folders::ensure(folder);
  ASSERT_TRUE(base::writeFileAtomically(folder / "up.jpg", std::string(3000, 'p')));
  screen->sendImageMsgD("/t.jpg", (folder / "up.jpg").string(), "", "[图片]", 10, 10);
  // The upload runs in real time, outside the virtual clock, so the test waits for the failed
  // state "8" instead of advancing the clock.
  ASSERT_TRUE(waitUntil([&] { return rowField(*screen, 0, "status") == "8"; }));
  settle();
  EXPECT_EQ(toast(*screen), "图片上传失败");
  EXPECT_EQ(stored("DSCommonMsgs", rowIds(*screen)[0])->text("status"), "8");
  // Hides the picture's toast, so the empty toast checked after the voice failure really speaks
  // for the voice.
  screen->hideToastView();

  holdToTalk(*screen, 1.5);
  ASSERT_EQ(screen->messages.size(), 2u);
  ASSERT_TRUE(waitUntil([&] { return rowField(*screen, 1, "status") == "8"; }));
  settle();
  EXPECT_EQ(toast(*screen), "");
  EXPECT_EQ(stored("DSCommonMsgs", rowIds(*screen)[1])->text("status"), "8");
  // Both uploads are over, and neither may leave an entry behind.
  EXPECT_TRUE(screen->tDict.empty());
}

// ---- Playback ----

TEST_F(ChatVoiceTest, AnUndownloadedVoiceIsFetchedMarkedPlayedAndAnimatedAndASecondTapStopsIt) {
  signIn();
  serveVoice(voiceFileBytes(2.0));
  putReceivedVoice("v1", "audio/day/abc.spx", 1);
  auto screen = open();
  waitForVoiceFile("audio-day-abc.spx");
  // The bubble fetched the file as soon as it showed; it is gone again, so the tap fetches it.
  const std::string local = (base::Folders::documents() / "voice" / "audio-day-abc.spx").string();
  // Without this the tap would find the file on disk and play it at once, and the download path
  // would not be tested.
  std::filesystem::remove(local);
  ASSERT_TRUE(voiceCell(*screen, 0));
  EXPECT_FALSE(voiceCell(*screen, 0)->audioRedImg()->isHidden());
  // Counted after the background fetch, so exactly one more request at the end is the tap's own.
  const size_t fetched = storagePaths().size();

  tapBubble(*screen, 0);
  ASSERT_TRUE(screen->hud);
  // Checked straight after the tap, before the loops are drained, while the download is still
  // pending.
  EXPECT_TRUE(screen->hud->isShowing());
  EXPECT_EQ(screen->hud->labelText(), "请稍后...");
  ASSERT_TRUE(waitUntil([&] { return rowField(*screen, 0, "playState") == "1"; }));
  settle();
  // The progress view fades out on the virtual clock and counts as showing until that time has
  // passed.
  test::clock().advance(ui::ProgressHUD::kFadeDuration);
  EXPECT_FALSE(screen->hud->isShowing());
  EXPECT_EQ(storagePaths().size(), fetched + 1);
  EXPECT_EQ(storagePaths().back(), "/audio/day/abc.spx");
  EXPECT_TRUE(std::filesystem::exists(local));
  EXPECT_EQ(rowField(*screen, 0, "audioType"), "2");
  EXPECT_EQ(stored("DSCommonMsgs", "v1")->text("audioType"), "2");
  EXPECT_EQ(rowField(*screen, 0, "playState"), "1");
  EXPECT_TRUE(screen->isPlaying);
  EXPECT_EQ(screen->clickCellNum, 0);
  auto cell = voiceCell(*screen, 0);
  EXPECT_TRUE(cell->audioRedImg()->isHidden());
  EXPECT_TRUE(cell->voiceImageView()->isAnimating());
  EXPECT_EQ(device_->outputsStarted(), 1);

  // Near the ear the sound goes to the receiver (play and record), away from it to the speaker.
  device::Proximity::shared().setProximityState(true);
  // The change of audio route is delivered through the loops, so the category is read only after a
  // drain.
  base::drainAllLoops();
  EXPECT_EQ(media::AudioSession::sharedInstance().category(), media::AudioSessionCategory::PlayAndRecord);
  device::Proximity::shared().setProximityState(false);
  base::drainAllLoops();
  EXPECT_EQ(media::AudioSession::sharedInstance().category(), media::AudioSessionCategory::Playback);

  tapBubble(*screen, 0);
  settle();
  EXPECT_EQ(rowField(*screen, 0, "playState"), "0");
  EXPECT_FALSE(screen->isPlaying);
  EXPECT_FALSE(cell->voiceImageView()->isAnimating());
  EXPECT_EQ(device_->outputsRunning(), 0);
  // The second tap stops the sound without asking the storage again.
  EXPECT_EQ(storagePaths().size(), fetched + 1);
}

TEST_F(ChatVoiceTest, BTappedWhileAPlaysStopsAAndAPlayedFileStopsAtItsEnd) {
  signIn();
  serveVoice(voiceFileBytes(2.0));
  putReceivedVoice("a", "audio/day/a.spx", 1);
  putReceivedVoice("b", "audio/day/b.spx", 2);
  auto screen = open();
  waitForVoiceFile("audio-day-a.spx");  // both files fetched in the background
  waitForVoiceFile("audio-day-b.spx");
  tapBubble(*screen, 0);
  settle();
  ASSERT_EQ(rowField(*screen, 0, "playState"), "1");
  // Tapped while row 0 is still playing: its two-second file cannot have ended by itself, as the
  // clock has not been advanced since the tap.
  tapBubble(*screen, 1);
  settle();
  EXPECT_EQ(rowField(*screen, 0, "playState"), "0");
  EXPECT_EQ(rowField(*screen, 1, "playState"), "1");
  EXPECT_FALSE(voiceCell(*screen, 0)->voiceImageView()->isAnimating());
  EXPECT_TRUE(voiceCell(*screen, 1)->voiceImageView()->isAnimating());
  EXPECT_EQ(screen->clickCellNum, 1);
  EXPECT_EQ(stored("DSCommonMsgs", "a")->text("audioType"), "2");
  EXPECT_EQ(stored("DSCommonMsgs", "b")->text("audioType"), "2");
  // The end of the file ends the animation.
  test::clock().advance(4);
  // Four seconds on the clock outlast the two-second file, so playback ends without a tap.
  settle();
  EXPECT_EQ(rowField(*screen, 1, "playState"), "0");
  EXPECT_FALSE(screen->isPlaying);
}

TEST_F(ChatVoiceTest, AnOwnWaitingVoicePlaysItsRecordingUnmarkedAndAMissingOneSaysSo) {
  signIn();
  uploadHost_.failWith(500, "keep it waiting");
  auto screen = open();
  holdToTalk(*screen, 1.5);
  ASSERT_EQ(screen->messages.size(), 1u);
  settle();
  const size_t fetched = storagePaths().size();
  tapBubble(*screen, 0);
  settle();
  EXPECT_EQ(rowField(*screen, 0, "playState"), "1");
  // An own message has no played mark, so playing it must leave the field empty instead of writing
  // "2".
  EXPECT_EQ(rowField(*screen, 0, "audioType"), "");
  EXPECT_EQ(device_->outputsStarted(), 1);
  EXPECT_EQ(storagePaths().size(), fetched);
  // Three seconds outlast the 1.5 second recording, so the next tap starts afresh and does not
  // count as a stop.
  test::clock().advance(3);
  settle();
  EXPECT_FALSE(device_->playedBytes().empty());

  const Json payload = base::parseJson(rowField(*screen, 0, "payload"), false).value_or(Json());
  // For a waiting message the messageid is the local path, so this deletes the very file the
  // bubble would play.
  std::filesystem::remove(GameCommon::fieldText(payload, "messageid"));
  tapBubble(*screen, 0);
  settle();
  EXPECT_EQ(toast(*screen), "语音文件不存在");
  // Still 1 from the first playback: the missing file is noticed before an output is started.
  EXPECT_EQ(device_->outputsStarted(), 1);
}

TEST_F(ChatVoiceTest, AFailedDownloadKeepsNothingAndAnUnsafeKeyFetchesNothing) {
  signIn();
  putReceivedVoice("m", "audio/day/missing.spx", 1);
  // Used as a file name, this key would lead from the voice folder to its parent. It must be
  // refused with the same alert as a failed download, but without a request.
  putReceivedVoice("u", "..", 2);
  auto screen = open();
  // The shown bubble of row 0 fetches its file in the background (and fails); the taps count
  // from once the storage has had that fetch.
  ASSERT_TRUE(waitUntil(
      [&] { return storagePaths() == std::vector<std::string>{"/audio/day/missing.spx"}; }));
  settle();
  struct Case {
    int64_t row;
    const char* fetchedPath;
  } cases[] = {{0, "/audio/day/missing.spx"}, {1, nullptr}};
  for (const auto& c : cases) {
    // Taken anew for each case: row 0 adds one request, row 1 adds none. The path in the table is
    // only tested for null; its text is not compared.
    const size_t fetched = storagePaths().size();
    tapBubble(*screen, c.row);
    ASSERT_TRUE(waitUntil([] { return ui::AlertView::visibleAlert() != nullptr; })) << c.row;
    settle();
    test::clock().advance(ui::ProgressHUD::kFadeDuration);
    EXPECT_FALSE(screen->hud->isShowing()) << c.row;
    auto* alert = ui::AlertView::visibleAlert();
    ASSERT_TRUE(alert) << c.row;
    EXPECT_EQ(alert->title(), "语音下载失败");
    EXPECT_EQ(alert->message(), "");
    ASSERT_EQ(alert->numberOfButtons(), 1);
    EXPECT_EQ(alert->buttonTitleAtIndex(0), "确定");
    // Dismissed before the next case, whose wait would otherwise be satisfied by this alert.
    alert->dismissWithClickedButtonIndex(0, false);
    EXPECT_EQ(storagePaths().size(), fetched + (c.fetchedPath ? 1 : 0)) << c.row;
    EXPECT_EQ(rowField(*screen, static_cast<size_t>(c.row), "audioType"), "1");
    EXPECT_FALSE(screen->isPlaying);
  }
  EXPECT_FALSE(std::filesystem::exists(base::Folders::documents() / "voice" / "audio-day-missing.spx"));
  EXPECT_EQ(stored("DSCommonMsgs", "m")->text("audioType"), "1");
  EXPECT_EQ(device_->outputsStarted(), 0);
}

TEST_F(ChatVoiceTest, ADownloadAnimatesTheRowOfItsOwnMessageOrOnlyMarksTheStore) {
  signIn();
  serveVoice(voiceFileBytes(2.0));
  putReceivedVoice("late", "audio/day/late.spx", 1);
  putReceivedVoice("gone", "audio/day/gone.spx", 2);
  auto screen = open();
  waitForVoiceFile("audio-day-late.spx");
  waitForVoiceFile("audio-day-gone.spx");
  // Both background copies are deleted so that the taps below must download, leaving time for the
  // list to change meanwhile.
  std::filesystem::remove(base::Folders::documents() / "voice" / "audio-day-late.spx");
  std::filesystem::remove(base::Folders::documents() / "voice" / "audio-day-gone.spx");
  // Row 0 is fetched; meanwhile an own message arrives and the user taps it (its file is gone).
  tapBubble(*screen, 0);
  // The own message is appended as row 2, and its path does not exist. Tapping it moves
  // clickCellNum to 2 while row 0 is still being fetched.
  screen->sendAudioMsgD("/nowhere/voice/OWN.spx", 2, "OWN", "[语音]");
  screen->tView->reloadData();
  // The new row needs a laid-out cell before it can be tapped.
  screen->tView->layoutIfNeeded();
  tapBubble(*screen, 2);
  EXPECT_EQ(screen->clickCellNum, 2);
  ASSERT_TRUE(waitUntil([&] { return rowField(*screen, 0, "playState") == "1"; }));
  settle();
  // The finished download belongs to row 0, so the number goes back from 2 to 0, and row 2 must
  // stay unplayed and unmarked.
  EXPECT_EQ(screen->clickCellNum, 0);
  EXPECT_EQ(rowField(*screen, 0, "playState"), "1");
  EXPECT_EQ(rowField(*screen, 0, "audioType"), "2");
  EXPECT_EQ(rowField(*screen, 2, "playState"), "");
  EXPECT_EQ(rowField(*screen, 2, "audioType"), "");

  // A message whose row went while it was fetched is marked in the store only.
  PlayerManager::sharedManager().stopPlaying();
  waitForVoiceFile("audio-day-gone.spx");  // fetched again by the reloaded bubble
  std::filesystem::remove(base::Folders::documents() / "voice" / "audio-day-gone.spx");
  tapBubble(*screen, 1);
  // Empties the list while the download is under way. The message stays in the store, which is why
  // its played mark can still be written and read below.
  screen->clearMessage();
  ASSERT_TRUE(waitUntil([&] { return screen->clickCellNum == -1; }));
  settle();
  // The file is kept although no row is left to play it.
  EXPECT_TRUE(std::filesystem::exists(base::Folders::documents() / "voice" / "audio-day-gone.spx"));
  EXPECT_EQ(stored("DSCommonMsgs", "gone")->text("audioType"), "2");
  EXPECT_TRUE(screen->messages.empty());
  EXPECT_FALSE(screen->isPlaying);
  EXPECT_EQ(screen->clickCellNum, -1);
}

}  // namespace

}  // namespace chat_voice_test
