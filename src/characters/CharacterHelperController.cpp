/*
 * Fills a table from a fixed set of entries, each a picture name, a caption and a sentence.
 * viewDidLoad turns the constant rows into JSON objects in dataSource and then builds the table,
 * which reads the array back through numberOfRows and cellForRow. The array is not changed after
 * that, so no reload is needed.
 */
#include "characters/CharacterHelperController.h"

#include "app/GameCommon.h"
#include "characters/ZVCharacterHelpCell.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"

// The table was given raw pointers to this controller and is itself shared, so it could outlive
// it; both pointers are cleared here. Before viewDidLoad there is no table to detach.
CharacterHelperController::~CharacterHelperController() {
  if (!tableView) return;
  tableView->setDataSource(nullptr);
  tableView->setDelegate(nullptr);
}

// cellForRow reads these same three keys back, so a key must be renamed in both places.
base::Json CharacterHelperController::createDictImageView(const std::string& imageName, const std::string& name,
                                                          const std::string& content) {
  return base::Json{{"imageView", imageName}, {"name", name}, {"content", content}};
}

void CharacterHelperController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setTopViewWithTitle(kTitle, true);
  static const char* const kRows[][3] = {
      {"help_carry", "CARRY", "当局胜利方发挥最优秀的人"},
      {"help_tangqiang", "躺枪", "您真是王者的技术青铜的命"},
      {"help_tiankeng", "天坑", "兄弟,水平不行就去打人机嘛"},
      {"help_tangying", "躺赢", "当局胜利方发挥最差的人"},
      {"help_chaoshen", "超神", "连杀超过8个,超神"},
      {"help_wusha", "5杀", "普天同庆五杀!"},
      {"help_sisha", "四杀", "奔走相告四杀"},
      {"help_sansha", "三杀", "可喜可贺三杀"},
      {"help_sharenruma", "杀人如麻", "杀人最多不服来辩!"},
      {"help_shanghaizuiduo", "恐怖输出", "对英雄伤害最多show全场!"},
      {"help_bubingzuiduo", "一刀不漏", "补兵根本停不下来!"},
      {"help_yaochanwanguan", "腰缠万贯", "打钱最多堪比土豪!"},
      {"help_tuitawang", "人在塔不在", "不推塔最多不舒服星人"},
      {"help_roudun", "肉盾如山", "抗最多伤害的坦克爸爸"},
      {"help_zhugongzuiduo", "无名英雄", "助攻最多请叫我雷锋"},
      {"help_tapap", "临阵脱逃", "逃跑什么的最讨厌了"},
  };
  // Starting from an empty array keeps a repeated call from doubling the rows.
  dataSource = base::Json::array();
  for (const auto& row : kRows) dataSource.push_back(createDictImageView(row[0], row[1], row[2]));
  createUI();
}

void CharacterHelperController::createUI() {
  const ui::Size screen = ui::Screen::main().size();
  // The table begins below the top bar and gives up the same height: with startX 64 on a 568 high
  // screen it is 504 high.
  tableView = std::make_shared<ui::TableView>(ui::Rect::make(0, startX, screen.width, screen.height - startX));
  tableView->setDataSource(this);
  tableView->setDelegate(this);
  tableView->setSeparatorColor(ui::Color::rgb255(232, 232, 232));
  view()->addSubview(tableView);
}

int64_t CharacterHelperController::numberOfRows(ui::TableView&, int64_t) {
  return static_cast<int64_t>(dataSource.size());
}

std::shared_ptr<ui::TableViewCell> CharacterHelperController::cellForRow(ui::TableView& table,
                                                                        const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<ZVCharacterHelpCell>(table.dequeueReusableCell(kReuseIdentifier));
  if (!cell) {
    cell = std::make_shared<ZVCharacterHelpCell>(ui::TableViewCellStyle::Default, kReuseIdentifier);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  }
  cellLIne(*cell, table);
  const size_t row = static_cast<size_t>(indexPath.row);
  // A row past the end gives a null entry instead of an out-of-range read.
  const base::Json entry = row < dataSource.size() ? dataSource[row] : base::Json();
  cell->titleimageView->setImage(ui::Image::named(GameCommon::fieldText(entry, "imageView")));
  cell->titlename->setText(GameCommon::fieldText(entry, "name"));
  cell->titlecontent->setText(GameCommon::fieldText(entry, "content"));
  return cell;
}
