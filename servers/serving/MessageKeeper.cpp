#include "serving/MessageKeeper.h"

namespace serving {

namespace {

base::Json emptyState() { return base::Json{{"kept", base::Json::object()}, {"nextServerId", 1}}; }

void repair(base::Json& state) {
  if (!state["kept"].is_object()) state["kept"] = base::Json::object();
  if (!state["nextServerId"].is_number_integer()) state["nextServerId"] = 1;
}

}  // namespace

MessageKeeper::MessageKeeper(const std::filesystem::path& stateFolder)
    : file_(stateFolder / "kept-messages.json", emptyState()) {}

bool MessageKeeper::keep(const std::string& userId, const WireTexts& message) {
  return file_.update([&](base::Json& state) {
    repair(state);
    auto& list = state["kept"][userId];
    if (!list.is_array()) list = base::Json::array();
    list.push_back(msg::toJson(message));
    return true;
  });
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

}  // namespace serving
