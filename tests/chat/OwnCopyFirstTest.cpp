// The sender's own copy of a message is in his database before the message reaches the chat
// server, on every path a text leaves by (a team room's texts take the group chat's): a kill of
// the program right after the frame left must not leave the recipients with a message the sender
// has no row of.
//
// The launched program sends; the stand-in chat server, when it accepts the frame, reads the
// sender's database file through a connection of its own. The main run loop does not run between
// the send and that read, so a row queued for a later save is not there yet.

#include <sqlite3.h>

#include <cctype>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "chat/screen/KKChatController.h"
#include "chat/transport/KKSendMessageManager.h"
#include "serving/ChatWire.h"
#include "serving/MessageKeeper.h"
#include "serving/StandInChatServer.h"
#include "serving/StandInServers.h"
#include "store/StoreSupport.h"
#include "support/app/LaunchedApp.h"
#include "ui/GrowingTextView.h"
#include "ui/KeyInput.h"

namespace own_copy_first_test {

namespace {

using test::LaunchedApp;

constexpr const char* kWeekendGroup = "500";

// How many rows of the table carry the message id, read from the file as another process would.
int storedRows(const std::string& userId, const std::string& table, const std::string& msgId) {
  const auto path = store::databasePath(userId);
  if (!path) return -1;
  sqlite3* db = nullptr;
  int count = -1;
  if (sqlite3_open_v2(path->c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_busy_timeout(db, 2000);
    sqlite3_stmt* query = nullptr;
    const std::string sql = "SELECT count(*) FROM \"" + table + "\" WHERE messageuuid = ?";
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &query, nullptr) == SQLITE_OK) {
      sqlite3_bind_text(query, 1, msgId.c_str(), -1, SQLITE_TRANSIENT);
      if (sqlite3_step(query) == SQLITE_ROW) count = sqlite3_column_int(query, 0);
    }
    sqlite3_finalize(query);
  }
  sqlite3_close(db);
  return count;
}

// What the chat server saw of the message carrying the text: how many rows of it the sender's
// database had when the server accepted it. Other messages of the sender (receipts, greetings)
// are told apart by what the server keeps for a recipient who is away.
class ArrivalWatch {
 public:
  ArrivalWatch(serving::StandInServers& servers, std::string sender, std::string table,
               std::string awayRecipient, std::string text)
      : servers_(servers),
        sender_(std::move(sender)),
        table_(std::move(table)),
        away_(std::move(awayRecipient)),
        text_(std::move(text)) {
    servers_.chat().setRelayedHandler([this](const serving::StandInChatServer::Relayed& relayed) {
      if (relayed.sender != sender_ || !carriesText(relayed)) return;
      const int rows = storedRows(sender_, table_, relayed.msgId);
      std::lock_guard lock(mutex_);
      if (rowsAtArrival_) return;
      rowsAtArrival_ = rows;
      msgId_ = relayed.msgId;
      arrived_.notify_all();
    });
  }
  ~ArrivalWatch() { servers_.chat().setRelayedHandler(nullptr); }
  ArrivalWatch(const ArrivalWatch&) = delete;
  ArrivalWatch& operator=(const ArrivalWatch&) = delete;

  // Waits, without running the main loop, for the text to reach the server; its rows then.
  std::optional<int> rowsAtArrival() {
    std::unique_lock lock(mutex_);
    arrived_.wait_for(lock, LaunchedApp::kRealTimeGuard, [this] { return rowsAtArrival_.has_value(); });
    return rowsAtArrival_;
  }
  std::string msgId() {
    std::lock_guard lock(mutex_);
    return msgId_;
  }

 private:
  // A group's members keep it under the server's id, a user under the sender's.
  bool carriesText(const serving::StandInChatServer::Relayed& relayed) {
    const std::string id = relayed.toGroup ? relayed.serverId : relayed.msgId;
    for (const auto& kept : servers_.keeper().kept(away_))
      if (kept.text(serving::msg::kMsgId) == id && kept.text(serving::msg::kBody).find(text_) != std::string::npos) return true;
    return false;
  }

  serving::StandInServers& servers_;
  const std::string sender_;
  const std::string table_;
  const std::string away_;
  const std::string text_;
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::optional<int> rowsAtArrival_;
  std::string msgId_;
};

struct SendPath {
  const char* name;
  // Who sends.
  const test::DemoUser& (*user)();
  // The table the sender's own copy goes to.
  const char* table;
  // A recipient who is not signed in: the server keeps the message for him.
  const char* away;
  // Brings the screen up (nothing for a path without one); false when it could not.
  std::function<bool(LaunchedApp&)> open;
  // Sends the text without running the main loop afterwards.
  std::function<void(LaunchedApp&, const std::string&)> send;
};

// Opens the conversation whose row shows this text (a name, or the last message in it).
bool openChatRow(LaunchedApp& app, const std::string& shown) {
  if (!app.selectTab(3)) return false;
  std::string row;
  for (const auto& text : LaunchedApp::visibleTexts())
    if (text.find(shown) != std::string::npos) row = text;
  if (row.empty() || !app.tapText(row)) return false;
  auto* chat = app.frontmostAs<KKChatController>();
  if (chat == nullptr) {
    ADD_FAILURE() << shown << " opened no chat";
    return false;
  }
  return app.tap(*chat->textView);
}

// Typed into the focused input and sent with Return, as the desktop window delivers keys.
void typeAndReturn(LaunchedApp& app, const std::string& text) {
  ASSERT_TRUE(app.type(text));
  ASSERT_TRUE(ui::KeyInput::press({ui::KeyCode::Return}));
}

const SendPath kPaths[] = {
    {"one-to-one", test::demoUserA, "DSCommonMsgs", "10002",
     [](LaunchedApp& app) { return app.otherWrites("你好，我是夜雨") && openChatRow(app, test::demoUserB().name); },
     typeAndReturn},
    // The group's row shows its last message.
    {"group", test::demoUserA, "DSGroupMsgs", "10002", [](LaunchedApp& app) { return openChatRow(app, "欢迎来到周末开黑群！"); },
     typeAndReturn},
    {"send manager", test::demoUserA, "DSGroupMsgs", "10002", [](LaunchedApp&) { return true; },
     [](LaunchedApp&, const std::string& text) {
       KKSendMessageManager::singleton().sendGroupChatTextMsg(text, kWeekendGroup);
     }},
};

class OwnCopyFirstTest : public ::testing::TestWithParam<SendPath> {};

TEST_P(OwnCopyFirstTest, TheSendersRowIsCommittedWhenTheFrameArrives) {
  const SendPath& path = GetParam();
  LaunchedApp::Options options;
  options.user = path.user();
  LaunchedApp app(options);
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(path.open(app)) << path.name;

  const std::string text = std::string("先存后发 ") + path.name;
  ArrivalWatch watch(app.servers(), app.user().userId, path.table, path.away, text);
  path.send(app, text);
  const std::optional<int> rows = watch.rowsAtArrival();
  ASSERT_TRUE(rows.has_value()) << path.name << ": the server never accepted the text";
  EXPECT_EQ(*rows, 1) << path.name << ": the sender's row of " << watch.msgId()
                      << " was not in his database when the frame arrived";
  app.settle();
}

INSTANTIATE_TEST_SUITE_P(EverySendPath, OwnCopyFirstTest, ::testing::ValuesIn(kPaths),
                         [](const ::testing::TestParamInfo<SendPath>& info) {
                           std::string name;
                           for (const char* c = info.param.name; *c != '\0'; ++c)
                             if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                           return name;
                         });

}  // namespace

}  // namespace own_copy_first_test
