/*
 * Drives the launch picture from request to disk: a fake app server answers request 263 with a
 * picture key, a loopback server hands out the bytes, and the tests look at the saved file and the
 * key recorded in the user defaults. Both servers count what reaches them, so a repeated question
 * or an unneeded download shows as a wrong number. Keys unfit for a file name and the choice of
 * the built-in picture are checked without the app server's answers.
 */
#include "app/screen/OpenImageManager.h"

#include <atomic>
#include <thread>

#include "AppServerFixture.h"
#include "app/screen/DownloadImageService.h"
#include "app/TempData.h"
#include "support/LoopbackHttpServer.h"

namespace open_image_manager_test {

using base::Json;
using test::FakeAppServer;

namespace {

// Waits for the condition without running the main queue: until it holds, and no longer than the
// fake server's guard, which only ends a broken test.
bool waitWithoutMainQueue(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + FakeAppServer::kWaitLimit;
  while (!condition()) {
    // The last look at the condition counts one that came true during the final sleep.
    if (std::chrono::steady_clock::now() >= deadline) return condition();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

class LaunchPictureTest : public AppServerTest {
 protected:
  void SetUp() override {
    AppServerTest::SetUp();
    // The key is appended to this base, so the slash makes PIC1 arrive as the path "/PIC1", which
    // the answer's text repeats.
    TempData::sharedInstance().setQiniuBaseUrl(pictures_.baseUrl() + "/");
  }

  // Declared before the server so that it outlives it: members are destroyed in reverse order, and
  // the server's handler writes this counter.
  std::atomic<int> downloads_ = 0;
  test::LoopbackHttpServer pictures_{[this](const test::HttpRequestRecord& request) {
    ++downloads_;
    return test::HttpAnswer{200, "image/jpeg", "jpeg bytes of " + request.path};
  }};
};

}  // namespace

TEST_F(LaunchPictureTest, NewPictureIsDownloadedOffTheMainQueueAndRecorded) {
  server_.answer("263", FakeAppServer::Answer::entity({{"adImg", "PIC1"}}));
  auto& manager = OpenImageManager::singleton();
  // The spaces must be gone before the comparison with the last game asked for; otherwise the next
  // call would send a second request.
  manager.getOpenImageFromNetWithGameId(" 7 ");
  manager.getOpenImageFromNetWithGameId("7");  // asked once in a row
  ASSERT_TRUE(test::pumpMainUntil([&] { return downloads_ > 0; }));

  // The download finishes and is recorded on its own queue.
  auto& defaults = base::UserDefaults::standard();
  // Pumping the main queue here would hide a recording step that depends on it.
  ASSERT_TRUE(waitWithoutMainQueue([&] { return defaults.stringForKey("openImage__7") == "PIC1"; }));
  // Read as soon as the key appears, so the file has to be written before the key is recorded.
  EXPECT_EQ(base::readFile(base::Folders::documents() / "PIC1__7.jpg"), "jpeg bytes of /PIC1");
  EXPECT_EQ(server_.requests("263").size(), 1u);
  const Json params = server_.requests("263")[0].envelope["params"];
  EXPECT_EQ(params["gameid"], "7");
  EXPECT_EQ(params["width"], 640);
  EXPECT_EQ(params["height"], 1136);

  // Game 8 has no picture yet and gets one; game 7 already has this key and downloads nothing.
  manager.getOpenImageFromNetWithGameId("8");
  ASSERT_TRUE(test::pumpMainUntil([&] { return defaults.stringForKey("openImage__8") == "PIC1"; }));
  manager.getOpenImageFromNetWithGameId("7");
  // Three requests in all, for games 7, 8 and 7: the question about 8 in between lets 7 be asked
  // again.
  ASSERT_TRUE(server_.waitForRequests("263", 3));
  ASSERT_TRUE(test::answerEveryRequest());
  // One download for each game, although both have the key PIC1, because the file name carries the
  // game id.
  EXPECT_EQ(downloads_, 2);
  EXPECT_TRUE(std::filesystem::exists(base::Folders::documents() / "PIC1__8.jpg"));
  server_.answer("263", FakeAppServer::Answer::entity({{"adImg", ""}}));
  // Game 7 was asked last, so asking for 8 first keeps the next call from being dropped as a
  // repeat.
  manager.getOpenImageFromNetWithGameId("8");
  manager.getOpenImageFromNetWithGameId("7");
  ASSERT_TRUE(test::pumpMainUntil([&] { return defaults.stringForKey("openImage__7") == ""; }));
  // An empty key replaces the recorded one but leaves the earlier picture file in place.
  EXPECT_TRUE(std::filesystem::exists(base::Folders::documents() / "PIC1__7.jpg"));
}

TEST_F(LaunchPictureTest, KeysThatWouldLeaveTheFolderAreRefused) {
  // The explicit length keeps the zero byte inside the key; built from the plain literal it would
  // end at "P", an acceptable key.
  for (const std::string& key : std::vector<std::string>{"../PIC", "a/b", "..", std::string("P\0Q", 3)}) {
    SCOPED_TRACE(key);
    EXPECT_FALSE(DownloadImageService::pictureFile(key, "7").has_value());
    DownloadImageService::singleton().startDownload(key, "7");
    EXPECT_FALSE(DownloadImageService::singleton().isDownloading());
  }
  // The game id becomes part of the file name too, so it is held to the same rule.
  EXPECT_FALSE(DownloadImageService::pictureFile("PIC", "../7").has_value());
  EXPECT_EQ(DownloadImageService::pictureFile("PIC", "7"), base::Folders::documents() / "PIC__7.jpg");
  ASSERT_TRUE(test::answerEveryRequest());
  EXPECT_EQ(downloads_, 0);
  EXPECT_FALSE(base::UserDefaults::standard().hasKey("openImage__7"));
}

TEST(OpenImageManagerTest, BuiltInPictureFollowsTheScreenPixels) {
  struct Case {
    double width, height;
    const char* name;
  };
  // Width alone does not decide: 640 by 1136 has a picture of its own, while 640 by 960 falls back
  // to the general one, as 1080 by 1920 does.
  const std::vector<Case> cases = {
      {640, 1136, "Defaults-5@2x.png"}, {750, 1334, "Defaults-6@2x.png"}, {1125, 2001, "Defaults-6p@2x.png"},
      {1242, 2208, "Defaults-6p@2x.png"}, {1080, 1920, "Defaults@2x.png"}, {640, 960, "Defaults@2x.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(OpenImageManager::defaultImageName(c.width, c.height), c.name);
  }
}

}  // namespace open_image_manager_test
