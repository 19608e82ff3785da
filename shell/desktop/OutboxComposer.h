#pragma once
// The desktop's text-message composer: a message the app hands over is shown to the user in an
// alert that says where it goes ("写入发件箱": the outbox file of the home folder, nothing is
// sent); writing it finishes the composer as sent, or as failed when the file cannot be written;
// "取消" finishes it as cancelled.

namespace desktop {

class OutboxComposer {
 public:
  static constexpr const char* kTitle = "短信";
  static constexpr const char* kWriteButton = "写入发件箱";
  static constexpr const char* kCancelButton = "取消";

  // Installs the composer as the device's sender of text messages.
  static void install();
};

}  // namespace desktop
