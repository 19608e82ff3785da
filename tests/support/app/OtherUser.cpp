/*
 * Plays a second user over a raw chat connection. The constructor obtains a session token, signs
 * in and waits until the chat server lists him online; without that, the private send, sendReceipt
 * and receive give up at once. The public message senders differ in the text and payload they
 * build and all end in send, which addresses and encodes one frame. Picture and voice senders
 * first write a file and upload it, then send only its key. Waiting is done by running the main
 * loop, so the launched program keeps working meanwhile.
 */
#include "support/app/OtherUser.h"

#include <cmath>
#include <cstdint>
#include <filesystem>

#include <gtest/gtest.h>

#include "app/GameCommon.h"
#include "base/Folders.h"
#include "base/RunLoop.h"
#include "base/Uuid.h"
#include "chat/transport/ChatMessageMapping.h"
#include "chat/transport/MessageService.h"
#include "messages/voice/Encapsulator.h"
#include "net/UpLoadFileService.h"
#include "sdk/CloudUploader.h"
#include "serving/AccountBook.h"
#include "serving/StandInChatServer.h"
#include "serving/StandInServers.h"
#include "support/LoopbackHttpServer.h"
#include "support/RawChatClient.h"
#include "ui/GraphicsContext.h"
#include "ui/Image.h"

namespace test {

namespace {

namespace fs = std::filesystem;

// The other user's files, apart from the launched program's own.
fs::path otherUserFolder() {
  const fs::path folder = base::Folders::temporary() / "other-user";
  base::Folders::ensure(folder);
  return folder;
}

// 8000 Hz mono 16-bit samples of a 440 Hz tone.
std::string otherUserTone(double seconds) {
  // Two seconds give 16000 samples and so 32000 bytes; a fraction of a sample is cut off.
  const auto count = static_cast<size_t>(seconds * 8000);
  std::string bytes;
  bytes.reserve(count * 2);
  for (size_t i = 0; i < count; ++i) {
    const auto sample =
        static_cast<int16_t>(12000 * std::sin(2 * M_PI * 440 * static_cast<double>(i) / 8000));
    // Low byte first: sample 1 is 4064 (0x0FE0) and goes out as E0 0F. The peak of 12000 stays
    // well inside the 16-bit range.
    bytes.push_back(static_cast<char>(sample & 0xff));
    bytes.push_back(static_cast<char>((sample >> 8) & 0xff));
  }
  return bytes;
}

}  // namespace

OtherUser::OtherUser(serving::StandInServers& servers, std::string userId, std::string name)
    : servers_(servers), userId_(std::move(userId)), name_(std::move(name)) {
  token_ = servers_.accounts().issueToken(userId_);
  chat_ = std::make_unique<RawChatClient>(servers_.chat().port());
  const auto answer = chat_->signIn(userId_, token_);
  // An accepted answer is not enough: the server must also list him online, and the main loop runs
  // while that is awaited. With no answer, or a status other than 0, the wait is skipped.
  signedIn_ = answer && answer->status == 0 &&
              pumpMainUntil([&] { return servers_.chat().isOnline(userId_); });
  // What was kept for him while he was away comes first.
  if (answer) kept_.assign(answer->msg.begin(), answer->msg.end());
  EXPECT_TRUE(signedIn_) << userId_ << " could not sign in to the chat server";
}

// Defined here because the header only forward-declares RawChatClient, and the unique_ptr needs
// the complete type to delete it.
OtherUser::~OtherUser() = default;

std::string OtherUser::send(const Peer& to, const std::string& text, const std::string& payload) {
  if (!signedIn_) return "";
  // As the program's senders make it: its own domain, a group's text wrapped with the sender's
  // name, and the element turned into the wire's message.
  const std::string domain = "@" + servers_.chat().domain();
  // The id is made on this side, so the caller can have it without waiting for the server to
  // acknowledge anything.
  const std::string id = base::uuidHex32();
  // The name is read at each send, so setNameInGroups affects later group messages only; a text to
  // a single user goes out bare.
  const std::string body =
      to.group ? base::toJsonText({{"userNickName", name_}, {"content", text}}) : text;
  const std::string address =
      to.id + (to.group ? GameCommon::getGroupDomain(domain) : domain);
  MessageStanza message =
      MessageService::createMes(GameCommon::getCurrentTime(), body, id, userId_ + domain, address,
                                "text", to.group ? "groupchat" : "normalchat", "chat");
  // An empty payload, as sendText passes, leaves the message without one.
  if (!payload.empty()) message.setPayload(payload);
  chat_->send(encodeChatFrame(chatMsgFromMessage(message)));
  return id;
}

bool OtherUser::sendReceipt(const std::string& toUserId, const std::string& msgId,
                            const std::string& msgStatus) {
  if (!signedIn_) return false;
  // As the program's receipts are made: under the id of the message they name.
  const std::string domain = "@" + servers_.chat().domain();
  // The body repeats the message's id as src_id, and "received" is "true" whichever status is
  // given. The address below takes the plain domain, so a receipt can go to a user but not to a
  // group.
  const std::string body =
      base::toJsonText({{"src_id", msgId}, {"received", "true"}, {"msgStatus", msgStatus}});
  const MessageStanza receipt = MessageService::createMes(
      GameCommon::getCurrentTime(), body, msgId, userId_ + domain, toUserId + domain, "text", "msgStatus", "normal");
  chat_->send(encodeChatFrame(chatMsgFromMessage(receipt)));
  return true;
}

std::string OtherUser::sendText(const Peer& to, const std::string& text) {
  return send(to, text, "");
}

std::string OtherUser::sendPicture(const Peer& to, ui::Size size) {
  // At scale 1 the size is also the pixel size. The default 400 by 300 gives a blue ground with a
  // yellow 200 by 150 block at (100, 75).
  auto context = ui::GraphicsContext::makeImageContext(size, 1);
  context->setFillColor(ui::Color::rgb(0.2, 0.4, 0.9));
  context->fillRect(ui::Rect::make(0, 0, size.width, size.height));
  context->setFillColor(ui::Color::rgb(0.9, 0.8, 0.1));
  context->fillRect(ui::Rect::make(size.width / 4, size.height / 4, size.width / 2, size.height / 2));
  const fs::path file = otherUserFolder() / (base::uuidHex32() + ".jpg");
  if (!base::writeFileAtomically(file, context->makeImage()->jpegData(0.9))) return "";
  const std::string key = UpLoadFileService::pictureKey();
  if (!upload(file.string(), key)) return "";
  // The sent form of the program's picture payload: no paths of the sender's files.
  base::Json payload = {{"thumb", ""},         {"title", ""},           {"msg", key},
                        {"type", "img"},       {"width", size.width},  {"height", size.height}};
  if (to.group) payload["groupUserShipType"] = "2";
  return send(to, "[图片]", base::toJsonText(payload));
}

std::string OtherUser::sendVoice(const Peer& to, double seconds) {
  const fs::path file = otherUserFolder() / (base::uuidHex32() + ".spx");
  auto writer = std::make_shared<Encapsulator>(file.string());
  writer->prepareForEncapsulating();
  const std::string samples = otherUserTone(seconds);
  writer->inputPCMDataFromBuffer(samples.data(), static_cast<uint32_t>(samples.size()));
  writer->stopEncapsulating(false);
  // The order matters: all samples go in, the recording is stopped and finished, and the loops are
  // drained so that work still queued there is done before the upload reads the file.
  writer->finishStoppedRecording();
  base::drainAllLoops();
  const std::string key = UpLoadFileService::voiceKey();
  if (!upload(file.string(), key)) return "";
  // The length is sent in whole seconds, rounded to the nearest: 2.4 becomes "2" and 2.5 becomes
  // "3", while the file keeps the full tone.
  const std::string timeSize = std::to_string(static_cast<int64_t>(std::lround(seconds)));
  base::Json payload =
      base::parseJson(MessageService::createPayLoadAudioStr(key, timeSize, "1")).value_or(base::Json());
  if (to.group) payload["groupUserShipType"] = "2";
  return send(to, "[语音]", base::toJsonText(payload));
}

std::string OtherUser::sendCard(const Peer& to, const std::string& text, const base::Json& payload) {
  return send(to, text, base::toJsonText(payload));
}

bool OtherUser::upload(const std::string& file, const std::string& key) {
  // The application server hands out the upload token first. A missing one is recorded as a test
  // failure and also returned as false, so the sender answers "" and sends no message.
  const AppReply token = call("222");
  const std::string uploadToken = GameCommon::fieldText(token.entity, "uploadToken");
  EXPECT_TRUE(token.ok && !uploadToken.empty()) << "no upload token for " << userId_;
  if (uploadToken.empty()) return false;
  sdk::CloudUploader uploader(otherUserFolder() / "records");
  // Two flags tell an upload that never ended from one that ended badly; ok stays false in both
  // cases.
  bool done = false;
  bool ok = false;
  uploader.put(file, key, uploadToken, nullptr,
               [&](const sdk::CloudResponseInfo& info, const std::string&, const base::Json&) {
                 done = true;
                 ok = info.isOk();
               });
  EXPECT_TRUE(pumpMainUntil([&] { return done; })) << "the upload of " << key << " never ended";
  EXPECT_TRUE(ok) << "the upload of " << key << " failed";
  return ok;
}

std::optional<ChatMsg> OtherUser::receive(const std::function<bool(const ChatMsg&)>& wanted,
                                          std::chrono::milliseconds guard) {
  if (!signedIn_) return std::nullopt;
  auto isWanted = [&](const ChatMsg& message) {
    // The day's news the chat server gives everyone who comes online is nothing he waits for.
    if (message.msgType == "dailynews") return false;
    // A caller's own filter replaces this default entirely, so it also sees the "serverAck"
    // messages.
    return wanted ? wanted(message) : message.msgType != "serverAck";
  };
  while (!kept_.empty()) {
    // The message leaves the queue before it is judged, so one passed over here is gone for later
    // calls too.
    ChatMsg message = std::move(kept_.front());
    kept_.pop_front();
    if (isWanted(message)) return message;
  }
  // Short reads, with the program's loop running in between: what he waits for may still have
  // to leave the program.
  chat_->setReadLimit(std::chrono::milliseconds(10));
  const auto deadline = std::chrono::steady_clock::now() + guard;
  while (std::chrono::steady_clock::now() < deadline) {
    base::RunLoop::main().runOnce();
    // Each read waits about 10 ms at most, then the deadline is checked and the loop gets another
    // turn. A message that is not wanted does not extend the guard.
    std::optional<ChatMsg> got = chat_->nextMsg();
    if (!got) continue;
    if (isWanted(*got)) return got;
  }
  return std::nullopt;
}

AppReply OtherUser::call(const std::string& code, const base::Json& params) {
  // This goes by his session token alone and does not depend on the chat sign-in having worked.
  return callAppServer(servers_.app().baseUrl(), code, params, token_);
}

}  // namespace test
