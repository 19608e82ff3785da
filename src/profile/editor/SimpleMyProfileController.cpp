/*
 * Supplies the rows of the profile table from the inherited m_photoWall_, m_hostInfo_ and
 * birthdayStr_. Section 0 is the wall, whose own frame gives the row height, so the table has to
 * ask again after the wall resizes. Section 1 holds nickname, birthday and signature in rows 0 to
 * 2, and a tap on one pushes an editor with this controller as its delegate. heightForRow and
 * cellForRow both measure the signature through signatureHeight, so row and label agree.
 */
#include "profile/editor/SimpleMyProfileController.h"

#include "app/GameCommon.h"
#include "app/NSStringStringFrame.h"
#include "profile/editor/BaseUserInfoCell.h"
#include "profile/editor/TextLabelTableCell.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"

std::string SimpleMyProfileController::signatureText() const {
  return GameCommon::isEmtity(m_hostInfo_.signature) ? std::string("暂无") : m_hostInfo_.signature;
}

double SimpleMyProfileController::signatureHeight() const {
  const double width = ui::Screen::main().size().width;
  // The width has to equal that of contentTextLable in cellForRow, or the text would wrap
  // differently from what was measured.
  return NSStringStringFrame::boundingRectWithSize(signatureText(), {width - 100, 200}, ui::Font::systemFont(14)).height;
}

double SimpleMyProfileController::heightForRow(ui::TableView&, const ui::IndexPath& indexPath) {
  if (indexPath.section == 0) return m_photoWall_->frame().height();
  // The text starts at 12 and the line lies at h + 24, 0.5 thick, hence 24.5. A signature 17 high
  // gives 41.5, the height of the other rows.
  if (indexPath.row == 2) return signatureHeight() + 24.5;
  return 41.5;
}

std::shared_ptr<ui::TableViewCell> SimpleMyProfileController::cellForRow(ui::TableView& tableView,
                                                                         const ui::IndexPath& indexPath) {
  if (indexPath.section == 0) {
    auto cell = tableView.dequeueReusableCell("Cells");
    if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Subtitle, "Cells");
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    // A reused cell may still hold views. The loop runs over a copy because removeFromSuperview
    // changes the cell's own list.
    for (const auto& subview : std::vector<std::shared_ptr<ui::View>>(cell->contentView()->subviews()))
      subview->removeFromSuperview();
    cell->contentView()->addSubview(m_photoWall_);
    return cell;
  }
  if (indexPath.row < 2) {
    const char* identifier = indexPath.row == 0 ? "userinfo1" : "userinfo2";
    auto cell = std::dynamic_pointer_cast<TextLabelTableCell>(tableView.dequeueReusableCell(identifier));
    // The cast gives null both for no cell and for a cell of another class, and either way a new
    // one is made.
    if (!cell) cell = std::make_shared<TextLabelTableCell>(ui::TableViewCellStyle::Subtitle, identifier);
    cell->vAuthImg->setHidden(true);
    cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    cell->nameLabel->setText(indexPath.row == 0 ? "昵称" : "生日");
    cell->disLabel->setText(indexPath.row == 0 ? m_hostInfo_.nickName : changeTimeType(birthdayStr_));
    return cell;
  }
  auto cell = std::dynamic_pointer_cast<BaseUserInfoCell>(tableView.dequeueReusableCell("userinfo3"));
  if (!cell) cell = std::make_shared<BaseUserInfoCell>(ui::TableViewCellStyle::Default, "userinfo3");
  cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
  cell->titleTextLable->setText("签名");
  cell->contentTextLable->setText(signatureText());
  cell->endTextLable->setHidden(true);
  const double width = ui::Screen::main().size().width;
  const double h = signatureHeight();
  cell->contentTextLable->setFrame(ui::Rect::make(65, 12, width - 100, h));
  cell->lineLabel2->setFrame(ui::Rect::make(0, h + 24, width, 0.5));
  return cell;
}

void SimpleMyProfileController::didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  if (indexPath.section != 1) return;
  tableView.deselectRow(indexPath, true);
  auto* navigation = navigationController();
  if (!navigation) return;
  if (indexPath.row == 1) {
    auto editor = std::make_shared<BirthdayViewController>();
    editor->setBirthDay(birthdayStr_);
    editor->setDelegate(this);
    navigation->pushViewController(editor, true);
    return;
  }
  auto editor = std::make_shared<EditMessageViewController>();
  editor->setEditType(indexPath.row == 0 ? 1 : 3);
  // The editor gets the stored signature, not the "暂无" shown for an empty one.
  editor->setPlaceHold(indexPath.row == 0 ? m_hostInfo_.nickName : m_hostInfo_.signature);
  editor->setDelegate(this);
  navigation->pushViewController(editor, true);
}
