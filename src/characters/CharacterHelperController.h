/*
 * Declares a table screen that is its own data source and delegate. The rows live in dataSource,
 * which viewDidLoad fills before createUI makes the table.
 */
#pragma once
// The help screen "说明": the sixteen tags that League of Legends battle records give players,
// each with its picture and explanation.

#include <memory>
#include <string>

#include "app/screen/BaseViewController.h"
#include "base/Json.h"
#include "ui/TableView.h"

// The table points back at this object without owning it, which is why the destructor has to
// detach it.
class CharacterHelperController : public BaseViewController,
                                  public ui::TableViewDataSource,
                                  public ui::TableViewDelegate {
 public:
  static constexpr const char* kTitle = "说明";
  static constexpr const char* kReuseIdentifier = "cellidid";
  static constexpr double kRowHeight = 60;

  ~CharacterHelperController() override;

  void viewDidLoad() override;
  static base::Json createDictImageView(const std::string& imageName, const std::string& name,
                                        const std::string& content);

  int64_t numberOfRows(ui::TableView& tableView, int64_t section) override;
  // Every row has the same height, so a longer explanation does not enlarge its row.
  double heightForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override { return kRowHeight; }
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  std::shared_ptr<ui::TableView> tableView;
  // An array from the start, so numberOfRows gives 0 before loading.
  base::Json dataSource = base::Json::array();

 private:
  void createUI();
};
