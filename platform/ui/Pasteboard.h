#pragma once
// The general pasteboard: the text, texts or image last copied in the process. Every change
// counts up changeCount.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

class Image;

class Pasteboard {
 public:
  static constexpr const char* kChangedNotification = "PasteboardChanged";

  static Pasteboard& general();

  // The first text, if any.
  std::optional<std::string> string() const;
  void setString(std::string string);
  const std::vector<std::string>& strings() const { return strings_; }
  void setStrings(std::vector<std::string> strings);
  // The first image, if any.
  std::shared_ptr<Image> image() const { return image_; }
  void setImage(std::shared_ptr<Image> image);
  bool containsStrings() const { return !strings_.empty(); }
  bool containsImages() const { return image_ != nullptr; }
  // Removes everything (a change too).
  void clear();

  int64_t changeCount() const { return changeCount_; }

 private:
  Pasteboard() = default;
  void changed();

  std::vector<std::string> strings_;
  std::shared_ptr<Image> image_;
  int64_t changeCount_ = 0;
};

}  // namespace ui
