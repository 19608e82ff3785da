/*
 * Runs uploads against two local servers whose addresses reach the program through environment
 * variables. A test scripts the token answer, creates a file, starts the upload with a recording
 * delegate and reads back what was reported, in order of arrival.
 */
#pragma once
// The fake application server and upload host for the upload tests, and a delegate that records
// what an upload reported.

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/Folders.h"
#include "base/Json.h"
#include "base/RunLoop.h"
#include "net/CloudUploadDelegate.h"
#include "support/FakeAppServer.h"
#include "support/FakeUploadHost.h"

class RecordingUploadDelegate : public CloudUploadDelegate {
 public:
  struct Report {
    std::string kind;  // "succeeded", "failed"
    std::string filePath;
    base::Json value;
  };

  void uploadSucceeded(const std::string& filePath, const base::Json& ret) override {
    reports.push_back({"succeeded", filePath, ret});
  }
  void uploadFailed(const std::string& filePath, const base::Json& error) override {
    reports.push_back({"failed", filePath, error});
  }
  // Progress is kept apart from the reports, so tests can wait on the number of reports alone.
  void uploadProgressUpdated(const std::string&, float percent) override { progress.push_back(percent); }

  std::vector<Report> reports;
  std::vector<float> progress;
};

class UploadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The last argument overwrites the address left by the previous test's server.
    setenv("ZORVI_APP_SERVER", server_.baseUrl().c_str(), 1);
    setenv("ZORVI_UPLOAD_HOST", host_.url().c_str(), 1);
  }

  void TearDown() override {
    // Leftover work runs here, while the two servers still exist; they are destroyed after
    // TearDown.
    base::drainAllLoops();
  }

  // A local file to upload.
  std::string localFile(const std::string& name, const std::string& bytes) {
    const auto folder = base::Folders::temporary();
    base::Folders::ensure(folder);
    // EXPECT is needed because ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(base::writeFileAtomically(folder / name, bytes));
    return (folder / name).string();
  }

  void answerToken(const std::string& token, int64_t expireSeconds) {
    server_.answer("222", test::FakeAppServer::Answer::entity(
                              {{"uploadToken", token}, {"expireSeconds", expireSeconds}}));
  }

  test::FakeAppServer server_;
  test::FakeUploadHost host_;
};
