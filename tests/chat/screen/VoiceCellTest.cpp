// The voice bubble: duration, unplayed mark, the speaker's animation by row, the upload of an
// own recording with the copy kept under the stored key's name, and the background fetch of
// another user's voice file.

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "ChatScreenFixture.h"
#include "app/TempData.h"
#include "base/Folders.h"
#include "chat/bubbles/KKChatCellDelegate.h"
#include "chat/screen/PlayVoiceCell.h"
#include "net/UpLoadFileService.h"
#include "support/FakeUploadHost.h"
#include "support/LoopbackHttpServer.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace voice_cell_test {

namespace {

using base::Json;

// Turns the cell's upload callbacks into strings in the order they arrive, so that a test compares
// the whole sequence at once. The key from a finished upload stays out of the event text and goes
// to its own field, because the test can foretell just its "audio/" prefix.
class UploadLog : public KKChatCellDelegate {
 public:
  void uploading(int64_t row, const std::string& id, const std::string& type) override {
    events.push_back("uploading " + std::to_string(row) + " " + id + " " + type);
  }
  void uploadFinish(int64_t row, const std::string& id, const std::string& key,
                    const std::string& type) override {
    events.push_back("finish " + std::to_string(row) + " " + id + " " + type);
    this->key = key;
  }
  void uploadFail(int64_t row, const std::string& id, const std::string& type) override {
    events.push_back("fail " + std::to_string(row) + " " + id + " " + type);
  }
  std::vector<std::string> events;
  std::string key;
};

// Gives a voice cell two local servers: recordings go up to host_, and files of other users come
// down from storage_, which notes the paths it was asked for. The tests act through configure()
// and then look at the cell, at log_ or at the voice folder.
class VoiceCellTest : public ChatScreenTest {
 protected:
  void SetUp() override {
    ChatScreenTest::SetUp();
    setenv("ZORVI_UPLOAD_HOST", host_.url().c_str(), 1);
    // TempData is shared by the whole process, so the former address is kept here for TearDown to
    // put back.
    previousBase_ = TempData::sharedInstance().qiniuUrl;
    // The slash at the end joins the address to keys that have none in front: "audio/d/n.spx" is
    // asked for as "/audio/d/n.spx".
    TempData::sharedInstance().qiniuUrl = storage_.baseUrl() + "/";
    // Token and expiry are stored as a pair, and TearDown removes both, so that no later test
    // finds them.
    base::UserDefaults::standard().setObject(UpLoadFileService::kTokenKey, Json("VOICE-TOKEN"));
    base::UserDefaults::standard().setObject(UpLoadFileService::kExpiryKey, Json("99999999999999"));
  }
  void TearDown() override {
    // Queued work runs first, while the storage address and the token of this test still stand.
    base::drainAllLoops();
    TempData::sharedInstance().qiniuUrl = previousBase_;
    base::UserDefaults::standard().removeObjectForKey(UpLoadFileService::kTokenKey);
    base::UserDefaults::standard().removeObjectForKey(UpLoadFileService::kExpiryKey);
    std::error_code ignored;
    // A file left here would count as present in a later test and keep its fetch from happening.
    // The error code takes the place of an exception if the removal fails.
    std::filesystem::remove_all(base::Folders::documents() / "voice", ignored);
    ChatScreenTest::TearDown();
  }

  static base::JsonRef voiceRow(const std::string& sender, const std::string& status,
                                const Json& payload, const std::string& audioType = "0") {
    // The payload goes in as JSON text inside the row, not as a nested object. The id is "v1" in
    // each row built here, which is why the expected upload events name it.
    return base::makeJsonRef(Json{{"messageuuid", "v1"},
                                  {"sender", sender},
                                  {"status", status},
                                  {"audioType", audioType},
                                  {"msgWidth", 60},
                                  {"msgHight", 30},
                                  {"payload", base::toJsonText(payload)}});
  }
  // Hands the cell its delegate, row and flags before the message goes in through setInfoDict. A
  // second call on the same cell plays the part of a reload. The cell count is not set here; the
  // animation test sets it itself.
  void configure(PlayVoiceCell& cell, const base::JsonRef& message, bool mine, int64_t row = 2) {
    cell.setMyChatCellDelegate(&log_);
    cell.setMessageDictionary(message);
    cell.setMyself(mine);
    cell.setTeamChat(false);
    cell.setChatType("normal");
    cell.setRowNumber(row);
    cell.setChatId(kPeer);
    cell.setInfoDict(message);
  }
  // The voice files asked for (bubble skins come from the same storage).
  std::vector<std::string> storagePaths() {
    std::lock_guard lock(mutex_);
    std::vector<std::string> voices;
    for (const auto& path : paths_) {
      // The second condition catches a refused key that was asked for after all: ".." would give a
      // path that does not begin with "/audio/".
      if (path.rfind("/audio/", 0) == 0 || path.find("..") != std::string::npos) voices.push_back(path);
    }
    return voices;
  }

  UploadLog log_;
  test::FakeUploadHost host_;
  std::mutex mutex_;
  std::vector<std::string> paths_;
  // Declared after the mutex and the paths its handler uses, so it is destroyed before them. It
  // answers 200 to whatever path comes, and an unwanted request therefore shows in the paths, not
  // as a failure.
  test::LoopbackHttpServer storage_{[this](const test::HttpRequestRecord& request) {
    std::lock_guard lock(mutex_);
    paths_.push_back(request.path);
    return test::HttpAnswer{200, "application/octet-stream", "remote voice"};
  }};
  std::string previousBase_;
};

TEST_F(VoiceCellTest, DurationAndUnplayedMark) {
  // One cell is configured three times, so the mark must also be hidden again after it was shown.
  // The ".." key names no plain file and thus starts no fetch.
  auto cell = std::make_shared<PlayVoiceCell>(ui::TableViewCellStyle::Default, "kkchatMegAudio");
  configure(*cell, voiceRow(kPeer, "1", {{"timeSize", "12"}, {"messageid", ".."}}, "1"), false);
  EXPECT_EQ(cell->audioTimeSizeLb()->text(), "12″");
  EXPECT_FALSE(cell->audioRedImg()->isHidden());
  configure(*cell, voiceRow(kPeer, "1", {{"timeSize", "5"}, {"messageid", ".."}}, "0"), false);
  EXPECT_EQ(cell->audioTimeSizeLb()->text(), "5″");
  EXPECT_TRUE(cell->audioRedImg()->isHidden());
  // A payload that is no object reads as an empty duration.
  auto broken = voiceRow(kPeer, "1", Json::object());
  (*broken)["payload"] = "[1]";
  configure(*cell, broken, false);
  EXPECT_EQ(cell->audioTimeSizeLb()->text(), "″");
}

TEST_F(VoiceCellTest, OnlyThePlayingRowAnimates) {
  auto cell = std::make_shared<PlayVoiceCell>(ui::TableViewCellStyle::Default, "kkchatMegAudio");
  auto playing = voiceRow("you", "3", {{"timeSize", "3"}, {"messageid", "/tmp/r.spx"}});
  (*playing)["playState"] = "1";
  // The animation needs playState "1" and a cell count equal to the row number. Here 5 stands
  // against row 2, so the cell stays still; with 2 it starts.
  cell->setCellCount(5);
  configure(*cell, playing, true, /*row=*/2);
  EXPECT_FALSE(cell->voiceImageView()->isAnimating());
  cell->setCellCount(2);
  configure(*cell, playing, true, 2);
  EXPECT_TRUE(cell->voiceImageView()->isAnimating());
  cell->setCellCount(7);
  cell->stopPlay();  // another row stops: this one keeps going
  EXPECT_TRUE(cell->voiceImageView()->isAnimating());
  // stopPlay heeds the same match: with 7 against row 2 it did nothing, with 2 it stops the
  // animation.
  cell->setCellCount(2);
  cell->stopPlay();
  EXPECT_FALSE(cell->voiceImageView()->isAnimating());
}

TEST_F(VoiceCellTest, AnOwnRecordingIsUploadedOnceAndKeptUnderItsKey) {
  const auto folder = base::Folders::temporary();
  base::Folders::ensure(folder);
  const auto recording = folder / "recorded.spx";
  ASSERT_TRUE(base::writeFileAtomically(recording, "recorded bytes"));
  auto cell = std::make_shared<PlayVoiceCell>(ui::TableViewCellStyle::Default, "kkchatMegAudio");
  // For an own recording not yet uploaded, messageid holds the local path and status "10" makes
  // the cell start the upload.
  auto message = voiceRow("you", "10", {{"timeSize", "4"}, {"messageid", recording.string()}});
  configure(*cell, message, true, 3);
  ASSERT_TRUE(host_.waitForUploads(1));
  // The host having the bytes is not the end: the callbacks still have to come through the main
  // loop.
  ASSERT_TRUE(test::pumpMainUntil([&] { return log_.events.size() == 2; }));
  EXPECT_EQ(log_.events, (std::vector<std::string>{"uploading 3 v1 audio", "finish 3 v1 audio"}));
  ASSERT_EQ(log_.key.rfind("audio/", 0), 0u) << log_.key;
  std::string local = log_.key;
  // The local copy is named by the key with each slash made a dash, so "audio/d/n.spx" would be
  // the single file "audio-d-n.spx" in the voice folder.
  for (char& c : local) {
    if (c == '/') c = '-';
  }
  EXPECT_EQ(base::readFile(base::Folders::documents() / "voice" / local).value_or(""),
            "recorded bytes");
  // The screen marks it "9": a reload starts no second upload.
  (*message)["status"] = "9";
  configure(*cell, message, true, 3);
  base::drainAllLoops();
  EXPECT_EQ(host_.uploads().size(), 1u);
  EXPECT_EQ(log_.events.size(), 2u);
}

TEST_F(VoiceCellTest, AnotherUsersVoiceIsFetchedUnlessPresentOrUnsafe) {
  auto cell = std::make_shared<PlayVoiceCell>(ui::TableViewCellStyle::Default, "kkchatMegAudio");
  configure(*cell, voiceRow(kPeer, "1", {{"messageid", "audio/d/n.spx"}}), false);
  // Waits for the file itself, not just for the request, since the next step relies on its being
  // present.
  ASSERT_TRUE(test::pumpMainUntil([&] {
    return std::filesystem::exists(base::Folders::documents() / "voice" / "audio-d-n.spx");
  }));
  EXPECT_EQ(storagePaths(), (std::vector<std::string>{"/audio/d/n.spx"}));
  // Present now, and keys that name no plain file: nothing is asked for.
  for (const std::string& key : {std::string("audio/d/n.spx"), std::string(".."), std::string("")}) {
    configure(*cell, voiceRow(kPeer, "1", {{"messageid", key}}), false);
  }
  // A present file and a refused key are settled before the downloader returns.
  base::drainAllLoops();
  EXPECT_EQ(storagePaths().size(), 1u);
}

}  // namespace

}  // namespace voice_cell_test
