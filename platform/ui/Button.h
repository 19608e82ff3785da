#pragma once
// A control with a title and an image per state (normal, highlighted, selected, disabled); a
// state without its own value shows the normal one.

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "ui/AttributedString.h"
#include "ui/Control.h"

namespace ui {

class Image;
class ImageView;
class Label;

enum class ButtonType { Custom, System };

class Button : public Control {
 public:
  Button();
  explicit Button(const Rect& frame);
  explicit Button(ButtonType type, const Rect& frame = {});

  ButtonType buttonType() const { return type_; }

  // ---- Per-state values (a missing state falls back to Normal) ----
  void setTitle(std::optional<std::string> title, ControlState state);
  std::optional<std::string> titleForState(ControlState state) const;
  void setTitleColor(std::optional<Color> color, ControlState state);
  Color titleColorForState(ControlState state) const;
  void setAttributedTitle(std::optional<AttributedString> title, ControlState state);
  std::optional<AttributedString> attributedTitleForState(ControlState state) const;
  void setImage(std::shared_ptr<Image> image, ControlState state);
  std::shared_ptr<Image> imageForState(ControlState state) const;
  void setBackgroundImage(std::shared_ptr<Image> image, ControlState state);
  std::shared_ptr<Image> backgroundImageForState(ControlState state) const;

  // What the current state shows.
  std::optional<std::string> currentTitle() const { return titleForState(state()); }
  Color currentTitleColor() const { return titleColorForState(state()); }
  std::shared_ptr<Image> currentImage() const { return imageForState(state()); }
  std::shared_ptr<Image> currentBackgroundImage() const { return backgroundImageForState(state()); }

  const std::shared_ptr<Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<ImageView>& imageView() const { return imageView_; }

  // ---- Insets: the content sits inside contentEdgeInsets; title and image move by theirs ----
  EdgeInsets contentEdgeInsets() const { return contentEdgeInsets_; }
  void setContentEdgeInsets(EdgeInsets insets);
  EdgeInsets titleEdgeInsets() const { return titleEdgeInsets_; }
  void setTitleEdgeInsets(EdgeInsets insets);
  EdgeInsets imageEdgeInsets() const { return imageEdgeInsets_; }
  void setImageEdgeInsets(EdgeInsets insets);

  // Without an image of its own, a highlighted button shows its image darkened.
  bool adjustsImageWhenHighlighted() const { return adjustsImageWhenHighlighted_; }
  void setAdjustsImageWhenHighlighted(bool adjusts);

  // Content (image and title side by side) plus the content insets.
  Size sizeThatFits(Size size) const override;

 protected:
  bool keepsTapsFromSuperviews() const override { return true; }
  // For subclasses backed by a special layer.
  Button(ButtonType type, std::shared_ptr<Layer> layer, const Rect& frame);

  void layoutSubviews() override;
  void stateDidChange() override;
  void tintColorDidChange() override;

 private:
  template <typename T>
  static std::optional<T> lookup(const std::map<uint32_t, T>& values, ControlState state);
  void refresh();
  Size titleSize(double widthLimit) const;

  ButtonType type_ = ButtonType::Custom;
  std::map<uint32_t, std::string> titles_;
  std::map<uint32_t, Color> titleColors_;
  std::map<uint32_t, AttributedString> attributedTitles_;
  std::map<uint32_t, std::shared_ptr<Image>> images_;
  std::map<uint32_t, std::shared_ptr<Image>> backgroundImages_;
  std::shared_ptr<ImageView> backgroundView_;
  std::shared_ptr<ImageView> imageView_;
  std::shared_ptr<Label> titleLabel_;
  EdgeInsets contentEdgeInsets_;
  EdgeInsets titleEdgeInsets_;
  EdgeInsets imageEdgeInsets_;
  bool adjustsImageWhenHighlighted_ = true;
};

}  // namespace ui
