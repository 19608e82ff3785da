#pragma once
// The team list's row for game "2": the members' heads, the declaration, the type and the
// creator's tier, the online dot or the team's age, and the badge of the user's place in it.
// It only builds its views; the list fills them.

#include <memory>
#include <string>

#include "ui/TableViewCell.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class TeamUserHeadView;

class BaseItemCell : public ui::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "cell";

  BaseItemCell(ui::TableViewCellStyle style, std::string reuseIdentifier);

  const std::shared_ptr<TeamUserHeadView>& headViews() const { return headViews_; }
  const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<ui::Label>& contentLabel() const { return contentLabel_; }
  const std::shared_ptr<ui::Label>& danLabel() const { return danLabel_; }
  const std::shared_ptr<ui::ImageView>& dianImageV() const { return dianImageV_; }
  const std::shared_ptr<ui::Label>& zaixianLabel() const { return zaixianLabel_; }
  const std::shared_ptr<ui::View>& lineLabel2() const { return lineLabel2_; }
  const std::shared_ptr<ui::ImageView>& rankImage() const { return rankImage_; }

  void layoutSubviews() override;

 private:
  std::shared_ptr<TeamUserHeadView> headViews_;
  std::shared_ptr<ui::Label> titleLabel_;
  std::shared_ptr<ui::Label> contentLabel_;
  std::shared_ptr<ui::Label> danLabel_;
  std::shared_ptr<ui::ImageView> dianImageV_;
  std::shared_ptr<ui::Label> zaixianLabel_;
  std::shared_ptr<ui::View> lineLabel2_;
  std::shared_ptr<ui::ImageView> rankImage_;
};
