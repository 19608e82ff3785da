/*
 * Carries changes both ways between the general pasteboard and GTK's clipboard. A pasteboard
 * notification runs pasteboardChanged(), which sets the clipboard; an owner change there requests
 * its text, and the answer reaches clipboardText(), which sets the pasteboard. lastText_ and
 * importing_ stop a change from coming back as a new one.
 */
#include "desktop/GtkClipboardBridge.h"

#include <gtk/gtk.h>

#include "base/NotificationCenter.h"
#include "ui/Image.h"
#include "ui/Pasteboard.h"

namespace desktop {

namespace {

GdkPixbuf* pixbufOf(const ui::Image& image) {
  const std::string png = image.pngData();
  if (png.empty()) return nullptr;
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("png", nullptr);
  if (loader == nullptr) return nullptr;
  GdkPixbuf* pixbuf = nullptr;
  if (gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(png.data()), png.size(),
                              nullptr) &&
      gdk_pixbuf_loader_close(loader, nullptr)) {
    pixbuf = gdk_pixbuf_loader_get_pixbuf(loader);
    // The loader owns the pixbuf, so a reference taken here lets it outlive the loader; the caller
    // releases it.
    if (pixbuf != nullptr) g_object_ref(pixbuf);
  }
  g_object_unref(loader);
  return pixbuf;
}

}  // namespace

struct GtkClipboardBridge::Handlers {
  static void ownerChanged(GtkClipboard* clipboard, GdkEvent*, gpointer data) {
    auto* self = static_cast<GtkClipboardBridge*>(data);
    struct Request {
      std::weak_ptr<bool> alive;
      GtkClipboardBridge* bridge;
    };
    // The answer may come after the bridge is gone, so the request holds a weak pointer, and it is
    // freed either way.
    gtk_clipboard_request_text(
        clipboard,
        [](GtkClipboard*, const gchar* text, gpointer data) {
          auto* request = static_cast<Request*>(data);
          if (!request->alive.expired()) request->bridge->clipboardText(text);
          delete request;
        },
        new Request{self->alive_, self});
  }
};

GtkClipboardBridge::GtkClipboardBridge() {
  clipboard_ = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
  ownerChange_ = g_signal_connect(clipboard_, "owner-change", G_CALLBACK(Handlers::ownerChanged), this);
  base::NotificationCenter::defaultCenter().addObserver(
      this, ui::Pasteboard::kChangedNotification, &ui::Pasteboard::general(),
      [this](const base::Notification&) { pasteboardChanged(); });
}

GtkClipboardBridge::~GtkClipboardBridge() {
  *alive_ = false;
  alive_.reset();
  base::NotificationCenter::defaultCenter().removeObserver(this);
  if (ownerChange_ != 0) g_signal_handler_disconnect(clipboard_, ownerChange_);
}

void GtkClipboardBridge::pasteboardChanged() {
  // Set while clipboardText() writes the pasteboard: imported text is not put back on the
  // clipboard.
  if (importing_) return;
  ui::Pasteboard& pasteboard = ui::Pasteboard::general();
  if (const auto text = pasteboard.string()) {
    lastText_ = *text;
    gtk_clipboard_set_text(clipboard_, text->data(), static_cast<gint>(text->size()));
  } else if (const auto image = pasteboard.image()) {
    if (GdkPixbuf* pixbuf = pixbufOf(*image)) {
      gtk_clipboard_set_image(clipboard_, pixbuf);
      g_object_unref(pixbuf);
    }
  }
}

void GtkClipboardBridge::clipboardText(const char* text) {
  // Null means the clipboard gave no text, as after a picture; equal text covers the answer to
  // pasteboardChanged()'s own change.
  if (text == nullptr || lastText_ == text) return;
  lastText_ = text;
  importing_ = true;
  ui::Pasteboard::general().setString(text);
  importing_ = false;
}

}  // namespace desktop
