// Received chat frames: from the bytes of the connection to incoming message dictionaries,
// side by side with the protocol-buffer decoding alone. Both report messages per second.

#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "chat/transport/ChatFrame.h"
#include "chat/transport/ChatMessageMapping.h"
#include "chat/transport/ChatWireMessages.h"
#include "chat/transport/XMPPHelper.h"

namespace {

constexpr int kMessages = 256;

ChatMsg sampleMsg(int i) {
  ChatMsg msg;
  msg.msgId = "7F3A9C2E-" + std::to_string(100000 + i);
  msg.serverId = std::to_string(900000 + i);
  msg.from = "20002@chat.zorvi.com";
  msg.toUser = "10001@chat.zorvi.com";
  msg.msgType = i % 4 == 0 ? "groupchat" : "normalchat";
  if (i % 4 == 0) msg.groupId = "3301";
  msg.msgTime = std::to_string(1781488800000LL + i);
  msg.serialNum = std::to_string(i);
  msg.number = "";
  msg.body = "今晚八点副本集合，记得带药水 " + std::to_string(i);
  if (i % 3 == 0) msg.payload = R"({"type":"img","thumb":"a/b/c.jpg","w":640,"h":480})";
  return msg;
}

// The bytes of kMessages message frames, as the connection delivers them.
const std::string& wireBytes() {
  static const std::string bytes = [] {
    std::string out;
    for (int i = 0; i < kMessages; ++i) out += encodeChatFrame(sampleMsg(i));
    return out;
  }();
  return bytes;
}

const std::vector<std::string>& bodies() {
  static const std::vector<std::string> list = [] {
    std::vector<std::string> out;
    for (int i = 0; i < kMessages; ++i) out.push_back(encodeChatBody(sampleMsg(i)));
    return out;
  }();
  return list;
}

void report(benchmark::State& state) {
  state.SetItemsProcessed(state.iterations() * kMessages);
  state.counters["msgs/s"] =
      benchmark::Counter(double(state.iterations()) * kMessages, benchmark::Counter::kIsRate);
}

void BM_ChatMsgDecodeOnly(benchmark::State& state) {
  const auto& list = bodies();
  for (auto _ : state) {
    for (const auto& body : list) benchmark::DoNotOptimize(decodeChatMsg(body));
  }
  report(state);
}
BENCHMARK(BM_ChatMsgDecodeOnly);

void BM_ChatFramesToDictionaries(benchmark::State& state) {
  const std::string& bytes = wireBytes();
  for (auto _ : state) {
    ChatFrameDecoder decoder;
    // Reads of 1400 bytes, as a socket would hand them over.
    for (size_t at = 0; at < bytes.size(); at += 1400) {
      decoder.append(std::string_view(bytes).substr(at, 1400));
      while (auto frame = decoder.next()) {
        auto msg = decodeChatMsg(frame->body);
        if (!msg) continue;
        benchmark::DoNotOptimize(XMPPHelper::messageDictionary(messageFromChatMsg(*msg)));
      }
    }
  }
  report(state);
}
BENCHMARK(BM_ChatFramesToDictionaries);

}  // namespace
