#pragma once
// A pop-up list of team categories over a screen's content: "选择分类" over the list; a tap on a
// row hands that category to the delegate, a tap anywhere else closes the list.

#include <memory>
#include <string>

#include "base/Json.h"
#include "ui/GestureRecognizer.h"
#include "ui/TableView.h"
#include "ui/View.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class TypeDelegate {
 public:
  virtual ~TypeDelegate() = default;
  // The chosen category, exactly as the list holds it.
  virtual void selectType(const base::Json& type) = 0;
};

class TypeView : public ui::View,
                 public ui::TableViewDataSource,
                 public ui::TableViewDelegate,
                 public ui::GestureRecognizerDelegate {
 public:
  static constexpr double kRowHeight = 50;
  static constexpr double kFadeDuration = 0.2;
  static constexpr double kHiddenAlpha = 0.2;

  explicit TypeView(const ui::Rect& frame);
  ~TypeView() override;

  // Takes the categories, dropping the list's first entry (the all-categories one) from the
  // given list itself, then shows and reloads the list.
  void setDate(base::Json& types);
  void resetTableFrame();
  void showSelf();
  void hiddenSelf();

  base::Json typeArray = base::Json::array();
  std::shared_ptr<ui::TableView> typeTableView;
  // Not owned: the owning screen outlives the view.
  TypeDelegate* typeDelegate = nullptr;

  const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }

  int64_t numberOfRows(ui::TableView& tableView, int64_t section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView,
                                                const ui::IndexPath& indexPath) override;
  double heightForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override {
    return kRowHeight;
  }
  void didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  bool gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer& recognizer,
                                           const ui::Touch& touch) override;

 private:
  std::shared_ptr<ui::ImageView> backgroundView_;
  std::shared_ptr<ui::Label> titleLabel_;
};
