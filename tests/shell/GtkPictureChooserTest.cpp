// The desktop's photo library: the picture picker asks the GTK file chooser, which lets one or
// several pictures be chosen; what the user accepts (cut at the picker's maximum) or a cancel
// reaches the picker's delegate.

#include "desktop/GtkPictureChooser.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/Folders.h"
#include "device/ImagePicker.h"
#include "shell/GtkWebViewTestWindow.h"

namespace gtk_picture_chooser_test {

namespace {

namespace fs = std::filesystem;
using device::ImagePicker;
using device::ImagePickerSourceType;
using test::GtkWebViewTestWindow;

// Keeps what the picker reports. Each callback sets answered, so a test can wait on that one flag
// and then look at which of the other fields changed: single for one picture, several for a list,
// cancelled for neither.
struct Delegate : device::ImagePickerDelegate {
  std::vector<fs::path> several;
  std::string single;
  bool cancelled = false;
  bool answered = false;
  void imagePickerDidFinishPicking(ImagePicker&, const base::Json& info) override {
    single = info.value(ImagePicker::kOriginalImage, "");
    answered = true;
  }
  void imagePickerDidCancel(ImagePicker&) override {
    cancelled = true;
    answered = true;
  }
  void imagePickerDidFinishPickingPictures(ImagePicker&, const std::vector<fs::path>& pictures) override {
    several = pictures;
    answered = true;
  }
};

class GtkPictureChooserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    // A skip here leaves SetUp before the folder and chooser exist, yet TearDown still runs, which
    // is why it checks for an empty folder path.
    if (!GtkWebViewTestWindow::available(&why)) GTEST_SKIP() << why;
    ImagePicker::resetForTesting();
    // The process id keeps test processes running side by side out of each other's folder;
    // clearing it first matters because choose() counts what the folder holds.
    folder = base::Folders::temporary() / ("chooser-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (const char* name : {"a.png", "b.png", "c.png"}) pictures.push_back(writePicture(folder / name));
    chooser = std::make_unique<desktop::GtkPictureChooser>(nullptr);
    delegate = std::make_shared<Delegate>();
  }

  void TearDown() override {
    chooser.reset();
    ImagePicker::resetForTesting();
    // Runs what GTK still has queued, without blocking, while the delegate and folder still exist.
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    if (!folder.empty()) fs::remove_all(folder);
  }

  static fs::path writePicture(const fs::path& path) {
    // A real 4 by 4 PNG without alpha, so the last byte of the fill colour has no effect. The
    // pixbuf is owned here and released after saving.
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 4, 4);
    gdk_pixbuf_fill(pixbuf, 0x336699ff);
    gdk_pixbuf_save(pixbuf, path.c_str(), "png", nullptr, nullptr);
    g_object_unref(pixbuf);
    return path;
  }

  // The maximum also decides the chooser's mode: the tests see multiple selection with 2 and
  // single selection with 1.
  std::shared_ptr<ImagePicker> picker(size_t maximum) {
    auto made = std::make_shared<ImagePicker>();
    made->setSourceType(ImagePickerSourceType::PhotoLibrary);
    made->setMaximumCount(maximum);
    made->setDelegate(delegate);
    return made;
  }

  // Selects the files in the open chooser (it loads its folder first; several files are the
  // whole folder) and answers it.
  bool choose(const std::vector<fs::path>& files, gint response) {
    GtkWidget* dialog = chooser->openDialog();
    if (dialog == nullptr) return false;
    GtkFileChooser* fileChooser = GTK_FILE_CHOOSER(dialog);
    gtk_file_chooser_set_current_folder(fileChooser, folder.c_str());
    // The folder loads while the main loop runs, so the selection is made anew at each poll until
    // the chooser reports the expected count. With three files it has to reach 3; a list of two
    // out of three would never match, since select-all takes the whole folder.
    const bool selected = GtkWebViewTestWindow::pumpUntil([&] {
      // Several are chosen as a user chooses the whole folder; one by its name.
      if (files.size() > 1) {
        gtk_file_chooser_select_all(fileChooser);
      } else {
        gtk_file_chooser_select_filename(fileChooser, files.front().c_str());
      }
      GSList* names = gtk_file_chooser_get_filenames(fileChooser);
      const guint count = g_slist_length(names);
      // The caller owns both the list and its strings, so each poll frees them.
      g_slist_free_full(names, g_free);
      return count == files.size();
    });
    if (!selected) return false;
    gtk_dialog_response(GTK_DIALOG(dialog), response);
    // Relies on answered being false beforehand; a second round with the same delegate must reset
    // it, or this returns at once with the old answer.
    return GtkWebViewTestWindow::pumpUntil([&] { return delegate->answered; });
  }

  fs::path folder;
  std::vector<fs::path> pictures;
  std::unique_ptr<desktop::GtkPictureChooser> chooser;
  std::shared_ptr<Delegate> delegate;
};

TEST_F(GtkPictureChooserTest, TheLibraryIsTheChooserAndSeveralPicturesComeBackCutAtTheMaximum) {
  EXPECT_TRUE(ImagePicker::isSourceTypeAvailable(ImagePickerSourceType::PhotoLibrary));
  EXPECT_FALSE(ImagePicker::isSourceTypeAvailable(ImagePickerSourceType::Camera));
  auto asking = picker(2);
  ASSERT_TRUE(asking->present());
  ASSERT_NE(chooser->openDialog(), nullptr);
  EXPECT_TRUE(gtk_file_chooser_get_select_multiple(GTK_FILE_CHOOSER(chooser->openDialog())));

  ASSERT_TRUE(choose(pictures, GTK_RESPONSE_ACCEPT));
  ASSERT_EQ(delegate->several.size(), 2u);
  // Three pictures were accepted with a maximum of 2. Which two come back is left open: they only
  // have to be from the folder and different.
  for (const auto& picked : delegate->several) {
    EXPECT_NE(std::find(pictures.begin(), pictures.end(), picked), pictures.end()) << picked;
  }
  EXPECT_NE(delegate->several[0], delegate->several[1]);
  EXPECT_EQ(chooser->openDialog(), nullptr);
}

TEST_F(GtkPictureChooserTest, OnePictureIsChosenAloneAndACancelReportsNothingPicked) {
  auto asking = picker(1);
  ASSERT_TRUE(asking->present());
  ASSERT_NE(chooser->openDialog(), nullptr);
  EXPECT_FALSE(gtk_file_chooser_get_select_multiple(GTK_FILE_CHOOSER(chooser->openDialog())));
  ASSERT_TRUE(choose({pictures[1]}, GTK_RESPONSE_ACCEPT));
  // A lone picture arrives through the info callback as a path string, not through the list.
  EXPECT_EQ(delegate->single, pictures[1].string());
  EXPECT_FALSE(delegate->cancelled);

  *delegate = Delegate{};
  auto again = picker(3);
  ASSERT_TRUE(again->present());
  // A picture is selected before cancelling, so the empty list shows that the selection is
  // dropped.
  ASSERT_TRUE(choose({pictures[0]}, GTK_RESPONSE_CANCEL));
  EXPECT_TRUE(delegate->cancelled);
  EXPECT_TRUE(delegate->several.empty());
}

TEST_F(GtkPictureChooserTest, ClosingTheWindowWithTheChooserOpenAnswersCancelledAndRemovesTheLibrary) {
  auto asking = picker(4);
  ASSERT_TRUE(asking->present());
  ASSERT_NE(chooser->openDialog(), nullptr);
  // Destroys the chooser while its dialog is still open and the picker still waits for an answer.
  chooser.reset();
  ASSERT_TRUE(GtkWebViewTestWindow::pumpUntil([&] { return delegate->answered; }));
  EXPECT_TRUE(delegate->cancelled);
  EXPECT_FALSE(ImagePicker::isSourceTypeAvailable(ImagePickerSourceType::PhotoLibrary));
}

}  // namespace

}  // namespace gtk_picture_chooser_test
