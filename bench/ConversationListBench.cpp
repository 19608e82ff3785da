// The conversation list of the messages tab: a full refresh of 2,000 stored conversations and the
// filling of the rows on screen, their time texts included (made off the main thread and handed
// back to it).

#include <stdlib.h>

#include <chrono>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "MainLoopWait.h"
#include "base/Queue.h"
#include "base/RunLoop.h"
#include "base/UserDefaults.h"
#include "db/Context.h"
#include "messages/MessageCell.h"
#include "messages/MessageView.h"
#include "store/ConversationRow.h"
#include "store/DataStoreManager.h"
#include "store/StoreSupport.h"
#include "ui/Label.h"
#include "ui/TableView.h"

namespace conversation_list_bench {

namespace {

constexpr int kConversations = 2000;
constexpr int64_t kBaseMs = 1781488800000;

// 2,000 one-to-one conversations with their partners' records, stored once.
void storeConversations() {
  // Nothing of the run may reach a real server: a closed loopback port answers at once.
  setenv("ZORVI_APP_SERVER", "http://127.0.0.1:9", 1);
  base::UserDefaults::standard().setString("MyUserId", "bench-list");
  DataStoreManager::setDefaultDataBase("bench-list", "LocalStore");
  if (!DataStoreManager::qAllThumbMessagesWithType("1").empty()) return;
  store::saveNow([](db::Context& context) {
    for (int i = 0; i < kConversations; ++i) {
      const std::string partner = "p" + std::to_string(i);
      auto user = context.create("DSuser");
      user->set("userId", partner);
      user->set("nickName", "玩家" + std::to_string(i));
      auto row = context.create("DSThumbMsgs");
      row->set("sender", partner);
      row->set("senderType", "commonUser");
      row->set("msgType", "normalchat");
      row->set("msgContent", "今晚一起开黑吗？");
      row->set("sayHiType", "1");
      row->set("unRead", std::to_string(i % 5));
      row->set("sendTime", static_cast<double>(kBaseMs - int64_t(i) * 3600000) / 1000);
      row->set("receiveTime", std::to_string(kBaseMs - int64_t(i) * 1000));
    }
  });
}

bool visibleTimesShown(ui::TableView& table) {
  for (const auto& cell : table.visibleCells()) {
    auto row = std::static_pointer_cast<MessageCell>(cell);
    if (row->timeLabel->text().empty()) return false;
  }
  return !table.visibleCells().empty();
}

void BM_ConversationListRefreshAndFill(benchmark::State& state) {
  storeConversations();
  base::RunLoop::main().bindToCurrentThread();
  auto list = std::make_shared<MessageView>(ui::Rect::make(0, 64, 320, 454));
  auto& table = *list->m_messageTable();
  double queryMs = 0;
  bench_support::MainLoopWait wait;
  for (auto _ : state) {
    state.PauseTiming();
    // Every repetition starts from the same state: nothing of the previous one is still queued,
    // and the rows on screen show no time text, so this one waits for the texts it makes.
    base::drainAllLoops();
    for (const auto& cell : table.visibleCells()) std::static_pointer_cast<MessageCell>(cell)->timeLabel->setText("");
    const auto start = std::chrono::steady_clock::now();
    std::vector<ConversationRow> read = DataStoreManager::conversationRows("1");
    queryMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    benchmark::DoNotOptimize(read);
    // Freed outside both timings: the read is timed, not the freeing of what it returned.
    read.clear();
    state.ResumeTiming();
    list->refreMsgAndTable();
    table.layoutIfNeeded();
    // Until every visible row shows the time text made for it.
    while (!visibleTimesShown(table)) wait.turn();
  }
  if (list->allMsgArray().size() != kConversations) state.SkipWithError("not every conversation was listed");
  // The store's own read of the rows, timed apart: the share of the refresh the store takes.
  state.counters["store_read_ms"] = queryMs / static_cast<double>(state.iterations());
  state.counters["rows"] = static_cast<double>(list->allMsgArray().size());
  state.counters["cells"] = static_cast<double>(table.visibleCells().size());
}
BENCHMARK(BM_ConversationListRefreshAndFill)->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace conversation_list_bench
