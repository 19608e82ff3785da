// Fuzzes the chat history service's reading of a query: the input is the JSON text of the form
// ({"msg_id", "size", "method", "uid", "token"}), read by a service over a store of its own that
// holds one member's group and its history. "TOKEN" in the input stands for that member's
// session, so that the fuzzer reaches past the session check. Nothing may crash or throw, every
// answer is {"errorcode", ...}, and a member never gets more than one answer's worth of messages.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "base/Json.h"
#include "serving/AccountBook.h"
#include "serving/ChatHistoryService.h"
#include "serving/ChatWire.h"
#include "serving/GroupBook.h"
#include "serving/MessageKeeper.h"
#include "serving/ServingStore.h"

namespace {

struct HistoryWorld {
  std::filesystem::path folder;
  std::unique_ptr<serving::ServingStore> store;
  std::unique_ptr<serving::AccountBook> accounts;
  std::unique_ptr<serving::GroupBook> groups;
  std::unique_ptr<serving::MessageKeeper> keeper;
  std::unique_ptr<serving::ChatHistoryService> history;
  std::string token;

  HistoryWorld() {
    char name[] = "/tmp/zorvi-fuzz-history-XXXXXX";
    folder = ::mkdtemp(name) ? std::filesystem::path(name) : std::filesystem::temp_directory_path();
    store = std::make_unique<serving::ServingStore>(folder);
    const base::Json demo = base::Json::array(
        {{{"phone", "13800000001"}, {"areaCode", "+86"}, {"password", "x"}, {"user", {{"userid", "10001"}, {"nickname", "晨风"}}}}});
    accounts = std::make_unique<serving::AccountBook>(*store, demo);
    groups = std::make_unique<serving::GroupBook>(*store);
    keeper = std::make_unique<serving::MessageKeeper>(*store);
    groups->save("77", "史料群", "10001");
    groups->setMembers("77", {"10001"});
    for (int serial = 1; serial <= 60; ++serial) {
      serving::WireTexts message;
      message.set(serving::msg::kMsgId, "group_77_" + std::to_string(serial));
      message.set(serving::msg::kFrom, "10001@chat.zorvi");
      message.set(serving::msg::kMsgType, "groupchat");
      message.set(serving::msg::kBody, "<&\"第" + std::to_string(serial) + "条\">");
      keeper->keepGroupHistory("77", serial, message);
    }
    history = std::make_unique<serving::ChatHistoryService>(*accounts, *groups, *keeper, 0, 8);
    token = accounts->issueToken("10001");
  }
  ~HistoryWorld() {
    history.reset();
    keeper.reset();
    groups.reset();
    accounts.reset();
    store.reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
};

HistoryWorld& world() {
  static HistoryWorld instance;
  return instance;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string form(reinterpret_cast<const char*>(data), size);
  for (size_t at = form.find("TOKEN"); at != std::string::npos; at = form.find("TOKEN", at + 1))
    form.replace(at, 5, world().token);
  const base::Json answer = world().history->answer(form);
  if (!answer.is_object() || !answer.contains("errorcode") || !answer["errorcode"].is_string()) std::abort();
  if (answer["errorcode"] == "0") {
    const base::Json& entity = answer["entity"];
    if (!entity.is_array() || entity.size() > static_cast<size_t>(serving::ChatHistoryService::kMaxSize))
      std::abort();
    for (const auto& item : entity)
      if (!item.is_object() || !item.contains("item") || !item["item"].is_string()) std::abort();
  }
  return 0;
}
