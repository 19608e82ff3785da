#pragma once
// A photo library for the launched program: a folder under the test's home with one album,
// 相机胶卷, installed as the device's library, and the picker kept from ever asking the file
// chooser (a test that reaches it fails). Its end clears the picker's cache, the library and the
// folder, so the next test starts without them.

#include <filesystem>
#include <string>

namespace ui {
struct Color;
}

namespace test {

class PhotoAlbumFolder {
 public:
  enum class Library { Installed, LeftToTheTest };

  // With LeftToTheTest the folder is made but the device's library is the test's to install
  // (a library of its own over root()); it is still taken away at the end.
  explicit PhotoAlbumFolder(Library library = Library::Installed);
  ~PhotoAlbumFolder();
  PhotoAlbumFolder(const PhotoAlbumFolder&) = delete;
  PhotoAlbumFolder& operator=(const PhotoAlbumFolder&) = delete;

  // The library's folder, and its one album in it.
  const std::filesystem::path& root() const { return root_; }
  std::filesystem::path album() const;

  // A PNG of one colour and the size, named `name` in the album.
  void addPicture(const std::string& name, double width, double height, const ui::Color& color);
  // The program's demo photos, copied into the album.
  void addDemoPhotos();

 private:
  std::filesystem::path root_;
};

}  // namespace test
