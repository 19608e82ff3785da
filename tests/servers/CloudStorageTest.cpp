// The stand-in cloud storage, through the program's own pieces: request "222" gives the upload
// token, the program's uploader puts a file under its key, the picture downloader reads it at a
// size asked with "?imageView2/...", and the size query "?imageInfo" answers its width and
// height. Keys that are not names and files over the bound are refused, and nothing outside the
// storage's folder is ever read or written. A file is served in the one byte range asked, as the
// video player asks for the parts of a clip it moves to.

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/TempData.h"
#include "base/Folders.h"
#include "base/Log.h"
#include "io/HttpClient.h"
#include "media/GstVideoPlayer.h"
#include "media/MImageDownloader.h"
#include "net/ImageService.h"
#include "sdk/CloudUploader.h"
#include "servers/RawSocket.h"
#include "servers/StandInFixture.h"
#include "base/Clock.h"
#include "support/TestEnvironment.h"
#include "serving/AccountBook.h"
#include "serving/CloudPictures.h"
#include "serving/CloudStorage.h"
#include "serving/PublicAccountDirectoryRequests.h"
#include "ui/Color.h"
#include "ui/GraphicsContext.h"
#include "ui/Image.h"

namespace cloud_storage_test {

namespace {

namespace fs = std::filesystem;
using base::Json;
using namespace std::chrono_literals;

class CloudStorageTest : public test::StandInTest {
 protected:
  void SetUp() override {
    StandInTest::SetUp();
    setenv(sdk::CloudUploader::kUploadHostVariable, servers_->cloud().uploadHost().c_str(), 1);
    previousBase_ = TempData::sharedInstance().qiniuUrl;
    // Where the first-open answer says downloads come from.
    TempData::sharedInstance().setQiniuBaseUrl(
        GameCommon::fieldText(call("389", {{"token", ""}}).entity, "qiniuUrl"));
    folder_ = base::Folders::temporary() / "cloud-test";
    base::Folders::ensure(folder_);
  }
  void TearDown() override {
    unsetenv(sdk::CloudUploader::kUploadHostVariable);
    TempData::sharedInstance().qiniuUrl = previousBase_;
    fs::remove_all(folder_);
    fs::remove_all(MImageDownloader::cacheFileForURL("x").parent_path());
    StandInTest::TearDown();
  }

  std::string uploadToken() {
    const Reply reply = call("222");
    EXPECT_TRUE(reply.ok);
    // A token stores one file: the program is told not to keep it for a second.
    EXPECT_EQ(GameCommon::fieldText(reply.entity, "expireSeconds"), "0");
    return GameCommon::fieldText(reply.entity, "uploadToken");
  }

  struct Put {
    bool done = false;
    int status = 0;
    bool ok = false;
    Json answer;
  };
  // Uploads the bytes under the key with the program's uploader and waits for the end.
  Put put(const std::string& bytes, const std::string& key, const std::string& token) {
    const fs::path file = folder_ / "upload.bin";
    EXPECT_TRUE(base::writeFileAtomically(file, bytes));
    auto result = std::make_shared<Put>();
    sdk::CloudUploader uploader(folder_ / "records");
    uploader.put(file, key, token, nullptr,
                 [result](const sdk::CloudResponseInfo& info, const std::string&, const Json& answer) {
                   result->done = true;
                   result->status = info.statusCode;
                   result->ok = info.isOk();
                   result->answer = answer;
                 });
    EXPECT_TRUE(test::pumpMainUntil([&] { return result->done; })) << key;
    return *result;
  }

  // The picture the program's downloader gets for the address (nullptr when none).
  std::shared_ptr<ui::Image> load(const std::string& url) {
    bool done = false;
    std::shared_ptr<ui::Image> image;
    auto running = MImageDownloader::sharedDownloader().loadImage(
        url, [&](const std::shared_ptr<ui::Image>& loaded) {
          done = true;
          image = loaded;
        });
    EXPECT_TRUE(test::pumpMainUntil([&] { return done; })) << url;
    return image;
  }

  // Status and body of a plain request.
  std::pair<int, std::string> fetch(const std::string& url, bool post = false) {
    bool done = false;
    int status = 0;
    std::string body;
    io::HttpClient client;
    client.setAcceptableContentTypes({});
    auto finish = [&](const io::HttpOperationRef& operation) {
      done = true;
      status = operation->statusCode();
      body = operation->responseString();
    };
    if (post) {
      client.post(url, "", "application/x-www-form-urlencoded",
                  [&](const io::HttpOperationRef& operation, const Json&) { finish(operation); },
                  [&](const io::HttpOperationRef& operation, const io::HttpError&) { finish(operation); });
    } else {
      client.get(url, [&](const io::HttpOperationRef& operation, const Json&) { finish(operation); },
                 [&](const io::HttpOperationRef& operation, const io::HttpError&) { finish(operation); });
    }
    EXPECT_TRUE(test::pumpMainUntil([&] { return done; })) << url;
    return {status, body};
  }

  // The width and height of a picture's bytes; nothing when they are not a picture.
  std::optional<std::pair<int, int>> sizeOf(const std::string& bytes) {
    const fs::path file = folder_ / "answer.bin";
    if (!base::writeFileAtomically(file, bytes)) return std::nullopt;
    const auto info = serving::cloudPictureInfo(file);
    if (!info) return std::nullopt;
    return std::make_pair(info->width, info->height);
  }
  // A JPEG of width × height pixels.
  static std::string drawn(double width, double height) {
    auto context = ui::GraphicsContext::makeImageContext({width, height}, 1);
    context->setFillColor(ui::Color::rgb(0.2, 0.4, 0.9));
    context->fillRect(ui::Rect::make(0, 0, width, height));
    return context->makeImage()->jpegData(0.9);
  }

  // A GET of the path with the headers given, through a plain connection: the status, the
  // headers (names in lower case) and the body.
  struct RawAnswer {
    int status = 0;
    std::map<std::string, std::string> headers;
    std::string body;
    // "" when the answer has none of that name.
    std::string header(const std::string& name) const {
      const auto found = headers.find(name);
      return found == headers.end() ? "" : found->second;
    }
  };
  RawAnswer rawGet(const std::string& path, const std::string& headers) {
    test::RawSocket socket(servers_->cloud().port());
    EXPECT_TRUE(socket.send("GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + headers + "\r\n"));
    const std::optional<std::string> all = socket.readToEnd(60s);
    RawAnswer answer;
    if (!all) return answer;
    const size_t end = all->find("\r\n\r\n");
    if (all->rfind("HTTP/1.1 ", 0) != 0 || end == std::string::npos) return answer;
    answer.status = std::atoi(all->c_str() + 9);
    answer.body = all->substr(end + 4);
    for (size_t line = all->find("\r\n") + 2; line < end;) {
      const size_t next = all->find("\r\n", line);
      const std::string text = all->substr(line, next - line);
      const size_t colon = text.find(':');
      std::string name = text.substr(0, colon);
      for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (colon != std::string::npos) answer.headers[name] = text.substr(text.find_first_not_of(' ', colon + 1));
      line = next + 2;
    }
    return answer;
  }

  fs::path folder_;
  std::string previousBase_;
};

TEST_F(CloudStorageTest, AnUploadedPictureComesBackWholeAtTheSizeAskedAndWithItsSize) {
  const auto picture = serving::cloudDrawnPicture(600, 0x3366cc);
  ASSERT_TRUE(picture);
  const std::string key = "0123456789ABCDEF0123456789ABCDEF";
  const Put stored = put(*picture, key, uploadToken());
  ASSERT_TRUE(stored.ok) << stored.answer;
  EXPECT_EQ(stored.status, 200);
  EXPECT_EQ(stored.answer["key"], key);
  EXPECT_FALSE(GameCommon::fieldText(stored.answer, "hash").empty());

  // The whole file, byte for byte.
  EXPECT_EQ(fetch(ImageService::getImgUrl(Json(key))).second, *picture);
  // The chat's thumbnail: exactly 160 × 160 (mode 1 crops); mode 2 keeps the proportions inside.
  struct Case {
    std::string address;
    double width;
    double height;
  };
  const std::vector<Case> cases = {
      {ImageService::getImageUrl3(Json(key), 160).value_or(""), 160, 160},
      {ImageService::getImageUrlStringWithImageStr(ImageService::getImgUrl(Json(key)), 1, 300, 100),
       300, 100},
      {ImageService::getImageUrlStringWithImageStr(ImageService::getImgUrl(Json(key)), 2, 300, 100),
       100, 100},
      {ImageService::getImgUrl(Json(key)), 600, 600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    const auto image = load(c.address);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), c.width);
    EXPECT_EQ(image->size().height * image->scale(), c.height);
  }
  // The size query, as the posting screens send it.
  bool done = false;
  Json info;
  NetManager::singleton().requestOtherWithURLStr(
      ImageService::getImgUrl(Json(key)) + "?imageInfo", Json::object(),
      [&](const io::HttpOperationRef&, const Json& answer) {
        done = true;
        info = answer;
      },
      [&](const io::HttpOperationRef&, const io::HttpError&) { done = true; });
  ASSERT_TRUE(test::pumpMainUntil([&] { return done; }));
  EXPECT_EQ(info["width"], 600);
  EXPECT_EQ(info["height"], 600);
  EXPECT_EQ(info["format"], "png");

  // A voice file is kept and served as it came; asking it for a picture size is refused.
  const std::string voiceKey = "audio/20261215/0123456789abcdef.spx";
  ASSERT_TRUE(put(std::string("OggS") + std::string(3000, 'v'), voiceKey, uploadToken()).ok);
  const auto voice = fetch(servers_->cloud().downloadUrl() + voiceKey);
  EXPECT_EQ(voice.first, 200);
  EXPECT_EQ(voice.second.size(), 3004u);
  EXPECT_EQ(fetch(servers_->cloud().downloadUrl() + voiceKey + "?imageView2/1/w/80/h/80").first,
            400);
  // A key keeps its first file.
  const Put again = put("something else", key, uploadToken());
  EXPECT_FALSE(again.ok);
  EXPECT_EQ(again.status, 614);
}

TEST_F(CloudStorageTest, KeysThatAreNotNamesBadTokensAndOversizedFilesAreRefused) {
  // A file beside the state folder that a key climbing out of the storage would reach.
  const fs::path outside = stateFolder_ / "secret";
  ASSERT_TRUE(base::writeFileAtomically(outside, "not for download"));
  const std::string token = uploadToken();
  struct Case {
    std::string what;
    std::string bytes;
    std::string key;
    std::string token;
    int status;
  };
  const std::vector<Case> cases = {
      {"a key climbing out", "x", "../x", token, 400},
      {"a key climbing out of a folder", "x", "audio/../../x", token, 400},
      {"an absolute key", "x", "/tmp/x", token, 400},
      {"an empty part", "x", "audio//x", token, 400},
      {"a backslash", "x", "a\\x", token, 400},
      {"a key over the bound", "x", std::string(serving::CloudStorage::kMaxKeyLength + 1, 'k'),
       token, 400},
      {"a token never issued", "x", "fine", token + "0", 401},
      {"a file over the bound", std::string(serving::CloudStorage::kMaxFileSize + 1, 'z'), "big",
       token, 413},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Put refused = put(c.bytes, c.key, c.token);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.status, c.status);
    EXPECT_TRUE(refused.answer.is_object() && refused.answer.contains("error")) << refused.answer;
  }
  EXPECT_FALSE(fs::exists(stateFolder_.parent_path() / "x"));
  EXPECT_FALSE(fs::exists(stateFolder_ / "x"));
  EXPECT_FALSE(fs::exists(stateFolder_ / "cloud" / "big"));
  EXPECT_EQ(base::readFile(outside), "not for download");

  // Downloads under such keys (escaped, so that no client tidies them away) find nothing.
  const std::string base = servers_->cloud().downloadUrl();
  for (const char* path : {"..%2Fsecret", "%2E%2E/secret", "a%00b", "cloud%2F..%2F..%2Fsecret"}) {
    SCOPED_TRACE(path);
    const auto answer = fetch(base + path);
    EXPECT_EQ(answer.first, 400);
    EXPECT_EQ(answer.second.find("not for download"), std::string::npos);
  }
  // Sizes out of bounds are refused before any picture is made.
  ASSERT_TRUE(put(*serving::cloudDrawnPicture(100, 0x112233), "p", token).ok);
  for (const char* query : {"imageView2/1/w/0/h/10", "imageView2/1/w/5000/h/10",
                                   "imageView2/9/w/10/h/10", "imageView2/1/w/-1/h/10",
                                   "imageView2/1/x/10/h/10"}) {
    SCOPED_TRACE(query);
    EXPECT_EQ(fetch(base + "p?" + std::string(query)).first, 400);
  }
  EXPECT_EQ(fetch(base + "missing").first, 404);
}

TEST_F(CloudStorageTest, PicturesAtAnySizeStayWithinTheBoundAndAreMadeOnce) {
  const std::string base = servers_->cloud().downloadUrl();
  const std::string token = uploadToken();
  ASSERT_TRUE(put(drawn(16, 100), "tall", token).ok);
  struct Case {
    const char* query;
    int width;
    int height;
  };
  const Case cases[] = {
      // Covering 4096 wide would make it 25600 high: it grows no further than the bound.
      {"imageView2/3/w/4096", 655, 4096},
      {"imageView2/3/h/200", 32, 200},
      // Cut to the proportions asked, then scaled: exactly the size, nothing larger on the way.
      {"imageView2/1/w/4096", 4096, 4096},
      {"imageView2/1/w/4096/h/16", 4096, 16},
      // Inside the size, never larger than the picture.
      {"imageView2/2/w/4096", 16, 100},
      {"imageView2/0/h/50", 8, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    const auto answer = fetch(base + "tall?" + c.query);
    ASSERT_EQ(answer.first, 200);
    EXPECT_EQ(sizeOf(answer.second), std::make_pair(c.width, c.height));
  }
  // Asked again, a size is served as it was made.
  const int64_t made = servers_->cloud().picturesMade();
  for (const Case& c : cases) EXPECT_EQ(fetch(base + "tall?" + c.query).first, 200);
  EXPECT_EQ(servers_->cloud().picturesMade(), made);
  EXPECT_EQ(fetch(base + "tall?imageView2/1/w/20/h/20").first, 200);
  EXPECT_EQ(servers_->cloud().picturesMade(), made + 1);

  // A kept picture beyond the bound is served whole, but never resized.
  ASSERT_TRUE(put(drawn(5000, 20), "wide", uploadToken()).ok);
  EXPECT_EQ(fetch(base + "wide").first, 200);
  for (const char* query : {"imageView2/2/w/100", "imageView2/1/w/10/h/10", "imageView2/3/h/4"}) {
    SCOPED_TRACE(query);
    EXPECT_EQ(fetch(base + "wide?" + query).first, 400);
  }
}

TEST_F(CloudStorageTest, AnUploadTokenStoresOneFileAndAUsersFilesAreBounded) {
  // Without a session: one key, which its upload may repeat, and no other.
  const std::string anonymous = uploadToken();
  ASSERT_TRUE(put("first", "one", anonymous).ok);
  EXPECT_TRUE(put("first", "one", anonymous).ok);
  const Put second = put("second", "two", anonymous);
  EXPECT_FALSE(second.ok);
  EXPECT_EQ(second.status, 401);
  EXPECT_EQ(fetch(servers_->cloud().downloadUrl() + "two").first, 404);

  // With a session the files count to its user, up to his bound.
  servers_->cloud().setMaxBytesPerUser(1000);
  const std::string session = servers_->accounts().issueToken("10001");
  auto userToken = [&] {
    const Reply reply = call("222", Json::object(), session);
    EXPECT_TRUE(reply.ok);
    return GameCommon::fieldText(reply.entity, "uploadToken");
  };
  ASSERT_TRUE(put(std::string(600, 'a'), "mine-1", userToken()).ok);
  const std::string over = userToken();
  const Put refused = put(std::string(600, 'b'), "mine-2", over);
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.status, 403);
  EXPECT_TRUE(put(std::string(400, 'c'), "mine-3", over).ok);
  EXPECT_FALSE(put(std::string(1, 'd'), "mine-4", userToken()).ok);
  // Another user's, and files of nobody's session, have bounds of their own.
  const Reply other = call("222", Json::object(), servers_->accounts().issueToken("10002"));
  EXPECT_TRUE(put(std::string(600, 'e'), "theirs", GameCommon::fieldText(other.entity, "uploadToken")).ok);
  EXPECT_TRUE(put(std::string(600, 'f'), "nobodys", uploadToken()).ok);
}

TEST_F(CloudStorageTest, ASessionsUnusedUploadTokensAndAKeysFoldersAreBounded) {
  using serving::CloudStorage;
  const std::string session = servers_->accounts().issueToken("10001");
  std::vector<std::string> tokens;
  for (int64_t i = 0; i < CloudStorage::kUnusedTokensPerUser; ++i) {
    const Reply reply = call("222", Json::object(), session);
    ASSERT_TRUE(reply.ok) << i;
    tokens.push_back(GameCommon::fieldText(reply.entity, "uploadToken"));
  }
  EXPECT_EQ(call("222", Json::object(), session).error["failMessage"], "上传凭证生成失败");
  // Another user is not held up; a token used makes room for one more.
  EXPECT_TRUE(call("222", Json::object(), servers_->accounts().issueToken("10002")).ok);
  ASSERT_TRUE(put("a file", "used-one", tokens.front()).ok);
  EXPECT_TRUE(call("222", Json::object(), session).ok);
  EXPECT_FALSE(call("222", Json::object(), session).ok);
  // A key nests a few folders at most.
  std::string deepest = "k";
  for (int i = 1; i < CloudStorage::kMaxKeyParts; ++i) deepest = "f/" + deepest;
  EXPECT_TRUE(put("deep", deepest, tokens[1]).ok) << deepest;
  const Put deeper = put("deeper", "f/" + deepest, tokens[2]);
  EXPECT_FALSE(deeper.ok);
  EXPECT_EQ(deeper.status, 400);
}

TEST_F(CloudStorageTest, ManySizesOfOneLargePictureLeaveAnotherPicturesThumbnailWaitingForNone) {
  ASSERT_TRUE(servers_->cloud().put("large.jpg", drawn(4000, 3000)));
  ASSERT_TRUE(servers_->cloud().put("small.jpg", drawn(200, 200)));
  // Eight clients at once, each asking the large picture at a size of its own.
  std::vector<std::unique_ptr<test::RawSocket>> large;
  for (int i = 0; i < 8; ++i) {
    large.push_back(std::make_unique<test::RawSocket>(servers_->cloud().port()));
    const std::string side = std::to_string(3000 - 100 * i);
    ASSERT_TRUE(large.back()->send("GET /large.jpg?imageView2/1/w/" + side + "/h/" + side + " HTTP/1.1\r\n\r\n"));
  }
  // Another user's thumbnail is answered while the large picture's sizes are still being made.
  test::RawSocket small(servers_->cloud().port());
  ASSERT_TRUE(small.send("GET /small.jpg?imageView2/1/w/60/h/60 HTTP/1.1\r\n\r\n"));
  const auto thumbnail = small.readToEnd(60s);
  ASSERT_TRUE(thumbnail);
  EXPECT_EQ(thumbnail->rfind("HTTP/1.1 200", 0), 0u) << thumbnail->substr(0, 100);
  int waiting = 0;
  for (auto& socket : large) waiting += socket->endedWithin(0ms) || !socket->received.empty() ? 0 : 1;
  EXPECT_GE(waiting, 6) << "the thumbnail waited behind the large picture's sizes";
  for (auto& socket : large) {
    const auto answer = socket->readToEnd(60s);
    ASSERT_TRUE(answer);
    EXPECT_EQ((socket->received + *answer).rfind("HTTP/1.1 200", 0), 0u);
  }
}

TEST_F(CloudStorageTest, OnlyJpegPngAndGifAreResizedAndAnyOtherFileIsRefusedUnread) {
  const std::string base = servers_->cloud().downloadUrl();
  // A GIF of one pixel, and files of formats the system's picture loaders read too but the
  // program never sends, each small and cheap to make: the server must not hand them to a loader.
  const std::string gif(
      "GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00!\xf9\x04\x01\x00\x00\x00\x00,\x00\x00"
      "\x00\x00\x01\x00\x01\x00\x00\x02\x02" "D\x01\x00;",
      43);
  // Small and plain here; filters on a large canvas make such a file cost minutes to draw.
  const std::string svg =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\">"
      "<rect width=\"64\" height=\"64\" fill=\"#36c\"/></svg>";
  const std::string bmp = std::string("BM") + std::string(52, '\0');
  const std::string xpm = "/* XPM */\nstatic char *x[] = {\"1 1 1 1\", \"a c #ff0000\", \"a\"};\n";
  const std::string tiff = std::string("II*\0", 4) + std::string(60, '\0');
  struct Case {
    const char* what;
    std::string bytes;
    bool resized;
  };
  const Case cases[] = {
      {"a GIF, as its first frame", gif, true},
      {"a PNG", *serving::cloudDrawnPicture(40, 0x3366cc), true},
      {"a JPEG", drawn(40, 30), true},
      {"an SVG", svg, false},
      {"an SVG behind a PNG's name", svg, false},
      {"a BMP head", bmp, false},
      {"an XPM", xpm, false},
      {"a TIFF head", tiff, false},
      {"a PNG's signature alone", std::string("\x89PNG\r\n\x1a\n", 8), false},
  };
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string key = "kind-" + std::to_string(++number) + (std::string(c.what).find("PNG's name") != std::string::npos ? ".png" : "");
    ASSERT_TRUE(put(c.bytes, key, uploadToken()).ok);
    const auto answer = fetch(base + key + "?imageView2/1/w/10/h/10");
    EXPECT_EQ(answer.first, c.resized ? 200 : 400);
    if (c.resized) {
      EXPECT_EQ(sizeOf(answer.second), std::make_pair(10, 10));
    } else {
      EXPECT_EQ(fetch(base + key + "?imageInfo", /*post=*/true).first, 400);
      // The file itself is served as it came.
      EXPECT_EQ(fetch(base + key).second, c.bytes);
    }
  }
}

TEST_F(CloudStorageTest, APictureThatDoesNotDecodeInItsTimeIsNotResized) {
  const std::string base = servers_->cloud().downloadUrl();
  ASSERT_TRUE(put(drawn(300, 200), "slow", uploadToken()).ok);
  servers_->cloud().setPictureTime(std::chrono::milliseconds(0));
  EXPECT_EQ(fetch(base + "slow?imageView2/2/w/100").first, 400);
  servers_->cloud().setPictureTime(serving::CloudStorage::kPictureTime);
  const auto answer = fetch(base + "slow?imageView2/2/w/100");
  EXPECT_EQ(answer.first, 200);
  EXPECT_EQ(sizeOf(answer.second), std::make_pair(100, 67));
}

TEST_F(CloudStorageTest, TokensAndBytesWithoutASessionAreBoundedPerAddressAndHour) {
  servers_->cloud().setAnonymousBounds(3, 1000);
  // Three tokens without a session in the hour, then none; with a session the user's own bounds.
  std::vector<std::string> tokens;
  for (int i = 0; i < 3; ++i) tokens.push_back(uploadToken());
  const Reply fourth = call("222");
  EXPECT_FALSE(fourth.ok);
  const Reply withSession = call("222", Json::object(), servers_->accounts().issueToken("10001"));
  ASSERT_TRUE(withSession.ok);
  // Their files share the address's bytes: a signed-in user who leaves his session out gets no
  // room of his own.
  EXPECT_TRUE(put(std::string(600, 'a'), "anon-1", tokens[0]).ok);
  const Put over = put(std::string(600, 'b'), "anon-2", tokens[1]);
  EXPECT_FALSE(over.ok);
  EXPECT_EQ(over.status, 403);
  EXPECT_TRUE(put(std::string(400, 'c'), "anon-3", tokens[2]).ok);
  // The session's token counts to its user, not to the address.
  EXPECT_TRUE(put(std::string(900, 'd'), "mine", GameCommon::fieldText(withSession.entity, "uploadToken")).ok);
  // An hour later the address may ask and store again.
  test::clock().advance(3600);
  const std::string later = uploadToken();
  EXPECT_TRUE(put(std::string(900, 'e'), "anon-4", later).ok);
}

TEST_F(CloudStorageTest, AFileIsServedInTheOneByteRangeAskedAndSaysItTakesRanges) {
  std::string bytes;
  for (int i = 0; i < 1000; ++i) bytes.push_back(static_cast<char>(i % 251));
  ASSERT_TRUE(servers_->cloud().put("ranged.bin", bytes));
  struct Case {
    std::string range;  // the Range header's value ("" for none)
    int status;
    std::string contentRange;  // "" for none
    size_t from;               // the part of the file the body is
    size_t length;
  };
  const std::vector<Case> cases = {
      {"", 200, "", 0, 1000},
      {"bytes=0-99", 206, "bytes 0-99/1000", 0, 100},
      {"bytes=900-", 206, "bytes 900-999/1000", 900, 100},
      {"bytes=999-999", 206, "bytes 999-999/1000", 999, 1},
      // An end past the file's is the file's.
      {"bytes=990-5000", 206, "bytes 990-999/1000", 990, 10},
      {"bytes=-10", 206, "bytes 990-999/1000", 990, 10},
      {"bytes=-5000", 206, "bytes 0-999/1000", 0, 1000},
      // Nothing of the file lies in the range.
      {"bytes=1000-", 416, "bytes */1000", 0, 0},
      {"bytes=4000-4999", 416, "bytes */1000", 0, 0},
      {"bytes=-0", 416, "bytes */1000", 0, 0},
      // What is no single range of bytes is passed over: the whole file.
      {"bytes=0-9,20-29", 200, "", 0, 1000},
      {"bytes=9-0", 200, "", 0, 1000},
      {"bytes=a-9", 200, "", 0, 1000},
      {"bytes=", 200, "", 0, 1000},
      {"lines=0-9", 200, "", 0, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.range);
    const RawAnswer answer = rawGet("/ranged.bin", c.range.empty() ? "" : "Range: " + c.range + "\r\n");
    EXPECT_EQ(answer.status, c.status);
    EXPECT_EQ(answer.header("content-range"), c.contentRange);
    if (c.status != 416) {
      EXPECT_EQ(answer.header("accept-ranges"), "bytes");
      EXPECT_EQ(answer.header("content-type"), "application/octet-stream");
      EXPECT_EQ(answer.body, bytes.substr(c.from, c.length));
    }
    EXPECT_EQ(answer.header("content-length"), std::to_string(answer.body.size()));
  }
  // A range asked only of a file an earlier answer named (none names one) gets the whole file.
  const RawAnswer ifRange = rawGet("/ranged.bin", "Range: bytes=0-9\r\nIf-Range: \"v1\"\r\n");
  EXPECT_EQ(ifRange.status, 200);
  EXPECT_EQ(ifRange.body, bytes);
  // A picture's size is made whole each time; a file not kept is not there in any part.
  ASSERT_TRUE(servers_->cloud().put("ranged.png", *serving::cloudDrawnPicture(40, 0x3366cc)));
  const RawAnswer sized = rawGet("/ranged.png?imageView2/1/w/10/h/10", "Range: bytes=0-9\r\n");
  EXPECT_EQ(sized.status, 200);
  EXPECT_EQ(sizeOf(sized.body), std::make_pair(10, 10));
  EXPECT_EQ(sized.headers.count("content-range"), 0u);
  EXPECT_EQ(rawGet("/missing.bin", "Range: bytes=0-9\r\n").status, 404);
}

// The device's video player on the clip a video item plays: moved to the middle, it shows the
// middle's picture and plays on from there to the end, and logs no failure.
TEST_F(CloudStorageTest, TheVideoPlayerMovesWithinTheCloudsClipAndPlaysOnFromThere) {
  using serving::PublicAccountDirectoryRequests;
  ASSERT_TRUE(servers_->cloud().put(PublicAccountDirectoryRequests::kClipKey, PublicAccountDirectoryRequests::drawnClip()));
  const Reply clip = call("900", Json{{"externalLink", "http://127.0.0.1/channel-pages/ct5002"}},
                          servers_->accounts().issueToken("10001"));
  ASSERT_TRUE(clip.ok);
  auto player = std::make_shared<media::GstVideoPlayer>();
  // GStreamer works on threads of its own; the player reads its news on the run loop's clock.
  auto waitFor = [&](const std::function<bool()>& condition) {
    const auto limit = std::chrono::steady_clock::now() + 20s;
    while (!condition() && std::chrono::steady_clock::now() < limit) {
      test::clock().advance(media::GstVideoPlayer::kBusPollInterval);
      std::this_thread::sleep_for(5ms);
    }
    return condition();
  };
  // The columns of the first row the bar lights (white), as "first-last".
  auto bar = [&] {
    const media::VideoFrame frame = player->currentFrame();
    std::string lit;
    for (int x = 0; x < frame.width && !frame.isEmpty(); ++x)
      if (frame.rgb.substr(static_cast<size_t>(x) * 3, 3) == std::string(3, '\xff'))
        lit = (lit.empty() ? std::to_string(x) : lit.substr(0, lit.find('-'))) + "-" + std::to_string(x);
    return lit;
  };
  player->setContentURL(clip.entity.value("url", ""));
  player->prepareToPlay();
  ASSERT_TRUE(waitFor([&] { return player->readyForDisplay(); }));
  EXPECT_NEAR(player->duration(), PublicAccountDirectoryRequests::kClipSeconds, 1e-6);
  EXPECT_EQ(bar(), "") << "the bar has not come in on the first picture";
  // Picture 15 of ten a second: the bar of 16 columns has come 15 × 176 / 29 columns in.
  player->setCurrentPlaybackTime(1.5);
  EXPECT_TRUE(waitFor([&] { return bar() == "75-90"; })) << "the picture stayed at " << bar();
  player->play();
  EXPECT_TRUE(waitFor([&] { return player->playbackState() == media::MoviePlaybackState::Stopped; }))
      << "the clip did not play on to its end";
  EXPECT_NEAR(player->currentPlaybackTime(), PublicAccountDirectoryRequests::kClipSeconds, 0.2);
  const std::string log = base::log::takeCaptured();
  EXPECT_EQ(log.find("media: the video failed"), std::string::npos) << log;
  player.reset();
  test::clock().advance(0);
}

TEST_F(CloudStorageTest, ABubbleSkinsPicturesAreNamesEvenWithoutASkin) {
  // The chat asks for "<skin>_l@2x.png" and "<skin>_r@2x.png", "_l@2x.png" when a message names no
  // skin: a name like any other, found when kept and missing when not.
  const std::string base = servers_->cloud().downloadUrl();
  ASSERT_TRUE(put(*serving::cloudDrawnPicture(40, 0x3366cc), "gold_l@2x.png", uploadToken()).ok);
  EXPECT_EQ(fetch(base + "gold_l@2x.png").first, 200);
  EXPECT_EQ(fetch(base + "_l@2x.png").first, 404);
  EXPECT_EQ(fetch(base + "_r%402x.png").first, 404);
}

}  // namespace

}  // namespace cloud_storage_test
