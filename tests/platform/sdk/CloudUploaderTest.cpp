/*
 * Runs the uploader against a fake host whose address it finds through an environment variable.
 * The fixture's put makes the asynchronous upload look like a plain call: it starts the upload,
 * pumps the main loop until the completion has stored an Outcome, and returns it. The tests
 * compare that Outcome with what the host recorded, search the log for the token, and check the
 * mode of the record folder.
 */
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/Folders.h"
#include "base/Log.h"
#include "base/RunLoop.h"
#include "sdk/CloudUploader.h"
#include "support/FakeUploadHost.h"

namespace cloud_uploader_test {

namespace {

using namespace std::chrono_literals;

constexpr const char* kToken = "Qk2x7:aZbYcXdW:eyJzY29wZSI6ImltZyJ9";

// Keeps the completion's arguments after the callback has returned, and notes whether it ran on
// the main loop.
struct Outcome {
  sdk::CloudResponseInfo info;
  std::string key;
  base::Json answer;
  bool onMainThread = false;
};

class CloudUploaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Set before put creates its uploader, so the address is already there whenever the uploader
    // reads it.
    setenv(sdk::CloudUploader::kUploadHostVariable, host_.url().c_str(), 1);
    ASSERT_TRUE(base::writeFileAtomically(file_, bytes_));
  }
  void TearDown() override { unsetenv(sdk::CloudUploader::kUploadHostVariable); }

  std::optional<Outcome> put(const std::filesystem::path& file, const std::string& key,
                             const std::string& token, std::vector<float>* progress = nullptr) {
    sdk::CloudUploader uploader;
    // The completion writes here by reference and the uploader lives only for this call, so the
    // loop is pumped before returning. An outcome still empty means that no completion ran, which
    // is why callers assert has_value first.
    std::optional<Outcome> outcome;
    uploader.put(
        file, key, token,
        [progress](const std::string&, float percent) {
          if (progress) progress->push_back(percent);
        },
        [&outcome](const sdk::CloudResponseInfo& info, const std::string& key,
                   const base::Json& answer) {
          outcome = Outcome{info, key, answer, base::RunLoop::main().isCurrent()};
        });
    test::pumpMainUntil([&] { return outcome.has_value(); });
    return outcome;
  }

  test::FakeUploadHost host_;
  // 150 * 1024 + 3 = 153603 bytes. The different tail makes a body cut short at the end show up in
  // the comparison and in the hash.
  const std::string bytes_ = std::string(150 * 1024, 'p') + "end";
  const std::filesystem::path file_ = base::Folders::temporary() / "head.jpg";
};

TEST_F(CloudUploaderTest, PutSendsTokenKeyAndFileAndAnswersWithTheKey) {
  std::vector<float> progress;
  const auto outcome = put(file_, "3F2504E04F8911D39A0C0305E82C3301", kToken, &progress);
  ASSERT_TRUE(outcome.has_value());

  // The streamed text is evaluated only when the expectation fails, so error is not dereferenced
  // after a successful upload.
  EXPECT_TRUE(outcome->info.isOk()) << outcome->info.error->text;
  EXPECT_EQ(outcome->info.statusCode, 200);
  EXPECT_TRUE(outcome->onMainThread);
  EXPECT_EQ(outcome->key, "3F2504E04F8911D39A0C0305E82C3301");
  EXPECT_EQ(outcome->answer["key"], "3F2504E04F8911D39A0C0305E82C3301");
  EXPECT_EQ(outcome->answer["hash"], test::FakeUploadHost::hashOf(bytes_));

  const auto uploads = host_.uploads();
  ASSERT_EQ(uploads.size(), 1u);
  EXPECT_EQ(uploads[0].fields.at("token"), kToken);
  EXPECT_EQ(uploads[0].fields.at("key"), "3F2504E04F8911D39A0C0305E82C3301");
  ASSERT_TRUE(uploads[0].file.has_value());
  EXPECT_EQ(uploads[0].file->data, bytes_);

  ASSERT_FALSE(progress.empty());
  // The last report must be exactly 1. Equal neighbours are allowed but a fall is not: 0.5, 0.5, 1
  // would pass, 0.5, 0.4, 1 would not.
  EXPECT_EQ(progress.back(), 1.0f);
  for (size_t i = 0; i < progress.size(); ++i) {
    EXPECT_GE(progress[i], 0.0f);
    EXPECT_LE(progress[i], 1.0f);
    if (i > 0) {
      EXPECT_GE(progress[i], progress[i - 1]);
    }
  }
}

TEST_F(CloudUploaderTest, FailuresComeThroughTheCompletion) {
  struct Case {
    std::string name;
    std::optional<std::pair<int, std::string>> hostRefuses;
    std::string token;
    bool fileMissing = false;
    io::HttpErrorCode code;
    int statusCode = 0;
    // Whether the request reaches the host. A refusal by the host counts as sent and carries its
    // HTTP status; a missing token or file ends the upload beforehand, with status 0.
    bool sent = true;
  };
  const std::vector<Case> cases = {
      {"refused token", std::make_pair(401, "bad token"), kToken, false,
       io::HttpErrorCode::BadStatus, 401},
      {"host error", std::make_pair(503, "busy"), kToken, false, io::HttpErrorCode::BadStatus, 503},
      {"no token", std::nullopt, "", false, io::HttpErrorCode::InvalidRequest, 0, false},
      {"no file", std::nullopt, kToken, true, io::HttpErrorCode::FileError, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new host for each case starts with no uploads and no refusal left from the case before.
    // The variable must then be pointed at it, as SetUp named host_.
    test::FakeUploadHost host;
    setenv(sdk::CloudUploader::kUploadHostVariable, host.url().c_str(), 1);
    if (c.hostRefuses) host.failWith(c.hostRefuses->first, c.hostRefuses->second);
    const auto file = c.fileMissing ? base::Folders::temporary() / "gone.jpg" : file_;
    const auto outcome = put(file, "audio/20260615/K.spx", c.token);
    ASSERT_TRUE(outcome.has_value());
    EXPECT_TRUE(outcome->onMainThread);
    ASSERT_FALSE(outcome->info.isOk());
    EXPECT_EQ(outcome->info.error->code, c.code);
    EXPECT_EQ(outcome->info.statusCode, c.statusCode);
    EXPECT_EQ(outcome->key, "audio/20260615/K.spx");
    if (c.hostRefuses) {
      EXPECT_EQ(outcome->answer["error"], c.hostRefuses->second);
    }
    EXPECT_EQ(host.uploads().size(), c.sent ? 1u : 0u);
  }
}

TEST_F(CloudUploaderTest, TheTokenIsNeverLoggedInTheClear) {
  base::log::setCapture(true);
  // Drops anything captured earlier, so that the text examined below comes from this upload.
  base::log::takeCaptured();
  host_.failWith(401, "bad token");
  put(file_, "K1", kToken);
  const std::string captured = base::log::takeCaptured();
  base::log::setCapture(false);
  EXPECT_EQ(captured.find(kToken), std::string::npos) << captured;
  // The masked form must be present, or the check above would also pass if nothing had been
  // logged.
  EXPECT_NE(captured.find(base::log::maskSecret(kToken)), std::string::npos) << captured;
}

TEST(CloudUploaderFolderTest, TheRecordFolderIsCreatedPrivate) {
  const auto given = base::Folders::temporary() / "records" / "upload";
  for (const auto& [name, folder] :
       std::vector<std::pair<std::string, std::optional<std::filesystem::path>>>{
           {"default", std::nullopt}, {"given", given}}) {
    SCOPED_TRACE(name);
    sdk::CloudUploader uploader(folder);
    EXPECT_EQ(uploader.recordFolder(), folder.value_or(base::Folders::caches() / "CloudUploadRecords"));
    struct stat info {};
    ASSERT_EQ(::stat(uploader.recordFolder().c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0700u);
  }
}

}  // namespace

}  // namespace cloud_uploader_test
