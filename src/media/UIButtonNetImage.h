#pragma once
// Pictures from addresses into buttons (their foreground or background picture), for one control
// state: one load per button, state and picture at a time (a new one cancels the last), through
// the image downloader and its caches; the placeholder shows at once and the picture replaces it
// once it has come, on the main queue.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace ui {
class Button;
class Image;
enum class ControlState : uint32_t;
}  // namespace ui

class UIButtonNetImage {
 public:
  // A picture that cannot be had leaves the placeholder. No address: the placeholder only.
  static void setImageWithURL(ui::Button& button, const std::optional<std::string>& url, ui::ControlState state,
                              std::shared_ptr<ui::Image> placeholder);
  // The same for the button's background picture, which is stretched over the whole button.
  static void setBackgroundImageWithURL(ui::Button& button, const std::optional<std::string>& url,
                                        ui::ControlState state, std::shared_ptr<ui::Image> placeholder);
  // Stops the button's load for the state, if it has one.
  static void cancelImageLoad(ui::Button& button, ui::ControlState state);
  static void cancelBackgroundImageLoad(ui::Button& button, ui::ControlState state);
  static bool isLoading(const ui::Button& button, ui::ControlState state);
  static bool isLoadingBackground(const ui::Button& button, ui::ControlState state);
};
