// Received chat frames: from the bytes of the connection to incoming message dictionaries, the
// way the stream and the connection owner make them, side by side with the bare libraries
// underneath doing the same bytes:
//   - "protobuf": the generated classes decoding every header and body alone;
//   - "bare": the generated classes and nlohmann making the same dictionaries, no layer of ours.
// Each repetition runs the three sides over the same bytes, in turns whose order rotates, from a
// fresh reader and fresh messages; every result is dropped inside its side's time. The time shown
// is ours; "ratio" is our rate over protobuf decoding alone, "ratio_bare" our rate over the bare
// dictionaries (1.0: as fast).

#include <ctime>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "base/Json.h"
#include "chat/transport/ChatFrame.h"
#include "chat/transport/ChatMessageMapping.h"
#include "chat/transport/ChatWireMessages.h"
#include "chat/transport/XMPPHelper.h"
#include "chat/transport/ZorviRoot.pb.h"

namespace chat_bench {

namespace {

namespace wire = zorvi::chat;
// Each side's time is the CPU time of this thread: on a shared machine the wall clock also counts
// the time other processes hold the core, unevenly between the sides.
double threadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

constexpr int kMessages = 256;
constexpr int kKeptMessages = 2000;
constexpr size_t kReadSize = 1400;  // what a socket read hands over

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

// kMessages message frames back to back, as the connection delivers them.
const std::string& messageFrames() {
  static const std::string bytes = [] {
    std::string out;
    for (int i = 0; i < kMessages; ++i) out += encodeChatFrame(sampleMsg(i));
    return out;
  }();
  return bytes;
}

// One sign-in answer frame carrying kKeptMessages messages kept while offline.
const std::string& backlogFrame() {
  static const std::string bytes = [] {
    ChatOfflineMsg answer;
    answer.status = 0;
    answer.jid = "10001@chat.zorvi.com/123456789101112";
    for (int i = 0; i < kKeptMessages; ++i) answer.msg.push_back(sampleMsg(i));
    return encodeChatFrame(answer);
  }();
  return bytes;
}

// ---- Ours: the reader, the element, the connection owner's dictionary ----

template <class Use>
void ourDictionary(const ChatMsgView& msg, Use&& use) {
  std::optional<base::Json> dict = XMPPHelper::messageDictionary(messageFromChatMsg(msg));
  if (dict) use(*dict);
}

template <class Use>
void ourFrames(const std::string& bytes, Use&& use) {
  ChatFrameDecoder decoder;
  for (size_t at = 0; at < bytes.size(); at += kReadSize) {
    decoder.append(std::string_view(bytes).substr(at, kReadSize));
    while (auto frame = decoder.nextView()) {
      if (frame->type == static_cast<int32_t>(ChatFrameType::Msg)) {
        if (auto msg = decodeChatMsgView(frame->body)) ourDictionary(*msg, use);
      } else if (frame->type == static_cast<int32_t>(ChatFrameType::OfflineMsg)) {
        if (auto answer = decodeChatOfflineMsgView(frame->body))
          for (const ChatMsgView& msg : answer->msg) ourDictionary(msg, use);
      }
    }
  }
}

// ---- The bare libraries ----

std::string localPart(const std::string& address) {
  const size_t at = address.find('@');
  return at == std::string::npos ? std::string() : address.substr(0, at);
}

// The dictionary the connection owner makes, written directly over the generated message.
base::Json bareDictionary(const wire::Msg& msg) {
  base::Json dict = base::Json::object();
  dict["msg"] = msg.body();
  dict["sender"] = localPart(msg.from());
  dict["msgId"] = msg.msgid();
  dict["time"] = msg.msgtime();
  dict["msgType"] = msg.msgtype();
  dict["toId"] = localPart(msg.touser());
  dict["payload"] = msg.payload();
  dict["groupid"] = msg.groupid();
  dict["serverid"] = msg.serverid();
  dict["number"] = msg.number();
  dict["serialnumber"] = msg.serialnum();
  return dict;
}

// Every header and body of the bytes through the generated classes; `use` gets each message
// (a Msg, or each kept Msg of an answer).
template <class Use>
bool bareFrames(const std::string& bytes, Use&& use) {
  for (size_t at = 0; at + kChatFrameHeaderSize <= bytes.size();) {
    wire::Bound header;
    if (!header.ParseFromArray(bytes.data() + at, int(kChatFrameHeaderSize))) return false;
    at += kChatFrameHeaderSize;
    const char* body = bytes.data() + at;
    at += size_t(header.size());
    if (header.type() == static_cast<int32_t>(ChatFrameType::Msg)) {
      wire::Msg msg;
      if (!msg.ParseFromArray(body, header.size())) return false;
      use(msg);
    } else if (header.type() == static_cast<int32_t>(ChatFrameType::OfflineMsg)) {
      wire::OfflineMsg answer;
      if (!answer.ParseFromArray(body, header.size())) return false;
      for (const wire::Msg& msg : answer.msg()) use(msg);
    }
  }
  return true;
}

// ---- The pairs ----

// Both sides must make the same dictionaries, or the pair compares different work.
bool sameDictionaries(const std::string& bytes) {
  std::vector<base::Json> ours;
  std::vector<base::Json> bare;
  ourFrames(bytes, [&](base::Json& dict) { ours.push_back(std::move(dict)); });
  bareFrames(bytes, [&](const wire::Msg& msg) { bare.push_back(bareDictionary(msg)); });
  return !ours.empty() && ours == bare;
}

template <class Side>
double timed(Side&& side) {
  const double start = threadSeconds();
  side();
  return threadSeconds() - start;
}

void runPair(benchmark::State& state, const std::string& bytes, int messages) {
  if (!sameDictionaries(bytes)) {
    state.SkipWithError("the two sides make different dictionaries");
    return;
  }
  double ours = 0;
  double protobuf = 0;
  double bare = 0;
  int turn = 0;
  for (auto _ : state) {
    double oursNow = 0;
    auto oursSide = [&] {
      oursNow = timed([&] {
        ourFrames(bytes, [](base::Json& dict) { benchmark::DoNotOptimize(dict); });
      });
    };
    auto protobufSide = [&] {
      protobuf += timed([&] {
        bareFrames(bytes, [](const wire::Msg& msg) { benchmark::DoNotOptimize(msg); });
      });
    };
    auto bareSide = [&] {
      bare += timed([&] {
        bareFrames(bytes, [](const wire::Msg& msg) {
          base::Json dict = bareDictionary(msg);
          benchmark::DoNotOptimize(dict);
        });
      });
    };
    // The side that runs first meets colder caches: each takes that place in turn.
    switch (turn++ % 3) {
      case 0: oursSide(); protobufSide(); bareSide(); break;
      case 1: protobufSide(); bareSide(); oursSide(); break;
      default: bareSide(); oursSide(); protobufSide(); break;
    }
    state.SetIterationTime(oursNow);
    ours += oursNow;
  }
  state.counters["ratio"] = protobuf / ours;
  state.counters["ratio_bare"] = bare / ours;
  state.counters["protobuf_us"] = protobuf * 1e6 / double(state.iterations());
  state.counters["bare_us"] = bare * 1e6 / double(state.iterations());
  state.SetItemsProcessed(int64_t(state.iterations()) * messages);
}

// Live messages, one frame each, arriving in socket-sized reads.
void BM_ChatFramesToDictionaries(benchmark::State& state) {
  runPair(state, messageFrames(), kMessages);
}
BENCHMARK(BM_ChatFramesToDictionaries)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The messages kept while offline, all in the one sign-in answer.
void BM_SignInBacklogToDictionaries(benchmark::State& state) {
  runPair(state, backlogFrame(), kKeptMessages);
}
BENCHMARK(BM_SignInBacklogToDictionaries)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

}  // namespace chat_bench
