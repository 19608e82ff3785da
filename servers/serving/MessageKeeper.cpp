#include "serving/MessageKeeper.h"

#include <algorithm>

namespace serving {

namespace {

// Marks a kept message that leaves once handed over (a receipt: nobody acknowledges it).
constexpr const char* kHandOverOnce = "handOverOnce";

base::Json emptyState() {
  return base::Json{
      {"kept", base::Json::object()}, {"nextServerId", 1}, {"groupSerials", base::Json::object()}};
}

void repair(base::Json& state) {
  if (!state["kept"].is_object()) state["kept"] = base::Json::object();
  if (!state["nextServerId"].is_number_integer()) state["nextServerId"] = 1;
  if (!state["groupSerials"].is_object()) state["groupSerials"] = base::Json::object();
}

}  // namespace

MessageKeeper::MessageKeeper(const std::filesystem::path& stateFolder)
    : file_(stateFolder / "kept-messages.json", emptyState()) {}

bool MessageKeeper::keep(const std::string& userId, const WireTexts& message,
                         bool untilReceipt) {
  return file_.update([&](base::Json& state) {
    repair(state);
    auto& list = state["kept"][userId];
    if (!list.is_array()) list = base::Json::array();
    base::Json entry = msg::toJson(message);
    if (!untilReceipt) entry[kHandOverOnce] = true;
    list.push_back(std::move(entry));
    return true;
  });
}

std::vector<WireTexts> MessageKeeper::handOver(const std::string& userId) {
  std::vector<WireTexts> out;
  file_.update([&](base::Json& state) {
    repair(state);
    auto& kept = state["kept"];
    if (!kept.contains(userId) || !kept[userId].is_array()) return false;
    auto& list = kept[userId];
    base::Json left = base::Json::array();
    for (const auto& entry : list) {
      out.push_back(msg::fromJson(entry));
      if (!entry.is_object() || !entry.value(kHandOverOnce, false)) left.push_back(entry);
    }
    if (left.size() == list.size()) return false;
    if (left.empty()) {
      kept.erase(userId);
    } else {
      list = std::move(left);
    }
    return true;
  });
  return out;
}

size_t MessageKeeper::acknowledge(const std::string& userId, const std::string& msgId) {
  size_t removed = 0;
  if (msgId.empty()) return 0;
  file_.update([&](base::Json& state) {
    repair(state);
    auto& kept = state["kept"];
    if (!kept.contains(userId) || !kept[userId].is_array()) return false;
    auto& list = kept[userId];
    const size_t before = list.size();
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const base::Json& entry) {
                                return entry.is_object() && !entry.value(kHandOverOnce, false) &&
                                       msg::fromJson(entry).text(msg::kMsgId) == msgId;
                              }),
               list.end());
    removed = before - list.size();
    if (list.empty()) kept.erase(userId);
    return removed != 0;
  });
  return removed;
}

std::vector<WireTexts> MessageKeeper::kept(const std::string& userId) {
  std::vector<WireTexts> out;
  const base::Json state = file_.read();
  const auto kept = state.find("kept");
  if (kept == state.end() || !kept->is_object()) return out;
  const auto list = kept->find(userId);
  if (list == kept->end() || !list->is_array()) return out;
  for (const auto& named : *list) out.push_back(msg::fromJson(named));
  return out;
}

void MessageKeeper::remove(const std::string& userId, size_t count) {
  if (count == 0) return;
  file_.update([&](base::Json& state) {
    repair(state);
    auto& kept = state["kept"];
    if (!kept.contains(userId) || !kept[userId].is_array()) return false;
    auto& list = kept[userId];
    list.erase(list.begin(),
               list.begin() + static_cast<std::ptrdiff_t>(std::min(count, list.size())));
    if (list.empty()) kept.erase(userId);
    return true;
  });
}

std::string MessageKeeper::nextServerId() {
  int64_t id = 0;
  file_.update([&](base::Json& state) {
    repair(state);
    id = state["nextServerId"].get<int64_t>();
    state["nextServerId"] = id + 1;
    return true;
  });
  return "s" + std::to_string(id);
}

int64_t MessageKeeper::nextGroupSerial(const std::string& groupId) {
  int64_t serial = 0;
  file_.update([&](base::Json& state) {
    repair(state);
    auto& last = state["groupSerials"][groupId];
    serial = (last.is_number_integer() ? last.get<int64_t>() : 0) + 1;
    last = serial;
    return true;
  });
  return serial;
}

}  // namespace serving
