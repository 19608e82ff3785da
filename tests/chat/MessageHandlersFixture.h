#pragma once
// The signed-in user 10001 with his database open, the chat connection owner on the fake chat
// server, and what the handlers of received messages leave behind: the receipts the server got,
// the notifications posted on the main queue and the new-message signals given.

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ChatOwnerFixture.h"
#include "base/NotificationCenter.h"
#include "chat/transport/ChatWireMessages.h"
#include "media/SystemSoundRecorder.h"
#include "store/DataStoreManager.h"
#include "store/StoreSupport.h"

class MessageHandlersTest : public ChatOwnerTest {
 protected:
  // A receipt as the chat server got it.
  struct Receipt {
    std::string msgId;
    std::string to;
    std::optional<std::string> groupId;
    base::Json body;
  };

  void SetUp() override {
    ChatOwnerTest::SetUp();
    DataStoreManager::setDefaultDataBase(kUser, "LocalStore");
    sounds_ = media::SystemSoundRecorder::install();
  }
  void TearDown() override {
    base::NotificationCenter::defaultCenter().removeObserver(&posted_);
    ChatOwnerTest::TearDown();
    DataStoreManager::tearDownDataBase();
    std::error_code ignored;
    if (auto path = store::databasePath(kUser)) std::filesystem::remove(*path, ignored);
  }

  // Records every post of these names from now on (main thread).
  void watch(const std::vector<std::string>& names) {
    for (const auto& name : names) {
      base::NotificationCenter::defaultCenter().addObserver(
          &posted_, name, nullptr, [this](const base::Notification& note) {
            Post post{note.name, note.userInfo, nullptr};
            // The names this suite watches carry values, never senders, as objects.
            if (note.object) post.object = *static_cast<const base::Json*>(note.object);
            posts_.push_back(std::move(post));
          });
    }
  }
  struct Post {
    std::string name;
    base::Json userInfo;
    base::Json object;
  };
  std::vector<Post> posts(const std::string& name) const {
    std::vector<Post> result;
    for (const auto& post : posts_)
      if (post.name == name) result.push_back(post);
    return result;
  }

  // A message from `sender` as the chat server delivers it.
  static ChatMsg message(const std::string& msgType, const std::string& id,
                         const std::string& sender = "20002") {
    ChatMsg msg;
    msg.msgId = id;
    msg.from = sender + kDomain;
    msg.toUser = std::string(kUser) + kDomain;
    msg.msgType = msgType;
    msg.msgTime = "1781488800000";
    return msg;
  }

  // Sends the messages and waits until everything they cause has happened: stored, answered,
  // posted (settle() waits for the queues and the sockets to come to rest).
  void deliver(const std::vector<ChatMsg>& messages) {
    for (const auto& msg : messages) serverSends(msg);
    settle();
  }

  // Every receipt the server got, in order.
  std::vector<Receipt> receipts() {
    std::vector<Receipt> result;
    for (const auto& frame : framesOfType(3)) {
      auto msg = decodeChatMsg(frame.body);
      if (!msg || msg->msgType != "msgStatus") continue;
      result.push_back({msg->msgId, msg->toUser, msg->groupId,
                        base::parseJson(msg->body).value_or(base::Json())});
    }
    return result;
  }
  std::vector<Receipt> receiptsFor(const std::string& msgId) {
    auto all = receipts();
    std::vector<Receipt> result;
    std::copy_if(all.begin(), all.end(), std::back_inserter(result),
                 [&](const Receipt& receipt) { return receipt.msgId == msgId; });
    return result;
  }

  // The alert tones and vibrations given so far.
  size_t tones() const { return sounds_->signalsOf(media::kSystemSoundNewMessage).size(); }
  size_t vibrations() const { return sounds_->signalsOf(media::kSystemSoundVibrate).size(); }

  std::shared_ptr<media::SystemSoundRecorder> sounds_;

 private:
  int posted_ = 0;  // the owner of this suite's observers
  std::vector<Post> posts_;
};
