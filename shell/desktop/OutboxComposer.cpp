/*
 * Replaces the sending of a message with a question: the sender set here shows an alert with the
 * outbox path, the recipients and the text, and the button pressed decides whether the message is
 * appended to the outbox file. The composer's answer callback then gets the result. Nothing is
 * written before the user agrees.
 */
#include "desktop/OutboxComposer.h"

#include <memory>
#include <string>
#include <vector>

#include "base/Folders.h"
#include "device/MessageComposer.h"
#include "ui/AlertView.h"

namespace desktop {

namespace {

// Keeps the message until the user answers the alert, then finishes the composer.
class OutboxAnswer : public ui::AlertViewDelegate, public std::enable_shared_from_this<OutboxAnswer> {
 public:
  OutboxAnswer(std::string body, std::vector<std::string> recipients, device::MessageComposer::Answer answer)
      : body_(std::move(body)), recipients_(std::move(recipients)), answer_(std::move(answer)) {}

  void clickedButtonAtIndex(ui::AlertView& alert, int64_t buttonIndex) override {
    if (!answer_) return;
    // Taking the callback out first means that a second click, even one arriving while the
    // callback runs, finds it empty and returns, so the message is written and answered at most
    // once.
    auto answer = std::move(answer_);
    answer_ = nullptr;
    if (buttonIndex == alert.cancelButtonIndex()) {
      answer(device::MessageComposeResult::Cancelled);
    } else {
      // Reports Sent only when the append succeeded.
      answer(device::MessageComposer::appendToOutbox(body_, recipients_) ? device::MessageComposeResult::Sent
                                                                         : device::MessageComposeResult::Failed);
    }
    // May drop the last reference and destroy this object, so no member may be touched after it.
    alive_.reset();
  }

  // Holds itself while the alert (which holds it weakly) is up.
  void keepAlive() { alive_ = shared_from_this(); }

 private:
  std::string body_;
  std::vector<std::string> recipients_;
  device::MessageComposer::Answer answer_;
  std::shared_ptr<OutboxAnswer> alive_;
};

// Puts the separator before each recipient once there is text: "1" and "2" give "1、2", and an
// empty list gives an empty string.
std::string joined(const std::vector<std::string>& recipients) {
  std::string text;
  for (const auto& recipient : recipients) text += (text.empty() ? "" : "、") + recipient;
  return text;
}

}  // namespace

void OutboxComposer::install() {
  device::MessageComposer::setSender([](const std::string& body, const std::vector<std::string>& recipients,
                                        device::MessageComposer::Answer answer) {
    auto pending = std::make_shared<OutboxAnswer>(body, recipients, std::move(answer));
    // Without this the object would die when the sender returns, before any click.
    pending->keepAlive();
    const std::string outbox = (base::Folders::home() / device::MessageComposer::kOutboxFile).string();
    const std::string message = "这里不发短信，短信写入发件箱 " + outbox + "。\n收件人：" +
                                (recipients.empty() ? std::string("未填") : joined(recipients)) + "\n" + body;
    auto alert = std::make_shared<ui::AlertView>(kTitle, message, pending, std::string(kCancelButton),
                                                 std::vector<std::string>{kWriteButton});
    alert->show();
  });
}

}  // namespace desktop
