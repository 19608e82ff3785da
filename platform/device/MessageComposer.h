#pragma once
// The text-message composer: shows a message body with the recipients (none: the user picks
// them) and finishes as sent, failed or cancelled. Whether the device can send text messages at
// all is whether a sender is installed: the desktop program installs none; tests install one
// that answers as they script. The finish is reported on the main queue.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace device {

enum class MessageComposeResult { Cancelled, Sent, Failed };

class MessageComposer;

class MessageComposerDelegate {
 public:
  virtual ~MessageComposerDelegate() = default;
  virtual void messageComposeDidFinish(MessageComposer& composer, MessageComposeResult result) {}
};

class MessageComposer : public std::enable_shared_from_this<MessageComposer> {
 public:
  // A sender: called with the body, the recipients and a function to answer with the outcome.
  using Answer = std::function<void(MessageComposeResult)>;
  using Sender = std::function<void(const std::string& body, const std::vector<std::string>& recipients, Answer)>;

  static constexpr const char* kOutboxFile = "outbox.txt";

  // Installs (or, with nullptr, removes) the device's sender.
  static void setSender(Sender sender);
  // The desktop's sender: each message is added to the outbox file of the home folder as a line
  // {"recipients", "body"}; a message that cannot be written fails.
  static void installOutboxSender();
  // Adds a message to the outbox file as installOutboxSender's sender does; false when it cannot
  // be written.
  static bool appendToOutbox(const std::string& body, const std::vector<std::string>& recipients);
  static bool canSendText();

  const std::string& body() const { return body_; }
  void setBody(std::string body) { body_ = std::move(body); }
  const std::vector<std::string>& recipients() const { return recipients_; }
  void setRecipients(std::vector<std::string> recipients) { recipients_ = std::move(recipients); }
  std::weak_ptr<MessageComposerDelegate> delegate() const { return delegate_; }
  void setDelegate(std::weak_ptr<MessageComposerDelegate> delegate) { delegate_ = std::move(delegate); }

  // Hands the message to the sender. False (and nothing happens) when the device cannot send
  // text messages or this composer is already showing.
  bool present();
  bool isPresenting() const { return presenting_; }

 private:
  std::string body_;
  std::vector<std::string> recipients_;
  std::weak_ptr<MessageComposerDelegate> delegate_;
  bool presenting_ = false;
};

}  // namespace device
