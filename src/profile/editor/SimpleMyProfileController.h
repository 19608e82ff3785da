#pragma once
// The own profile editor as other screens open it: the photo wall row and the nickname,
// birthday and signature rows, each of which opens its field's editor.

#include <cstdint>
#include <memory>

#include "profile/editor/MyProfileViewController.h"

class SimpleMyProfileController : public MyProfileViewController {
 public:
  int64_t numberOfSections(ui::TableView& tableView) override { return 2; }
  int64_t numberOfRows(ui::TableView& tableView, int64_t section) override { return section == 0 ? 1 : 3; }
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  double heightForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  double heightForHeader(ui::TableView& tableView, int64_t section) override { return 0; }
  double heightForFooter(ui::TableView& tableView, int64_t section) override { return 0; }
  void didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  // The height the signature (or "暂无") needs in the 14-point font, at most 200.
  double signatureHeight() const;
  // The signature shown: the record's, or "暂无" when it is empty.
  std::string signatureText() const;
};
