#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "base/Folders.h"
#include "app/MImageCache.h"
#include "media/MImageDownloader.h"
#include "media/UIImageViewNetImage.h"
#include "support/LoopbackHttpServer.h"
#include "ui/Image.h"
#include "ui/ImageView.h"

namespace net_image_test {

namespace {

std::string fileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// A picture host: "/a.png" and "/slow.png" (once the test opens its gate) serve two different
// pictures, "/text" serves text, anything else is missing.
struct Host {
  std::shared_ptr<test::AnswerGate> slowGate = std::make_shared<test::AnswerGate>();
  std::string red = fileBytes(base::Folders::resources() / "ico_error@2x.png");
  std::string grey = fileBytes(base::Folders::resources() / "clazz_0@2x.png");
  std::atomic<int> requests{0};
  test::LoopbackHttpServer server{[this](const test::HttpRequestRecord& request) {
    ++requests;
    test::HttpAnswer answer;
    answer.contentType = "image/png";
    if (request.path == "/a.png") {
      answer.body = red;
    } else if (request.path == "/slow.png") {
      answer.body = grey;
      answer.gate = slowGate;
    } else if (request.path == "/text") {
      answer.contentType = "text/plain";
      answer.body = "not a picture";
    } else {
      answer.status = 404;
    }
    return answer;
  }};
  std::string url(const std::string& path) const { return server.baseUrl() + path; }
  ~Host() { MImageCache::sharedImageCache().clearMemory(); }
};

// Alike pixel by pixel: the host's two pictures have one size and the same middle pixel.
bool same(const std::shared_ptr<ui::Image>& a, const std::shared_ptr<ui::Image>& b) {
  if (!a || !b || a->pixelWidth() != b->pixelWidth() || a->pixelHeight() != b->pixelHeight()) return false;
  for (int y = 0; y < a->pixelHeight(); ++y)
    for (int x = 0; x < a->pixelWidth(); ++x)
      if (!(a->pixelColor(x, y) == b->pixelColor(x, y))) return false;
  return true;
}

TEST(NetImageTest, PlaceholderFirstThenThePictureKeptInMemoryAndOnDisk) {
  Host host;
  ASSERT_FALSE(host.red.empty());
  const auto placeholder = ui::Image::named("nofond");
  const auto expected = ui::Image::fromBytes(host.red);
  auto view = std::make_shared<ui::ImageView>(ui::Rect::make(0, 0, 35, 35));
  UIImageViewNetImage::setImageWithURL(*view, host.url("/a.png"), placeholder);
  EXPECT_EQ(view->image(), placeholder);
  ASSERT_TRUE(test::pumpMainUntil([&] { return view->image() != placeholder; }));
  EXPECT_TRUE(same(view->image(), expected));
  EXPECT_FALSE(UIImageViewNetImage::isLoading(*view));
  const auto file = MImageDownloader::cacheFileForURL(host.url("/a.png"));
  EXPECT_TRUE(std::filesystem::is_regular_file(file));
  EXPECT_EQ(file.parent_path(), base::Folders::caches() / "images");

  // From memory, then (memory cleared) from disk, each set at once: no new request.
  auto second = std::make_shared<ui::ImageView>();
  UIImageViewNetImage::setImageWithURL(*second, host.url("/a.png"));
  EXPECT_TRUE(same(second->image(), expected)) << "a picture held is set at once";
  ASSERT_TRUE(test::pumpMainUntil([&] { return !UIImageViewNetImage::isLoading(*second); }));
  MImageCache::sharedImageCache().clearMemory();
  auto third = std::make_shared<ui::ImageView>();
  UIImageViewNetImage::setImageWithURL(*third, host.url("/a.png"));
  EXPECT_TRUE(same(third->image(), expected)) << "a picture on disk is set at once";
  ASSERT_TRUE(test::pumpMainUntil([&] { return !UIImageViewNetImage::isLoading(*third); }));
  EXPECT_TRUE(same(third->image(), expected));
  EXPECT_EQ(host.requests.load(), 1);
}

TEST(NetImageTest, FailuresLeaveThePlaceholderAndKeepNothing) {
  Host host;
  const auto placeholder = ui::Image::named("nofond");
  for (const char* path : {"/missing.png", "/text"}) {
    SCOPED_TRACE(path);
    auto view = std::make_shared<ui::ImageView>();
    UIImageViewNetImage::setImageWithURL(*view, host.url(path), placeholder);
    ASSERT_TRUE(test::pumpMainUntil([&] { return !UIImageViewNetImage::isLoading(*view); }));
    EXPECT_EQ(view->image(), placeholder);
    EXPECT_FALSE(std::filesystem::exists(MImageDownloader::cacheFileForURL(host.url(path))));
  }
  // No address: the placeholder only, nothing asked.
  auto view = std::make_shared<ui::ImageView>();
  UIImageViewNetImage::setImageWithURL(*view, std::nullopt, placeholder);
  EXPECT_EQ(view->image(), placeholder);
  EXPECT_FALSE(UIImageViewNetImage::isLoading(*view));
  EXPECT_EQ(host.requests.load(), 2);
}

TEST(NetImageTest, ANewLoadCancelsTheLastAndAGoneViewGetsNothing) {
  Host host;
  const auto red = ui::Image::fromBytes(host.red);
  auto view = std::make_shared<ui::ImageView>();
  UIImageViewNetImage::setImageWithURL(*view, host.url("/slow.png"));
  UIImageViewNetImage::setImageWithURL(*view, host.url("/a.png"));
  ASSERT_TRUE(test::pumpMainUntil([&] { return view->image() != nullptr; }));
  EXPECT_TRUE(same(view->image(), red));
  const auto shown = view->image();

  // A view that goes away while its picture loads is left alone; the picture is still kept.
  auto gone = std::make_shared<ui::ImageView>();
  std::weak_ptr<ui::ImageView> weak = gone;
  UIImageViewNetImage::setImageWithURL(*gone, host.url("/slow.png"));
  gone.reset();
  EXPECT_TRUE(weak.expired());
  // The slow picture comes only now, after the other one: to the cancelled load too.
  host.slowGate->open();
  ASSERT_TRUE(test::pumpMainUntil(
      [&] { return MImageCache::sharedImageCache().cachedImage(host.url("/slow.png")) != nullptr; }));
  // Every answer in and handled, the cancelled one's too: the view still shows the other one.
  ASSERT_TRUE(test::answerEveryRequest());
  EXPECT_EQ(view->image(), shown);
  EXPECT_TRUE(same(view->image(), red));
}

// Rows and screens come and go: what was kept for each picture view goes with it, however many
// views had a picture over a long use.
TEST(NetImageTest, TheStateOfViewsThatWentIsNotKept) {
  Host host;
  const size_t before = UIImageViewNetImage::trackedViewCount();
  auto kept = std::make_shared<ui::ImageView>();
  UIImageViewNetImage::setImageWithURL(*kept, host.url("/a.png"));
  ASSERT_TRUE(test::pumpMainUntil([&] { return kept->image() != nullptr; }));
  for (int index = 0; index < 5 * static_cast<int>(UIImageViewNetImage::kTrackedViewsBeforeSweep); ++index) {
    auto row = std::make_shared<ui::ImageView>();
    UIImageViewNetImage::setImageWithURL(*row, host.url("/a.png"));
    ASSERT_TRUE(test::pumpMainUntil([&] { return row->image() != nullptr; }));
  }
  EXPECT_LE(UIImageViewNetImage::trackedViewCount(), before + UIImageViewNetImage::kTrackedViewsBeforeSweep);
  // The view still there keeps its record.
  EXPECT_EQ(UIImageViewNetImage::imageURL(*kept), host.url("/a.png"));
}

TEST(NetImageTest, ALoadAskedNotToSetThePictureHandsItToTheCompletionWithItsSource) {
  Host host;
  const auto placeholder = ui::Image::named("nofond");
  std::vector<std::pair<std::shared_ptr<ui::Image>, UIImageViewNetImage::CacheType>> finished;
  auto record = [&](const std::shared_ptr<ui::Image>& image, std::optional<int64_t>, UIImageViewNetImage::CacheType type,
                    const std::string&) { finished.emplace_back(image, type); };
  auto view = std::make_shared<ui::ImageView>();
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    finished.clear();
    UIImageViewNetImage::setImageWithURL(*view, host.url("/a.png"), placeholder, UIImageViewNetImage::kAvoidSetImage,
                                         record);
    ASSERT_TRUE(test::pumpMainUntil([&] { return !finished.empty(); }));
    EXPECT_EQ(view->image(), placeholder);
    EXPECT_TRUE(same(finished[0].first, ui::Image::fromBytes(host.red)));
    // The first comes from the host, the second from the memory cache.
    EXPECT_EQ(finished[0].second == UIImageViewNetImage::CacheType::Memory, pass == 1);
  }
  std::filesystem::remove(MImageDownloader::cacheFileForURL(host.url("/a.png")));
}

}  // namespace

}  // namespace net_image_test
