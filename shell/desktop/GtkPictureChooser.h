#pragma once
// The desktop's photo library: a GTK file chooser of pictures becomes the picture picker's
// library source. A request for one picture lets one file be chosen; a request for several lets
// up to that many be chosen at once (the picker cuts what is over). The chooser is not modal to
// the run loop: its answer arrives with GTK's response. Main thread; one per window.

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

typedef struct _GtkWidget GtkWidget;
typedef struct _GtkWindow GtkWindow;

namespace desktop {

class GtkPictureChooser {
 public:
  // Installs the library sources of device::ImagePicker; `parent` (may be null) owns the dialog.
  explicit GtkPictureChooser(GtkWindow* parent);
  // Removes the sources and closes an open chooser (as cancelled).
  ~GtkPictureChooser();
  GtkPictureChooser(const GtkPictureChooser&) = delete;
  GtkPictureChooser& operator=(const GtkPictureChooser&) = delete;

  // The chooser on screen, or null.
  GtkWidget* openDialog() const { return dialog_; }

 private:
  using Answer = std::function<void(std::vector<std::filesystem::path>)>;
  struct Request;
  void open(size_t maximum, Answer answer);
  void finish(bool accepted);

  GtkWindow* parent_ = nullptr;
  GtkWidget* dialog_ = nullptr;
  std::unique_ptr<Request> request_;
};

}  // namespace desktop
