#pragma once
// Makes the general pasteboard the desktop's clipboard: what the app copies goes onto the
// clipboard (text, or a picture), and text another program puts there becomes the
// pasteboard's. Main thread; one per window.

#include <memory>
#include <string>

typedef struct _GtkClipboard GtkClipboard;

namespace desktop {

class GtkClipboardBridge {
 public:
  GtkClipboardBridge();
  ~GtkClipboardBridge();
  GtkClipboardBridge(const GtkClipboardBridge&) = delete;
  GtkClipboardBridge& operator=(const GtkClipboardBridge&) = delete;

  GtkClipboard* clipboard() const { return clipboard_; }

 private:
  struct Handlers;
  void pasteboardChanged();
  void clipboardText(const char* text);

  GtkClipboard* clipboard_ = nullptr;
  unsigned long ownerChange_ = 0;
  // The text last exchanged, either way: the echo of a change is not taken again.
  std::string lastText_;
  bool importing_ = false;
  // Cleared when the bridge goes; pending clipboard answers check it.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace desktop
