/*
 * Exercises the upload path end to end: a token is taken from user defaults or asked for with
 * request "222", the file is then sent to the upload host, and the outcome comes back through a
 * delegate or a pair of blocks. Most tests script the "222" answer first, start an upload, pump
 * the main loop until the outcome is recorded, and then compare the host's form fields, the
 * request count and the stored defaults. The token and its expiry live in the shared standard
 * defaults, so a test that depends on their absence removes them itself.
 */
#include "net/UpLoadFileService.h"

#include <regex>
#include <type_traits>

#include "UploadFixture.h"
#include "base/Clock.h"
#include "base/UserDefaults.h"
#include "net/UpLoadImageService.h"
#include "support/TestEnvironment.h"

namespace up_load_file_service_test {

using base::Json;

namespace {

// An absent value leaves its key as it was instead of removing it, so a caller that needs a key
// missing must remove it first.
void storeToken(const std::optional<std::string>& token, const std::optional<std::string>& expiry) {
  auto& defaults = base::UserDefaults::standard();
  if (token) defaults.setString(UpLoadFileService::kTokenKey, *token);
  if (expiry) defaults.setString(UpLoadFileService::kExpiryKey, *expiry);
}

}  // namespace

TEST_F(UploadTest, CachedTokenIsUsedOnlyWhileNowIsBeforeItsExpiry) {
  // Read once so that all rows share one moment. The "valid" row has a margin of a single
  // millisecond, which holds only while the clock stands still up to the check.
  const long long now = base::nowMs();
  struct Case {
    const char* name;
    std::optional<std::string> token;
    std::optional<std::string> expiry;
    bool reused;
  };
  const std::vector<Case> cases = {
      {"valid", "CACHED", std::to_string(now + 1), true},
      {"expiry is now", "CACHED", std::to_string(now), false},
      {"expired", "CACHED", std::to_string(now - 5000), false},
      {"no expiry", "CACHED", std::nullopt, false},
      {"expiry 0", "CACHED", "0", false},
      {"unreadable expiry", "CACHED", "soon", false},
      {"no token", std::nullopt, std::to_string(now + 60000), false},
      {"empty token counts as present", "", std::to_string(now + 60000), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto& defaults = base::UserDefaults::standard();
    // Both keys are cleared because storeToken skips absent values. Otherwise the "no token" row
    // would find "CACHED" left by the row before it, and with an expiry 60 seconds ahead that
    // token would be reused.
    defaults.removeObjectForKey(UpLoadFileService::kTokenKey);
    defaults.removeObjectForKey(UpLoadFileService::kExpiryKey);
    storeToken(c.token, c.expiry);
    EXPECT_EQ(UpLoadFileService::cachedToken().has_value(), c.reused);
    if (c.reused) {
      // Comparing the optionals tells an empty token that is present from no token at all, which
      // the last row relies on.
      EXPECT_EQ(UpLoadFileService::cachedToken(), c.token);
    }
  }
}

TEST_F(UploadTest, NewTokenIsStoredAndReusedUntilItExpiresOnTheClock) {
  answerToken("FRESH-TOKEN", 60);
  auto delegate = std::make_shared<RecordingUploadDelegate>();
  const std::string file = localFile("a.jpg", "picture bytes");
  // The same moment in two units: seconds for moving the test clock, milliseconds for the stored
  // expiry.
  const double start = base::now();
  const long long askedAt = base::nowMs();

  UpLoadFileService::singleton().simpleUpload(file, delegate);
  ASSERT_TRUE(test::pumpMainUntil([&] { return delegate->reports.size() == 1; }));
  ASSERT_EQ(delegate->reports[0].kind, "succeeded");
  EXPECT_EQ(server_.requests("222").size(), 1u);
  const auto envelope = server_.requests("222")[0].envelope;
  EXPECT_EQ(envelope["method"], "222");
  EXPECT_FALSE(envelope.contains("token"));
  EXPECT_FALSE(envelope.contains("params"));

  auto& defaults = base::UserDefaults::standard();
  EXPECT_EQ(defaults.stringForKey("uploadImageToken"), "FRESH-TOKEN");
  // The lifetime arrives in seconds and is stored as an absolute time in milliseconds: 60 becomes
  // askedAt + 60000, written as decimal text.
  EXPECT_EQ(defaults.stringForKey("tokenEfficaciousTime"), std::to_string(askedAt + 60 * 1000));
  ASSERT_EQ(host_.uploads().size(), 1u);
  EXPECT_EQ(host_.uploads()[0].fields.at("token"), "FRESH-TOKEN");
  // The key the delegate hears must be the one the service put in the upload form, since that is
  // the name the file was stored under.
  EXPECT_EQ(delegate->reports[0].value["key"], host_.uploads()[0].fields.at("key"));

  // One millisecond before the expiry the token is reused; at the expiry it is stale.
  test::clock().setNow(start + 59.999);
  UpLoadFileService::singleton().simpleUpload(file, delegate);
  ASSERT_TRUE(test::pumpMainUntil([&] { return delegate->reports.size() == 2; }));
  // The count is still one, so the second upload took its token from the defaults.
  EXPECT_EQ(server_.requests("222").size(), 1u);

  test::clock().setNow(start + 60);
  UpLoadFileService::singleton().simpleUpload(file, delegate);
  ASSERT_TRUE(test::pumpMainUntil([&] { return delegate->reports.size() == 3; }));
  EXPECT_EQ(server_.requests("222").size(), 2u);
}

TEST_F(UploadTest, KeysHaveTheirForms) {
  const std::string a = UpLoadFileService::pictureKey();
  const std::string b = UpLoadFileService::pictureKey();
  EXPECT_TRUE(std::regex_match(a, std::regex("[0-9A-F]{32}"))) << a;
  EXPECT_NE(a, b);

  // The date part uses the week-based year: in the last days of December that can already be
  // the next year. The server has always received keys made this way.
  struct Case {
    const char* date;  // Shanghai time, as a moment
    double when;
    const char* datePart;
  };
  // The first argument counts days from 15 June 2026: 168 days reach the end of November, so 195
  // is 27 December. Weeks here start on Monday, and the week holding 1 January is week 1 of the
  // new year. That differs from ISO 8601, which puts 28 December 2026 in week 53 of 2026.
  const std::vector<Case> cases = {
      {"2026-06-15 10:00", test::shanghaiTime(0, 10, 0), "20260615"},
      {"2026-12-27 23:59 (Sunday)", test::shanghaiTime(195, 23, 59), "20261227"},
      {"2026-12-28 00:00 (Monday, week 1 of 2027)", test::shanghaiTime(196, 0, 0), "20271228"},
      {"2026-12-31 12:00", test::shanghaiTime(199, 12, 0), "20271231"},
      {"2027-01-01 00:30", test::shanghaiTime(200, 0, 30), "20270101"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.date);
    test::clock().setNow(c.when);
    const std::string key = UpLoadFileService::voiceKey();
    EXPECT_TRUE(std::regex_match(key, std::regex("audio/" + std::string(c.datePart) + "/[0-9A-F]{32}\\.spx"))) << key;
  }
  test::clock().setNow(test::kDefaultStartTime);
  const std::string first = UpLoadFileService::voiceKey();
  const std::string second = UpLoadFileService::voiceKey();
  // Fifteen characters cover "audio/" (6), the date (8) and the slash after it (1). With the date
  // equal, only the random part can make the keys differ.
  EXPECT_EQ(first.substr(0, 15), second.substr(0, 15));
  EXPECT_NE(first, second);
}

TEST_F(UploadTest, FailedTokenRequestReportsFailureWithNullAndStoresNothing) {
  // Expiry "0" makes the old token unusable, so each upload below has to ask. The pair also serves
  // as a marker: finding it unchanged at the end shows that a failed request wrote nothing.
  storeToken("OLD", "0");
  server_.answer("222", test::FakeAppServer::Answer::httpError(500));
  const std::string file = localFile("b.jpg", "x");

  auto picture = std::make_shared<RecordingUploadDelegate>();
  UpLoadFileService().simpleUpload(file, picture);  // a short-lived service still reports
  auto voice = std::make_shared<RecordingUploadDelegate>();
  UpLoadFileService::singleton().simpleUploadAudio(file, voice);
  auto screen = std::make_shared<RecordingUploadDelegate>();
  auto images = UpLoadImageService::create();
  images->setDelegate(screen);
  images->simpleUpload(file);
  int completions = 0, progressCalls = 0;
  bool blockSawError = false;
  UpLoadFileService::singleton().simpleUploadWithBlock(
      file,
      [&](const sdk::CloudResponseInfo& info, const std::string& key, const Json& answer) {
        ++completions;
        // Without a token there is neither a key nor an answer to pass on, so the block must get
        // an error status, an empty key and null together.
        blockSawError = !info.isOk() && key.empty() && answer.is_null();
      },
      [&](const std::string&, float) { ++progressCalls; });

  // Four uploads make four requests, so token requests are not merged. The condition does not wait
  // for the picture and voice delegates; answering every request afterwards lets them finish, and
  // lets a second report show up if there is one.
  ASSERT_TRUE(test::pumpMainUntil(
      [&] { return server_.requests("222").size() == 4 && !screen->reports.empty() && completions > 0; }));
  ASSERT_TRUE(test::answerEveryRequest());
  for (const auto* delegate : {picture.get(), voice.get(), screen.get()}) {
    ASSERT_EQ(delegate->reports.size(), 1u);
    EXPECT_EQ(delegate->reports[0].kind, "failed");
    EXPECT_EQ(delegate->reports[0].filePath, file);
    EXPECT_TRUE(delegate->reports[0].value.is_null());
  }
  EXPECT_EQ(completions, 1);
  EXPECT_TRUE(blockSawError);
  EXPECT_EQ(progressCalls, 0);
  // A failed token request ends the upload before the host is contacted.
  EXPECT_TRUE(host_.uploads().empty());
  EXPECT_EQ(base::UserDefaults::standard().stringForKey("uploadImageToken"), "OLD");
  EXPECT_EQ(base::UserDefaults::standard().stringForKey("tokenEfficaciousTime"), "0");
}

// The answer succeeds but carries neither a token nor a lifetime. The upload goes ahead with an
// empty token and is refused, so the delegate gets a real error value, unlike the null that
// follows a failed token request.
TEST_F(UploadTest, TokenlessAnswerStillUploadsAndTheUploadFails) {
  server_.answer("222", test::FakeAppServer::Answer::entity(Json::object()));
  auto delegate = std::make_shared<RecordingUploadDelegate>();
  const std::string file = localFile("c.spx", "voice");
  UpLoadFileService::singleton().simpleUploadAudio(file, delegate);
  ASSERT_TRUE(test::pumpMainUntil([&] { return !delegate->reports.empty(); }));
  EXPECT_EQ(delegate->reports[0].kind, "failed");
  EXPECT_FALSE(delegate->reports[0].value.is_null());
  // Expiry "now": the next upload asks again.
  EXPECT_EQ(base::UserDefaults::standard().stringForKey("uploadImageToken"), "");
  // An empty token counts as present, so it is the expiry that makes this one stale.
  EXPECT_FALSE(UpLoadFileService::cachedToken());
}

TEST_F(UploadTest, BlockFormAndDetachedImageService) {
  answerToken("T1", 3600);
  const std::string file = localFile("d.jpg", "0123456789");
  std::optional<std::string> storedKey;
  std::vector<float> fractions;
  UpLoadFileService::singleton().simpleUploadWithBlock(
      file,
      [&](const sdk::CloudResponseInfo& info, const std::string&, const Json& answer) {
        // The optional stays empty until the block runs, which ends the wait. A failed upload
        // stores "error", so the test fails at the key comparison instead of waiting for its
        // timeout.
        storedKey = info.isOk() ? answer.value("key", "") : "error";
      },
      [&](const std::string&, float fraction) { fractions.push_back(fraction); });
  ASSERT_TRUE(test::pumpMainUntil([&] { return storedKey.has_value(); }));
  ASSERT_EQ(host_.uploads().size(), 1u);
  EXPECT_EQ(*storedKey, host_.uploads()[0].fields.at("key"));
  ASSERT_FALSE(fractions.empty());
  EXPECT_FLOAT_EQ(fractions.back(), 1.0f);

  // A screen that went away hears nothing of its running upload, once it has ended.
  auto screen = std::make_shared<RecordingUploadDelegate>();
  auto images = UpLoadImageService::create();
  images->setDelegate(screen);
  images->simpleUpload(file);
  // The first upload's token is good for 3600 seconds, so this one needs no token request and its
  // uploader exists as soon as the call returns.
  ASSERT_NE(images->rUploader(), nullptr);
  images->clearDelegate();
  // The block upload was the first, so two means this file has reached the host. Only after its
  // end has been handled too does an empty record prove that the delegate was left alone.
  ASSERT_TRUE(host_.waitForUploads(2));
  ASSERT_TRUE(test::answerEveryRequest());
  EXPECT_TRUE(screen->reports.empty());
  EXPECT_TRUE(screen->progress.empty());
}

TEST_F(UploadTest, ImageServicesAreMadeSharedSoTheirTokenAnswerUploads) {
  // A service on the stack or copied out of its shared owner would find no owner when its token
  // answer came, and would drop the upload without a word.
  static_assert(!std::is_default_constructible_v<UpLoadImageService>);
  static_assert(!std::is_copy_constructible_v<UpLoadImageService>);
  auto& defaults = base::UserDefaults::standard();
  // A cached token would skip the request, and the path where the answer has to find the service's
  // owner would go untested.
  defaults.removeObjectForKey(UpLoadFileService::kTokenKey);
  defaults.removeObjectForKey(UpLoadFileService::kExpiryKey);
  answerToken("T-IMAGE", 3600);
  const std::string file = localFile("e.jpg", "picture");

  auto screen = std::make_shared<RecordingUploadDelegate>();
  auto images = UpLoadImageService::create();
  images->setDelegate(screen);
  images->simpleUpload(file);
  ASSERT_TRUE(test::pumpMainUntil([&] { return !screen->reports.empty(); }));
  EXPECT_EQ(screen->reports[0].kind, "succeeded");
  EXPECT_EQ(screen->reports[0].filePath, file);
  ASSERT_EQ(host_.uploads().size(), 1u);
  EXPECT_EQ(host_.uploads()[0].fields.at("token"), "T-IMAGE");
}

}  // namespace up_load_file_service_test
