#pragma once
// One same-realm tag: a button with rounded corners that shows the tag's name and is as wide as
// its text plus 10.

#include <memory>
#include <string>

#include "base/Json.h"
#include "ui/Button.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class SameRealmTagVIew : public ui::Button {
 public:
  explicit SameRealmTagVIew(const ui::Rect& frame);

  // Shows the record's "tagName", keeps its "tagId" and the record, and fits the width.
  void setTagInfo(const base::Json& tag);

  const std::shared_ptr<ui::ImageView>& tagmage() const { return tagmage_; }
  const std::shared_ptr<ui::Label>& tagText() const { return tagText_; }
  const std::string& tagId() const { return tagId_; }
  void setTagId(std::string id) { tagId_ = std::move(id); }
  const base::Json& tagDict() const { return tagDict_; }

 private:
  std::shared_ptr<ui::ImageView> tagmage_;
  std::shared_ptr<ui::Label> tagText_;
  std::string tagId_;
  base::Json tagDict_ = base::Json::object();
};
