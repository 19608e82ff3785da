/*
 * Answers the picture picker's photo library requests with a GTK file dialog. The constructor
 * registers two callbacks that find the chooser through a file-level pointer; both lead to open(),
 * which keeps the caller's answer beside the dialog. The dialog's response signal leads to
 * finish(), which takes the state down before it hands the files over. An empty list means
 * cancelled on the whole path.
 */
#include "desktop/GtkPictureChooser.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <optional>
#include <utility>

#include "device/ImagePicker.h"

namespace desktop {

// The request the dialog has yet to answer; it is there while dialog_ is set, so finish() reads it
// unchecked.
struct GtkPictureChooser::Request {
  size_t maximum = 1;
  Answer answer;
};

namespace {

// The chooser constructed last. The picker's callbacks look it up when they are called, so they
// hold no pointer that could dangle.
GtkPictureChooser* installed = nullptr;

// The chooser's size, to sit over the phone-sized window.
constexpr gint kWidth = 560;
constexpr gint kHeight = 760;

}  // namespace

GtkPictureChooser::GtkPictureChooser(GtkWindow* parent) : parent_(parent) {
  installed = this;
  using device::ImagePicker;
  using device::ImagePickerSourceType;
  ImagePicker::setSource(ImagePickerSourceType::PhotoLibrary, [](ImagePicker::Answer answer) {
    if (installed == nullptr) {
      answer(std::nullopt);
      return;
    }
    installed->open(1, [answer = std::move(answer)](std::vector<std::filesystem::path> files) {
      // The single form answers with an optional, so the empty list of a cancelled dialog becomes
      // nullopt.
      answer(files.empty() ? std::nullopt : std::optional(files.front()));
    });
  });
  ImagePicker::setSeveralSource(ImagePickerSourceType::PhotoLibrary,
                                [](size_t maximum, ImagePicker::SeveralAnswer answer) {
                                  if (installed == nullptr) {
                                    answer({});
                                    return;
                                  }
                                  installed->open(maximum, std::move(answer));
                                });
}

GtkPictureChooser::~GtkPictureChooser() {
  // A newer chooser may have taken over; its pointer and sources then stay.
  if (installed == this) {
    installed = nullptr;
    device::ImagePicker::setSource(device::ImagePickerSourceType::PhotoLibrary, nullptr);
    device::ImagePicker::setSeveralSource(device::ImagePickerSourceType::PhotoLibrary, nullptr);
  }
  // The dialog's signal handler holds this object's address, so the dialog must not outlive it.
  if (dialog_ != nullptr) finish(false);
}

void GtkPictureChooser::open(size_t maximum, Answer answer) {
  // One chooser at a time: a second request while one is open is answered as cancelled.
  if (dialog_ != nullptr) {
    answer({});
    return;
  }
  // 0 counts as 1; otherwise finish() would drop every chosen file.
  request_ = std::make_unique<Request>(Request{maximum == 0 ? 1 : maximum, std::move(answer)});
  dialog_ = gtk_file_chooser_dialog_new(request_->maximum > 1 ? "选择图片（可多选）" : "选择图片", parent_,
                                        GTK_FILE_CHOOSER_ACTION_OPEN, "取消", GTK_RESPONSE_CANCEL, "选择",
                                        GTK_RESPONSE_ACCEPT, nullptr);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog_);
  gtk_file_chooser_set_select_multiple(chooser, request_->maximum > 1 ? TRUE : FALSE);
  gtk_file_chooser_set_local_only(chooser, TRUE);
  GtkFileFilter* pictures = gtk_file_filter_new();
  gtk_file_filter_set_name(pictures, "图片");
  gtk_file_filter_add_pixbuf_formats(pictures);
  gtk_file_chooser_add_filter(chooser, pictures);
  // The user's pictures folder, else the home folder (rather than the chooser's recent files).
  const gchar* pictureFolder = g_get_user_special_dir(G_USER_DIRECTORY_PICTURES);
  gtk_file_chooser_set_current_folder(chooser, pictureFolder != nullptr ? pictureFolder : g_get_home_dir());
  gtk_window_set_default_size(GTK_WINDOW(dialog_), kWidth, kHeight);
  gtk_window_set_position(GTK_WINDOW(dialog_), GTK_WIN_POS_CENTER_ON_PARENT);
  // The window's close button arrives here too, as a delete-event response, and counts as
  // cancelled.
  g_signal_connect(dialog_, "response", G_CALLBACK(+[](GtkDialog*, gint response, gpointer self) {
                     static_cast<GtkPictureChooser*>(self)->finish(response == GTK_RESPONSE_ACCEPT);
                   }),
                   this);
  gtk_widget_show(dialog_);
  // The chooser asks for a wider window than the phone's when it is shown: it is made the phone
  // window's size again and put over it.
  gtk_window_resize(GTK_WINDOW(dialog_), kWidth, kHeight);
  if (parent_ != nullptr) {
    gint x = 0, y = 0, width = 0, height = 0;
    gtk_window_get_position(parent_, &x, &y);
    gtk_window_get_size(parent_, &width, &height);
    // Centred over the parent: one 400 wide at x 300 gives 300 + (400 - 560) / 2 = 220. Negative
    // results become 0.
    gtk_window_move(GTK_WINDOW(dialog_), std::max(0, x + (width - kWidth) / 2), std::max(0, y + (height - kHeight) / 2));
  }
}

void GtkPictureChooser::finish(bool accepted) {
  if (dialog_ == nullptr) return;
  std::vector<std::filesystem::path> files;
  if (accepted) {
    GSList* names = gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(dialog_));
    // Each name is freed, kept or not: of 5 chosen with a maximum of 3, the first 3 are returned.
    for (GSList* item = names; item != nullptr; item = item->next) {
      if (files.size() < request_->maximum) files.emplace_back(static_cast<const char*>(item->data));
      g_free(item->data);
    }
    g_slist_free(names);
  }
  // Both members are emptied before the answer runs, because the answer may open the next chooser
  // at once.
  GtkWidget* dialog = std::exchange(dialog_, nullptr);
  auto request = std::move(request_);
  gtk_widget_destroy(dialog);
  request->answer(std::move(files));
}

}  // namespace desktop
