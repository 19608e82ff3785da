/*
 * Passes a text message to the sender installed for the process and reports the outcome to the
 * composer's delegate. The sender is shared behind a mutex, and present() marks the composer as
 * busy until the answer comes back through the main queue.
 */
#include "device/MessageComposer.h"

#include <mutex>

#include <fstream>

#include "base/Folders.h"
#include "base/Json.h"
#include "base/Queue.h"

namespace device {

namespace {

std::mutex& composerMutex() {
  static std::mutex mutex;
  return mutex;
}

MessageComposer::Sender& composerSender() {
  static MessageComposer::Sender sender;
  return sender;
}

}  // namespace

void MessageComposer::setSender(Sender sender) {
  std::lock_guard lock(composerMutex());
  composerSender() = std::move(sender);
}

bool MessageComposer::appendToOutbox(const std::string& body, const std::vector<std::string>& recipients) {
  const std::filesystem::path home = base::Folders::home();
  if (!base::Folders::ensure(home)) return false;
  std::ofstream outbox(home / kOutboxFile, std::ios::app);
  outbox << base::Json{{"recipients", recipients}, {"body", body}}.dump() << '\n';
  // A failed open or write leaves the stream in a failed state, and flushing brings out errors
  // still hidden by buffering.
  return static_cast<bool>(outbox.flush());
}

void MessageComposer::installOutboxSender() {
  setSender([](const std::string& body, const std::vector<std::string>& recipients, Answer answer) {
    answer(appendToOutbox(body, recipients) ? MessageComposeResult::Sent : MessageComposeResult::Failed);
  });
}

bool MessageComposer::canSendText() {
  std::lock_guard lock(composerMutex());
  return static_cast<bool>(composerSender());
}

bool MessageComposer::present() {
  Sender sender;
  {
    std::lock_guard lock(composerMutex());
    // Copied so that the lock is released before the call; a sender that calls setSender() or
    // canSendText() would otherwise block on this mutex.
    sender = composerSender();
  }
  if (!sender || presenting_) return false;
  presenting_ = true;
  std::weak_ptr<MessageComposer> weak = weak_from_this();
  sender(body_, recipients_, [weak](MessageComposeResult result) {
    base::Queue::main().async([weak, result] {
      auto self = weak.lock();
      if (!self || !self->presenting_) return;
      // Cleared first, so the delegate may present again from its callback.
      self->presenting_ = false;
      if (auto delegate = self->delegate_.lock()) delegate->messageComposeDidFinish(*self, result);
    });
  });
  return true;
}

}  // namespace device
