/*
 * Keeps titles, colours and images in maps keyed by control state and shows those of the current
 * state in a background view, an image view and a label. Setters for these values, state changes
 * and tint changes run refresh, which looks the values up, fills the three subviews and asks for a
 * layout. layoutSubviews then sizes image and title and places them side by side. The insets
 * affect placement alone, so their setters go straight to the layout.
 */
#include "ui/Button.h"

#include <algorithm>

#include "ui/Image.h"
#include "ui/Layer.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace ui {

namespace {

uint32_t key(ControlState state) { return static_cast<uint32_t>(state); }

// Where a box of `length` starts in [start, start + room) for an alignment: -1 start, 0 centre,
// 1 end. `before` and `after` are the box's own insets, which move it.
double place(double start, double room, double length, int alignment, double before, double after) {
  // With start 10, room 100 and length 40 the box starts at 10, 40 or 70 for start, centre and
  // end. A before of 6 moves a box at the start by 6 but a centred one by 3.
  switch (alignment) {
    case -1:
      return start + before;
    case 1:
      return start + room - length - after;
    default:
      return start + (room - length) / 2 + (before - after) / 2;
  }
}

}  // namespace

Button::Button() : Button(ButtonType::Custom, Rect{}) {}

Button::Button(const Rect& frame) : Button(ButtonType::Custom, frame) {}

Button::Button(ButtonType type, const Rect& frame) : Button(type, Layer::create(), frame) {}

Button::Button(ButtonType type, std::shared_ptr<Layer> layer, const Rect& frame)
    : Control(std::move(layer), frame),
      type_(type),
      backgroundView_(std::make_shared<ImageView>()),
      imageView_(std::make_shared<ImageView>()),
      titleLabel_(std::make_shared<Label>()) {
  titleLabel_->setFont(Font::systemFont(15));
  titleLabel_->setTextAlignment(TextAlignment::Center);
  // The background goes in first so that it lies behind the image and the title.
  addSubview(backgroundView_);
  addSubview(imageView_);
  addSubview(titleLabel_);
  // With no title or image set yet, this hides all three subviews.
  refresh();
}

// The key is the whole state value. A combination such as selected and highlighted finds a value
// set for exactly that combination, or else the normal one, not the one for highlighted alone.
template <typename T>
std::optional<T> Button::lookup(const std::map<uint32_t, T>& values, ControlState state) {
  if (auto it = values.find(key(state)); it != values.end()) return it->second;
  if (auto it = values.find(key(ControlState::Normal)); it != values.end()) return it->second;
  return std::nullopt;
}

// No title removes the state's own entry and brings back the fallback to Normal; an empty string
// is an entry of its own and blocks the fallback.
void Button::setTitle(std::optional<std::string> title, ControlState state) {
  if (title) {
    titles_[key(state)] = std::move(*title);
  } else {
    titles_.erase(key(state));
  }
  refresh();
}

std::optional<std::string> Button::titleForState(ControlState state) const { return lookup(titles_, state); }

void Button::setTitleColor(std::optional<Color> color, ControlState state) {
  if (color) {
    titleColors_[key(state)] = *color;
  } else {
    titleColors_.erase(key(state));
  }
  refresh();
}

Color Button::titleColorForState(ControlState state) const {
  if (auto own = titleColors_.find(key(state)); own != titleColors_.end()) return own->second;
  const bool highlighted = static_cast<uint32_t>(state) & key(ControlState::Highlighted);
  const bool disabled = static_cast<uint32_t>(state) & key(ControlState::Disabled);
  // For a System button the disabled grey comes before a colour set for Normal, while the tint is
  // used only if Normal has none. With red for Normal, highlighted shows red and disabled shows
  // grey.
  if (type_ == ButtonType::System && (disabled || !titleColors_.count(key(ControlState::Normal)))) {
    if (disabled) return Color::white(0.5, 0.5);
    const Color tint = tintColor();
    return highlighted ? tint.withAlpha(0.2) : tint;
  }
  if (auto normal = titleColors_.find(key(ControlState::Normal)); normal != titleColors_.end()) {
    return normal->second;
  }
  return Color::whiteColor();
}

void Button::setAttributedTitle(std::optional<AttributedString> title, ControlState state) {
  if (title) {
    attributedTitles_[key(state)] = std::move(*title);
  } else {
    attributedTitles_.erase(key(state));
  }
  refresh();
}

std::optional<AttributedString> Button::attributedTitleForState(ControlState state) const {
  return lookup(attributedTitles_, state);
}

void Button::setImage(std::shared_ptr<Image> image, ControlState state) {
  if (image) {
    images_[key(state)] = std::move(image);
  } else {
    images_.erase(key(state));
  }
  refresh();
}

std::shared_ptr<Image> Button::imageForState(ControlState state) const {
  return lookup(images_, state).value_or(nullptr);
}

void Button::setBackgroundImage(std::shared_ptr<Image> image, ControlState state) {
  if (image) {
    backgroundImages_[key(state)] = std::move(image);
  } else {
    backgroundImages_.erase(key(state));
  }
  refresh();
}

std::shared_ptr<Image> Button::backgroundImageForState(ControlState state) const {
  return lookup(backgroundImages_, state).value_or(nullptr);
}

void Button::setContentEdgeInsets(EdgeInsets insets) {
  contentEdgeInsets_ = insets;
  setNeedsLayout();
}

void Button::setTitleEdgeInsets(EdgeInsets insets) {
  titleEdgeInsets_ = insets;
  setNeedsLayout();
}

void Button::setImageEdgeInsets(EdgeInsets insets) {
  imageEdgeInsets_ = insets;
  setNeedsLayout();
}

void Button::setAdjustsImageWhenHighlighted(bool adjusts) {
  adjustsImageWhenHighlighted_ = adjusts;
  refresh();
}

void Button::stateDidChange() { refresh(); }

void Button::tintColorDidChange() { refresh(); }

void Button::refresh() {
  const ControlState current = state();
  // An attributed title wins over a plain one, even when it comes from the Normal fallback and the
  // plain one was set for this very state.
  if (auto attributed = attributedTitleForState(current)) {
    titleLabel_->setAttributedText(*attributed);
  } else {
    titleLabel_->setText(currentTitle().value_or(""));
  }
  titleLabel_->setTextColor(currentTitleColor());
  titleLabel_->setHidden(titleLabel_->text().empty());

  std::shared_ptr<Image> image = currentImage();
  // An image borrowed from Normal does not count as the state's own, so it is darkened while
  // highlighted; the background below follows the same rule.
  const bool ownHighlightedImage = images_.count(key(current)) > 0;
  if (image && isHighlighted() && !ownHighlightedImage && adjustsImageWhenHighlighted_) {
    image = image->tinted(Color::white(0.55), BlendMode::Multiply);
  }
  imageView_->setImage(image);
  imageView_->setHidden(!image);
  auto background = currentBackgroundImage();
  if (background && isHighlighted() && !backgroundImages_.count(key(current)) && adjustsImageWhenHighlighted_) {
    background = background->tinted(Color::white(0.55), BlendMode::Multiply);
  }
  backgroundView_->setImage(background);
  backgroundView_->setHidden(!background);
  setNeedsLayout();
}

// sizeThatFits passes a limit of 0, while layoutSubviews keeps its limit at 1 or more, so the two
// requests stay distinct.
Size Button::titleSize(double widthLimit) const {
  if (titleLabel_->text().empty()) return {};
  return titleLabel_->sizeThatFits(Size{widthLimit, 0});
}

// The offered size and the insets of image and title play no part. A 20 x 20 image, a 50 x 18
// title and content insets of 5 on each side give 80 x 30.
Size Button::sizeThatFits(Size) const {
  auto image = currentImage();
  const Size imageSize = image ? image->size() : Size{};
  const Size title = titleSize(0);
  return Size{imageSize.width + title.width + contentEdgeInsets_.left + contentEdgeInsets_.right,
              std::max(imageSize.height, title.height) + contentEdgeInsets_.top + contentEdgeInsets_.bottom};
}

void Button::layoutSubviews() {
  backgroundView_->setFrame(bounds());

  const Rect content = bounds().inset(contentEdgeInsets_);
  auto image = currentImage();
  Size imageSize = image ? image->size() : Size{};
  // The image takes its width first and the title gets the rest: in a content width of 100, an
  // image of 30 leaves 70.
  imageSize.width = std::min(imageSize.width, content.width());
  imageSize.height = std::min(imageSize.height, content.height());
  Size title = titleSize(std::max(content.width() - imageSize.width, 1.0));
  // The measuring limit had a floor of 1; here the floor is 0, so a title without any room gets no
  // width.
  title.width = std::min(title.width, std::max(content.width() - imageSize.width, 0.0));
  title.height = std::min(title.height, content.height());

  int horizontal = 0;
  switch (contentHorizontalAlignment()) {
    case ControlContentHorizontalAlignment::Left:
      horizontal = -1;
      break;
    case ControlContentHorizontalAlignment::Right:
      horizontal = 1;
      break;
    case ControlContentHorizontalAlignment::Fill:
      // Widening the title to the rest of the row makes the block as wide as the content, so it
      // starts at the left edge.
      title.width = std::max(content.width() - imageSize.width, 0.0);
      horizontal = -1;
      break;
    case ControlContentHorizontalAlignment::Center:
      break;
  }
  int vertical = 0;
  switch (contentVerticalAlignment()) {
    case ControlContentVerticalAlignment::Top:
      vertical = -1;
      break;
    case ControlContentVerticalAlignment::Bottom:
      vertical = 1;
      break;
    case ControlContentVerticalAlignment::Fill:
      imageSize.height = title.height = content.height();
      vertical = -1;
      break;
    case ControlContentVerticalAlignment::Center:
      break;
  }
  // Image and title side by side, placed as one block; each then moves by its own insets.
  const double total = imageSize.width + title.width;
  const double blockX = place(content.x(), content.width(), total, horizontal, 0, 0);
  // With start, room and length at 0, place returns just the shift made by the insets: a left
  // inset of 10 moves a centred image by 5.
  const double imageX = blockX + place(0, 0, 0, horizontal, imageEdgeInsets_.left, imageEdgeInsets_.right);
  const double titleX = blockX + imageSize.width +
                        place(0, 0, 0, horizontal, titleEdgeInsets_.left, titleEdgeInsets_.right);
  // Vertically there is no shared block: image and title are each aligned in the content height on
  // their own.
  const double imageY = place(content.y(), content.height(), imageSize.height, vertical,
                              imageEdgeInsets_.top, imageEdgeInsets_.bottom);
  const double titleY = place(content.y(), content.height(), title.height, vertical,
                              titleEdgeInsets_.top, titleEdgeInsets_.bottom);
  imageView_->setFrame(Rect::make(imageX, imageY, imageSize.width, imageSize.height));
  titleLabel_->setFrame(Rect::make(titleX, titleY, title.width, title.height));
}

}  // namespace ui
