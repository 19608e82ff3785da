// The download policy of image views on cellular networks, the two records each view carries,
// the completion and progress of a load, the indicator, and the empty-address error.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/Folders.h"
#include "base/RunLoop.h"
#include "base/UserDefaults.h"
#include "io/Reachability.h"
#include "app/MImageCache.h"
#include "media/MImageDownloader.h"
#include "media/UIImageViewNetImage.h"
#include "support/LoopbackHttpServer.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/Image.h"
#include "ui/ImageView.h"

namespace net_image_policy_test {

namespace {

using CacheType = UIImageViewNetImage::CacheType;

// Checks when a picture load is held back on a cellular network, what each image view records
// about its load, and what the completion, progress and indicator do. The fixture runs a loopback
// server that counts requests and keeps "/slow.png" waiting behind a gate, so a test can fix the
// order in which answers arrive. A load is started on a view, the main loop is pumped until the
// Outcome filled by recordInto shows a call, and then view, records and request count are
// compared. The caches, the network status and the setting are shared between tests, so they are
// reset after each one.
std::string policyFileBytes(const std::filesystem::path& path) {
  // A file that cannot be opened gives an empty string here, not an error.
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// What one load's completion saw.
struct Outcome {
  // Counts the calls, because a null image alone cannot tell a failed load from one that never
  // reported. The waits below look at this number.
  int calls = 0;
  std::shared_ptr<ui::Image> image;
  std::optional<int64_t> errorCode;
  // The starting value is also what a fresh download reports, so it means something only once
  // calls is above 0.
  CacheType cacheType = CacheType::None;
  std::string url;
};

// The closure shares ownership of the outcome, so a completion that comes late still writes into a
// live object. A further call adds to the count and overwrites the other fields.
UIImageViewNetImage::Completed recordInto(const std::shared_ptr<Outcome>& outcome) {
  return [outcome](const std::shared_ptr<ui::Image>& image, std::optional<int64_t> code, CacheType type,
                   const std::string& url) {
    ++outcome->calls;
    outcome->image = image;
    outcome->errorCode = code;
    outcome->cacheType = type;
    outcome->url = url;
  };
}

class NetImagePolicyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Cellular is the starting point; tests that need a plain download switch to Wi-Fi themselves.
    network_->setStatusForTesting(io::NetworkStatus::ReachableViaWWAN);
    UIImageViewNetImage::setReachability(network_);
  }
  void TearDown() override {
    UIImageViewNetImage::setReachability(nullptr);
    // A picture left in memory or on disk would be shown without a request in the next test, and a
    // setting left on would switch the hold-back off.
    MImageCache::sharedImageCache().clearMemory();
    base::UserDefaults::standard().removeObjectForKey("autoDownloadImage");
    std::error_code ignored;
    std::filesystem::remove_all(base::Folders::caches() / "images", ignored);
  }

  std::string url(const std::string& path) const { return server_.baseUrl() + path; }
  void setNetwork(io::NetworkStatus status) { network_->setStatusForTesting(status); }

  std::string picture_ = policyFileBytes(base::Folders::resources() / "ico_error@2x.png");
  // Atomic because the server's handler may count on another thread while the test reads.
  std::atomic<int> requests_{0};
  // "/a.png" and "/b.png" at once, "/slow.png" once the test opens its gate; anything else is
  // missing.
  std::shared_ptr<test::AnswerGate> slowGate_ = std::make_shared<test::AnswerGate>();
  // The handler uses the picture, the counter and the gate. They are declared above the server, so
  // they are built before it and destroyed after it.
  test::LoopbackHttpServer server_{[this](const test::HttpRequestRecord& request) {
    ++requests_;
    test::HttpAnswer answer;
    answer.contentType = "image/png";
    if (request.path == "/a.png" || request.path == "/b.png") {
      answer.body = picture_;
    } else if (request.path == "/slow.png") {
      answer.body = picture_;
      answer.gate = slowGate_;
    } else {
      answer.status = 404;
    }
    return answer;
  }};
  std::shared_ptr<io::Reachability> network_ = std::make_shared<io::Reachability>();
  std::shared_ptr<ui::Image> placeholder_ = ui::Image::named("nofond");
};

// A load is held back only when three things meet: the network is cellular, the setting is not on,
// and the caller asked for the policy. The table changes them one at a time. No network at all
// does not hold a load back either; that row still reaches the loopback server.
TEST_F(NetImagePolicyTest, OnlyCellularWithoutTheSettingHoldsThePictureBack) {
  struct Case {
    const char* name;
    io::NetworkStatus status;
    // Three states: nullopt removes the key, which is not the same as storing false, though both
    // must hold the picture back.
    std::optional<bool> autoDownload;
    bool needDownload;
    bool heldBack;
  };
  const std::vector<Case> cases = {
      {"cellular, setting never written", io::NetworkStatus::ReachableViaWWAN, std::nullopt, true, true},
      {"cellular, setting off", io::NetworkStatus::ReachableViaWWAN, false, true, true},
      {"cellular, setting on", io::NetworkStatus::ReachableViaWWAN, true, true, false},
      {"cellular, no policy asked", io::NetworkStatus::ReachableViaWWAN, std::nullopt, false, false},
      {"Wi-Fi", io::NetworkStatus::ReachableViaWiFi, std::nullopt, true, false},
      {"no network", io::NetworkStatus::NotReachable, std::nullopt, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    setNetwork(c.status);
    if (c.autoDownload) {
      base::UserDefaults::standard().setBool("autoDownloadImage", *c.autoDownload);
    } else {
      base::UserDefaults::standard().removeObjectForKey("autoDownloadImage");
    }
    // The cases share one address, so both caches are emptied each time. Otherwise the first
    // download would serve the later cases and their request count would be 0 instead of 1.
    MImageCache::sharedImageCache().clearMemory();
    std::error_code ignored;
    std::filesystem::remove_all(base::Folders::caches() / "images", ignored);
    requests_ = 0;

    auto view = std::make_shared<ui::ImageView>(ui::Rect::make(0, 0, 100, 100));
    auto outcome = std::make_shared<Outcome>();
    UIImageViewNetImage::setImageWithURLNeedDownload(*view, url("/a.png"), placeholder_, recordInto(outcome),
                                                     c.needDownload, true);
    // The address is recorded whether or not the load is held back; a later tap needs it.
    EXPECT_EQ(UIImageViewNetImage::skippedImageURL(*view), url("/a.png"));
    if (c.heldBack) {
      EXPECT_EQ(UIImageViewNetImage::imageDownloadSkipped(*view), "1");
      // Compares pointers, so it relies on named() giving the same object for the same name.
      EXPECT_EQ(view->image(), ui::Image::named("download_placeholder.png"));
      EXPECT_FALSE(view->image()->isEmpty());
      EXPECT_FALSE(UIImageViewNetImage::isLoading(*view));
      // A completion queued by mistake would run here, so the zero below is not just a matter of
      // looking too early.
      base::drainAllLoops();
      EXPECT_EQ(outcome->calls, 0);  // the policy's hold-back calls nobody
      EXPECT_EQ(requests_.load(), 0);
      continue;
    }
    EXPECT_EQ(UIImageViewNetImage::imageDownloadSkipped(*view), "0");
    ASSERT_TRUE(test::pumpMainUntil([&] { return outcome->calls > 0; }));
    EXPECT_EQ(outcome->calls, 1);
    EXPECT_NE(outcome->image, nullptr);
    EXPECT_EQ(outcome->image, view->image());
    EXPECT_EQ(outcome->cacheType, CacheType::None);
    EXPECT_EQ(requests_.load(), 1);
  }
}

TEST_F(NetImagePolicyTest, AHeldBackPictureOnDiskShowsAndTheTapDownloadsWithTheIndicator) {
  // A copy in the disk store: shown at once, "0", nothing asked.
  const auto file = MImageDownloader::cacheFileForURL(url("/a.png"));
  // The file is put where the downloader itself would look for this address, and its folder may
  // not exist yet.
  base::Folders::ensure(file.parent_path());
  // The unnamed stream is closed at the end of this statement, so the bytes are on disk before the
  // load looks for them.
  std::ofstream(file, std::ios::binary) << picture_;
  auto kept = std::make_shared<ui::ImageView>(ui::Rect::make(0, 0, 100, 100));
  UIImageViewNetImage::setImageWithURLNeedDownload(*kept, url("/a.png"), placeholder_, true, true);
  EXPECT_EQ(UIImageViewNetImage::imageDownloadSkipped(*kept), "0");
  ASSERT_NE(kept->image(), nullptr);
  // The picture is decoded anew from the file, so sizes are compared, not pointers.
  EXPECT_EQ(kept->image()->pixelWidth(), ui::Image::fromBytes(picture_)->pixelWidth());

  // No copy: held back; the tap's load has no policy, so it downloads on the same network with
  // the indicator over the view until the picture has come.
  auto view = std::make_shared<ui::ImageView>(ui::Rect::make(0, 0, 100, 100));
  UIImageViewNetImage::setImageWithURLNeedDownload(*view, url("/b.png"), placeholder_, true, true);
  ASSERT_EQ(UIImageViewNetImage::imageDownloadSkipped(*view), "1");
  auto outcome = std::make_shared<Outcome>();
  // The address comes from the view's own record left by the held-back load, as a tap has nothing
  // else to go by.
  UIImageViewNetImage::setImageWithURLUsingActivityIndicatorStyle(
      *view, UIImageViewNetImage::skippedImageURL(*view), ui::Image::named("download_placeholder.png"), 0, nullptr,
      recordInto(outcome), ui::ActivityIndicatorViewStyle::White);
  // The record changes as soon as the load starts, not when the picture arrives.
  EXPECT_EQ(UIImageViewNetImage::imageDownloadSkipped(*view), "0");
  // Exactly one subview also makes the front() below valid.
  ASSERT_EQ(view->subviews().size(), 1u);
  auto indicator = std::dynamic_pointer_cast<ui::ActivityIndicatorView>(view->subviews().front());
  ASSERT_NE(indicator, nullptr);
  EXPECT_TRUE(indicator->isAnimating());
  // Half of the view's 100 x 100.
  EXPECT_EQ(indicator->center(), (ui::Point{50, 50}));
  ASSERT_TRUE(test::pumpMainUntil([&] { return outcome->calls > 0; }));
  // The test's own pointer keeps the indicator alive after it has left the view, so that it can
  // still be asked whether it stopped.
  EXPECT_TRUE(view->subviews().empty());
  EXPECT_FALSE(indicator->isAnimating());
  EXPECT_NE(view->image(), ui::Image::named("download_placeholder.png"));
  EXPECT_EQ(requests_.load(), 1);
}

// There are two pairs of records. A load with the indicator writes skippedImageURL and
// imageDownloadSkipped, one without it writes imageURL and imageDownload. A pair never written
// reads as nullopt and an empty string.
TEST_F(NetImagePolicyTest, EachLoadModeWritesItsOwnRecord) {
  auto view = std::make_shared<ui::ImageView>(ui::Rect::make(0, 0, 100, 100));
  // Held back without the indicator: the second pair says "1", the first is untouched.
  UIImageViewNetImage::setImageWithURLNeedDownload(*view, url("/a.png"), placeholder_, true, false);
  EXPECT_EQ(UIImageViewNetImage::imageURL(*view), url("/a.png"));
  EXPECT_EQ(UIImageViewNetImage::imageDownload(*view), "1");
  EXPECT_EQ(UIImageViewNetImage::imageDownloadSkipped(*view), "");
  EXPECT_EQ(UIImageViewNetImage::skippedImageURL(*view), std::nullopt);
  EXPECT_TRUE(view->subviews().empty());

  // A plain load writes "0" into the second pair only.
  setNetwork(io::NetworkStatus::ReachableViaWiFi);
  UIImageViewNetImage::setImageWithURL(*view, url("/b.png"), placeholder_);
  EXPECT_EQ(UIImageViewNetImage::imageURL(*view), url("/b.png"));
  EXPECT_EQ(UIImageViewNetImage::imageDownload(*view), "0");
  EXPECT_EQ(UIImageViewNetImage::skippedImageURL(*view), std::nullopt);
  EXPECT_TRUE(view->subviews().empty());  // no indicator without being asked
  // Lets the load end before the fixture takes the server and the caches away.
  ASSERT_TRUE(test::pumpMainUntil([&] { return !UIImageViewNetImage::isLoading(*view); }));
}

TEST_F(NetImagePolicyTest, ASecondLoadCancelsTheFirstWhichNeverReports) {
  setNetwork(io::NetworkStatus::ReachableViaWiFi);
  auto view = std::make_shared<ui::ImageView>(ui::Rect::make(0, 0, 100, 100));
  auto first = std::make_shared<Outcome>();
  auto second = std::make_shared<Outcome>();
  // The closed gate keeps this load unanswered, so the second one is certain to start while it is
  // still running.
  UIImageViewNetImage::setImageWithURL(*view, url("/slow.png"), placeholder_, recordInto(first));
  UIImageViewNetImage::setImageWithURL(*view, url("/a.png"), placeholder_, recordInto(second));
  ASSERT_TRUE(test::pumpMainUntil([&] { return second->calls > 0; }));
  const auto shown = view->image();
  EXPECT_EQ(shown, second->image);
  // The slow picture comes only now, to another load of it and to the cancelled first one: once
  // every answer is in and handled, the first stays silent.
  auto later = std::make_shared<ui::ImageView>();
  auto probe = std::make_shared<Outcome>();
  // A load from another view shows when the slow answer has arrived; without it the first load's
  // silence could simply mean that nothing had come yet.
  UIImageViewNetImage::setImageWithURL(*later, url("/slow.png"), nullptr, recordInto(probe));
  slowGate_->open();
  ASSERT_TRUE(test::pumpMainUntil([&] { return probe->calls > 0; }));
  ASSERT_TRUE(test::answerEveryRequest());
  EXPECT_EQ(first->calls, 0);
  EXPECT_EQ(view->image(), shown);
}

// The gate keeps the first answer back until all three loads are asked for, so none of them can be
// served from a cache filled by another.
TEST_F(NetImagePolicyTest, TwoViewsLoadingOneAddressAtOnceBothGetThePicture) {
  setNetwork(io::NetworkStatus::ReachableViaWiFi);
  std::vector<std::shared_ptr<ui::ImageView>> views;
  std::vector<std::shared_ptr<Outcome>> outcomes;
  for (int i = 0; i < 3; ++i) {
    views.push_back(std::make_shared<ui::ImageView>());
    outcomes.push_back(std::make_shared<Outcome>());
    // No placeholder is given, so a view that missed its picture would be left with null and fail
    // the comparison below.
    UIImageViewNetImage::setImageWithURL(*views.back(), url("/slow.png"), nullptr, recordInto(outcomes.back()));
  }
  // All three are on their way before the picture comes.
  slowGate_->open();
  ASSERT_TRUE(test::pumpMainUntil([&] {
    return std::all_of(outcomes.begin(), outcomes.end(), [](const auto& outcome) { return outcome->calls > 0; });
  }));
  for (size_t i = 0; i < views.size(); ++i) {
    EXPECT_NE(outcomes[i]->image, nullptr) << i;
    EXPECT_EQ(views[i]->image(), outcomes[i]->image) << i;
  }
  // Nothing but the picture is left in the disk store.
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(base::Folders::caches() / "images"))
    files.push_back(entry.path().filename().string());
  // The whole list is compared, so a partly written or second file for the address would fail the
  // test too. This needs the folder to hold nothing from earlier tests.
  EXPECT_EQ(files, std::vector<std::string>{MImageDownloader::cacheFileForURL(url("/slow.png")).filename().string()});
}

TEST_F(NetImagePolicyTest, AnEmptyAddressCompletesWithMinusOneOnTheMainQueue) {
  setNetwork(io::NetworkStatus::ReachableViaWiFi);
  for (const bool indicator : {false, true}) {
    SCOPED_TRACE(indicator ? "with indicator" : "plain");
    auto view = std::make_shared<ui::ImageView>(ui::Rect::make(0, 0, 100, 100));
    auto outcome = std::make_shared<Outcome>();
    // On Wi-Fi the policy lets the load through, so it gets as far as the check for an empty
    // address even though the policy is asked for.
    UIImageViewNetImage::setImageWithURLNeedDownload(*view, std::string(), placeholder_, recordInto(outcome), true,
                                                     indicator);
    EXPECT_EQ(view->image(), placeholder_);
    EXPECT_EQ(outcome->calls, 0);  // not inside the call
    // No load begins, so the indicator is not put up even when it was asked for.
    EXPECT_TRUE(view->subviews().empty());
    base::drainAllLoops();
    EXPECT_EQ(outcome->calls, 1);
    EXPECT_EQ(outcome->errorCode, UIImageViewNetImage::kEmptyAddressError);
    EXPECT_EQ(outcome->image, nullptr);
  }
  EXPECT_EQ(requests_.load(), 0);
  // With the policy on cellular an empty address ends held back.
  setNetwork(io::NetworkStatus::ReachableViaWWAN);
  auto view = std::make_shared<ui::ImageView>();
  // The policy is decided before the address is looked at, so the record says "1" although there
  // is nothing to download. A missing address is used here, an empty string above.
  UIImageViewNetImage::setImageWithURLNeedDownload(*view, std::nullopt, placeholder_, true, true);
  EXPECT_EQ(UIImageViewNetImage::imageDownloadSkipped(*view), "1");
}

TEST_F(NetImagePolicyTest, ProgressCacheTypeAndTheDelayedPlaceholder) {
  setNetwork(io::NetworkStatus::ReachableViaWiFi);
  auto view = std::make_shared<ui::ImageView>();
  auto outcome = std::make_shared<Outcome>();
  std::vector<std::pair<int64_t, int64_t>> progress;
  // The progress closure refers to the local vector, so the test waits for the completion before
  // it goes on.
  UIImageViewNetImage::setImageWithURL(
      *view, url("/a.png"), placeholder_, 0,
      [&progress](int64_t received, int64_t expected) { progress.emplace_back(received, expected); },
      recordInto(outcome));
  ASSERT_TRUE(test::pumpMainUntil([&] { return outcome->calls > 0; }));
  // Asserted first, because back() on an empty vector is undefined.
  ASSERT_FALSE(progress.empty());
  // The last report has to count every byte of the picture; the expected size is not compared.
  EXPECT_EQ(progress.back().first, static_cast<int64_t>(picture_.size()));
  EXPECT_EQ(outcome->url, url("/a.png"));
  EXPECT_EQ(outcome->cacheType, CacheType::None);

  // Again: from memory.
  UIImageViewNetImage::setImageWithURL(*view, url("/a.png"), placeholder_, 0, nullptr, recordInto(outcome));
  // The same outcome is used again and already stands at 1, so the wait is for a second call.
  ASSERT_TRUE(test::pumpMainUntil([&] { return outcome->calls > 1; }));
  EXPECT_EQ(outcome->cacheType, CacheType::Memory);

  // A delayed placeholder is not shown while loading, only when no picture came.
  auto delayed = std::make_shared<ui::ImageView>();
  auto failed = std::make_shared<Outcome>();
  // The placeholder is held until the result is known: the view is still empty right after this
  // call and shows the placeholder once the 404 is in.
  UIImageViewNetImage::setImageWithURL(*delayed, url("/missing.png"), placeholder_,
                                       UIImageViewNetImage::kDelayPlaceholder, recordInto(failed));
  EXPECT_EQ(delayed->image(), nullptr);
  ASSERT_TRUE(test::pumpMainUntil([&] { return failed->calls > 0; }));
  EXPECT_EQ(delayed->image(), placeholder_);
  // The server's HTTP status is handed on as the error code.
  EXPECT_EQ(failed->errorCode, 404);
}

}  // namespace

}  // namespace net_image_policy_test
