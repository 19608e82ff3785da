#include "net/SendFileManager.h"

#include <regex>
#include <set>

#include "UploadFixture.h"
#include "net/ChatUploadFileDelegate.h"
#include "net/SendVoiceFileManager.h"

namespace send_file_manager_test {

using base::Json;

namespace {

// The chat screen's side: rows are numbered by message id ("m3" is row 3). A screen given the
// ids of its messages has rows for those alone, as a chat has for the messages of its partner.
class RecordingChatScreen : public ChatUploadFileDelegate {
 public:
  RecordingChatScreen() = default;
  explicit RecordingChatScreen(std::set<std::string> messages) : messages_(std::move(messages)) {}

  struct Report {
    std::string kind;
    int64_t index;
    std::string messageId;
    std::string key;
    std::string type;
  };

  int64_t uploadMessageIndex(const std::string& messageId) override {
    if (!messages_.empty() && !messages_.contains(messageId)) return -1;
    return messageId.size() > 1 ? std::stoll(messageId.substr(1)) : -1;
  }
  void uploading(int64_t index, const std::string& id, const std::string& type) override {
    reports.push_back({"uploading", index, id, "", type});
  }
  void uploadProgressUpdated(int64_t, const std::string& id, float percent, const std::string&) override {
    progress.emplace_back(id, percent);
  }
  void uploadFinish(int64_t index, const std::string& id, const std::string& key, const std::string& type) override {
    reports.push_back({"finish", index, id, key, type});
  }
  void uploadFail(int64_t index, const std::string& id, const std::string& type) override {
    reports.push_back({"fail", index, id, "", type});
  }

  size_t count(const std::string& kind) const {
    return std::count_if(reports.begin(), reports.end(), [&](const Report& r) { return r.kind == kind; });
  }

  // The ids of the messages it was told had finished.
  std::vector<std::string> finished() const {
    std::vector<std::string> ids;
    for (const auto& r : reports)
      if (r.kind == "finish") ids.push_back(r.messageId);
    return ids;
  }

  std::vector<Report> reports;
  std::vector<std::pair<std::string, float>> progress;

 private:
  std::set<std::string> messages_;
};

}  // namespace

TEST_F(UploadTest, ChatPicturesReportToTheirOwnMessages) {
  answerToken("T", 3600);
  auto screen = std::make_shared<RecordingChatScreen>();
  auto& manager = SendFileManager::singleton();
  const std::string first = localFile("p1.jpg", std::string(4000, 'a'));
  const std::string second = localFile("p2.jpg", "b");
  manager.addUploadImage("m1", first, screen);
  manager.addUploadImage("m2", second, nullptr);  // keeps the receiver
  ASSERT_TRUE(test::pumpMainUntil([&] { return screen->count("finish") == 2; }));

  EXPECT_EQ(screen->reports[0].kind, "uploading");
  EXPECT_EQ(screen->reports[0].index, 1);
  EXPECT_EQ(screen->count("uploading"), 1u);  // the second start had no receiver to tell
  std::map<std::string, std::string> keyOfMessage;
  for (const auto& r : screen->reports)
    if (r.kind == "finish") {
      EXPECT_EQ(r.type, "image");
      EXPECT_EQ(r.index, std::stoll(r.messageId.substr(1)));
      keyOfMessage[r.messageId] = r.key;
    }
  std::map<std::string, std::string> uploadedKeyOf;  // by file content
  for (const auto& upload : host_.uploads()) uploadedKeyOf[upload.file->data.substr(0, 1)] = upload.fields.at("key");
  EXPECT_EQ(keyOfMessage["m1"], uploadedKeyOf["a"]);
  EXPECT_EQ(keyOfMessage["m2"], uploadedKeyOf["b"]);
  EXPECT_TRUE(std::regex_match(keyOfMessage["m1"], std::regex("[0-9A-F]{32}")));
  ASSERT_FALSE(screen->progress.empty());
  for (const auto& [id, percent] : screen->progress) {
    EXPECT_TRUE(id == "m1" || id == "m2");
    EXPECT_GE(percent, 0.0f);
    EXPECT_LE(percent, 1.0f);
  }
  EXPECT_TRUE(manager.cacheMessages().empty());

  // A refused upload reports the failure of its message.
  host_.failWith(401, "bad token");
  manager.addUploadImage("m5", first, nullptr);
  ASSERT_TRUE(test::pumpMainUntil([&] { return screen->count("fail") == 1; }));
  EXPECT_EQ(screen->reports.back().messageId, "m5");
  EXPECT_EQ(screen->reports.back().index, 5);
  EXPECT_TRUE(manager.cacheMessages().empty());
}

// A picture sent in one chat is still on its way when the user, in another chat, sends one: each
// chat hears of its own picture alone, since the chat that is told sends the picture to its own
// partner. A picture whose chat has gone meanwhile is told to no other chat.
TEST_F(UploadTest, APictureFinishesInTheChatItWasSentFromWhileAnotherChatSendsOne) {
  for (const bool firstChatStays : {true, false}) {
    SCOPED_TRACE(firstChatStays ? "the first chat stays" : "the first chat has gone");
    answerToken("T", 3600);
    auto& manager = SendFileManager::singleton();
    auto first = std::make_shared<RecordingChatScreen>(std::set<std::string>{"m1"});
    auto second = std::make_shared<RecordingChatScreen>(std::set<std::string>{"m2"});
    const size_t uploadsBefore = host_.uploads().size();
    host_.holdAnswers();
    manager.addUploadImage("m1", localFile("first.jpg", "first"), first);
    ASSERT_TRUE(host_.waitForUploads(uploadsBefore + 1));
    // The host answers one upload at a time: the second goes out behind the held first.
    manager.addUploadImage("m2", localFile("second.jpg", "second"), second);
    std::weak_ptr<RecordingChatScreen> firstLeft = first;
    if (!firstChatStays) first.reset();
    host_.letAnswersGo();
    ASSERT_TRUE(test::pumpMainUntil([&] { return manager.cacheMessages().empty(); }));

    EXPECT_EQ(second->finished(), std::vector<std::string>{"m2"});
    if (firstChatStays) {
      EXPECT_EQ(first->finished(), std::vector<std::string>{"m1"});
    } else {
      EXPECT_TRUE(firstLeft.expired());
    }
  }
}

TEST_F(UploadTest, ChatVoiceIsKeptUnderItsKeyInTheVoiceFolder) {
  answerToken("T", 3600);
  auto screen = std::make_shared<RecordingChatScreen>();
  auto& manager = SendVoiceFileManager::singleton();
  const std::string file = localFile("rec.spx", "speex bytes");
  manager.addUploadVoice("m4", file, screen);
  ASSERT_TRUE(test::pumpMainUntil([&] { return screen->count("finish") == 1; }));
  const auto& finish = screen->reports.back();
  EXPECT_EQ(finish.type, "audio");
  EXPECT_EQ(finish.messageId, "m4");
  ASSERT_TRUE(std::regex_match(finish.key, std::regex("audio/20260615/[0-9A-F]{32}\\.spx"))) << finish.key;
  EXPECT_EQ(host_.uploads().at(0).fields.at("key"), finish.key);
  std::string name = finish.key;
  std::replace(name.begin(), name.end(), '/', '-');
  EXPECT_EQ(base::readFile(base::Folders::documents() / "voice" / name), "speex bytes");

  // A null receiver stops the voice reports.
  manager.addUploadVoice("m6", file, nullptr);
  ASSERT_TRUE(host_.waitForUploads(2));
  test::pumpMainUntil([&] { return manager.cacheMessages().empty(); });
  EXPECT_TRUE(manager.cacheMessages().empty());
  EXPECT_EQ(screen->reports.size(), 2u);
}

TEST(SendVoiceFileManagerTest, KeeperFileNamesStayInTheVoiceFolder) {
  const auto folder = base::Folders::documents() / "voice";
  struct Case {
    std::string key;
    std::optional<std::string> name;
  };
  const std::vector<Case> cases = {
      {"audio/20260615/ABC.spx", "audio-20260615-ABC.spx"},
      {"../../etc/passwd", "..-..-etc-passwd"},  // no separator is left
      {"..", std::nullopt},
      {"", std::nullopt},
      {std::string("a\0b", 3), std::nullopt},
      {"a\\b", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    const auto path = SendVoiceFileManager::getVoideFilePath(c.key);
    if (!c.name) {
      EXPECT_FALSE(path.has_value());
    } else {
      EXPECT_EQ(path, folder / *c.name);
    }
  }
}

}  // namespace send_file_manager_test
