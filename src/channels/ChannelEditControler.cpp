/*
 * Drives a channel edit form from one working copy, tempChannelInfo_. Editors write their answers
 * into that copy, and setCHannelInfoToView turns it into the row entries that the table callbacks
 * draw. A picked icon is kept apart as a preview and a file until saving. Saving goes from
 * rightButtonAction through a confirmation alert to uploadImage, when there is a file, and then to
 * editChannelInfo, which builds the request from the working copy. Both ways of leaving meet in
 * popThisViewController, which asks first once isChang_ is set.
 */
#include "channels/ChannelEditControler.h"

#include <algorithm>

#include <fmt/format.h>

#include "app/GameCommon.h"
#include "base/Folders.h"
#include "base/NotificationCenter.h"
#include "channels/ChannelInfoCell.h"
#include "media/HandleImage.h"
#include "media/UIButtonNetImage.h"
#include "net/ImageService.h"
#include "net/RequestForResultManager.h"
#include "net/UpLoadFileService.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"

namespace {

// Per row: title, key in the working copy, whether it opens an editor.
struct EditRow {
  const char* title;
  const char* key;
  bool opens;
};
// The position here is the table row number, and heightForRow, cellForRow and didSelectRow test
// those numbers directly, so moving an entry means changing them too. The icon row does not open
// an editor because its own button handles the tap.
constexpr EditRow kRows[] = {{"头像", "channelIcon", false},         {"频道名", "name", true},
                             {"简介", "persistIntro", true},         {"频道主", "masterNickName", true},
                             {"成员", "memberNickName", true},       {"量词", "comparison", true}};

// The one-text editor per row 3 to 5: title, placeholder, maximum.
struct OtherEditor {
  const char* title;
  const char* placeholder;
  int64_t maximum;
};
// Indexed by row minus 3, so the order must follow the last three entries of kRows: row 4 takes
// entry 1, the member nickname with a maximum of 3.
constexpr OtherEditor kOtherEditors[] = {{"编辑主人昵称", "主人", 3}, {"编辑成员昵称", "成员", 3}, {"编辑量词", "位", 1}};

constexpr double kHeadRowHeight = 159;
// Equals the introduction row at its minimum, 14 + 26.5, so a one-line introduction is as tall as
// its neighbours.
constexpr double kRowHeight = 40.5;

}  // namespace

// The table holds this object as a plain pointer for both roles, and tableView() hands out shared
// ownership, so the table may outlive the screen. Clearing both pointers keeps it from calling a
// destroyed object.
ChannelEditControler::~ChannelEditControler() {
  if (tableView_) {
    tableView_->setDataSource(nullptr);
    tableView_->setDelegate(nullptr);
  }
}

// Works only while a shared_ptr owns the screen, so it can't be used in the constructor or
// destructor. Callbacks capture the weak result so that a pending request doesn't keep a closed
// screen alive.
std::weak_ptr<ChannelEditControler> ChannelEditControler::weakSelf() {
  return std::static_pointer_cast<ChannelEditControler>(shared_from_this());
}

void ChannelEditControler::viewDidLoad() {
  BaseViewController::viewDidLoad();
  const ui::Size screen = ui::Screen::main().size();
  tableView_ = std::make_shared<ui::TableView>(ui::Rect::make(0, startX, screen.width, screen.height - startX),
                                               ui::TableViewStyle::Plain);
  tableView_->setBackgroundColor(ui::Color::rgb255(243, 243, 243));
  tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  tableView_->setDataSource(this);
  tableView_->setDelegate(this);
  view()->addSubview(tableView_);

  // Under the top bar, so that its buttons stay usable while it shows.
  hud = std::make_shared<ui::ProgressHUD>(*view());
  hud->setLabelText("请稍等...");
  view()->addSubview(hud);

  setTopViewWithTitle("编辑频道信息", true);
  // The button is stored in this object, so a strong capture in its handler would form an
  // ownership cycle.
  auto weak = weakSelf();
  finishButton_ = rightButton(ui::Image::named("finish_btn_icon_normal"), ui::Image::named("finish_btn_icon_click"),
                              [weak](ui::Control&) {
                                if (auto page = weak.lock()) page->rightButtonAction();
                              });
  view()->addSubview(finishButton_);

  // Falls back to an empty object because the editor callbacks assign by key, which a string or
  // array would not accept. Edits go to this copy, and channelInfo_ keeps the values the screen
  // was given.
  tempChannelInfo_ = channelInfo_.is_object() ? channelInfo_ : base::Json::object();
  setCHannelInfoToView(tempChannelInfo_);
}

base::Json ChannelEditControler::createChannelInfo(const std::string& title, const std::string& intro,
                                                   const std::string& isOnclick) {
  return base::Json{{"title", title}, {"intro", intro}, {"isOnclick", isOnclick}};
}

// Rebuilds all row entries from kRows, so entry n belongs to row n. A null argument leaves the
// rows already shown untouched.
void ChannelEditControler::setCHannelInfoToView(const base::Json& info) {
  if (info.is_null()) return;
  m_resultArray_ = base::Json::array();
  for (const EditRow& row : kRows)
    m_resultArray_.push_back(createChannelInfo(row.title, GameCommon::fieldText(info, row.key), row.opens ? "1" : "0"));
  if (tableView_) tableView_->reloadData();
}

// Called after a write to the working copy: it marks the screen as unsaved and rebuilds the rows,
// since the table draws from m_resultArray_ and not from the copy itself.
void ChannelEditControler::changed() {
  isChang_ = true;
  setCHannelInfoToView(tempChannelInfo_);
}

// ---- The list ----

int64_t ChannelEditControler::numberOfRows(ui::TableView&, int64_t) {
  return static_cast<int64_t>(m_resultArray_.size());
}

// Measures with a throwaway label that must match the content label of ChannelInfoCell in width
// (screen width minus 97), font size and unlimited lines. If they differ, the row height and the
// drawn text disagree.
double ChannelEditControler::introHeight() const {
  const double W = ui::Screen::main().bounds().width();
  ui::Label measure(ui::Rect::make(0, 0, W - 97, 14));
  measure.setFont(ui::Font::systemFont(14));
  measure.setNumberOfLines(0);
  measure.setText(GameCommon::fieldText(tempChannelInfo_, "persistIntro"));
  // The large height leaves room for the text to wrap freely. The floor of 14 keeps an empty
  // introduction at one line.
  return std::max(14.0, measure.sizeThatFits({W - 97, 10000}).height);
}

double ChannelEditControler::heightForRow(ui::TableView&, const ui::IndexPath& indexPath) {
  if (indexPath.row == 0) return kHeadRowHeight;
  // The 26.5 covers the space around the text: a text 48 high gives a row of 74.5, with its
  // separator at 48 + 26 = 74.
  if (indexPath.row == 2) return introHeight() + 26.5;
  return kRowHeight;
}

std::shared_ptr<ui::TableViewCell> ChannelEditControler::cellForRow(ui::TableView& tableView,
                                                                    const ui::IndexPath& indexPath) {
  const size_t index = static_cast<size_t>(indexPath.row);
  // A row beyond the entries gets a null entry instead of an out-of-range read.
  const base::Json entry = index < m_resultArray_.size() ? m_resultArray_[index] : base::Json();
  if (indexPath.row == 0) {
    // The cast also fails when there is no cell to reuse, and a new one is then built under the
    // same identifier.
    auto head = std::dynamic_pointer_cast<ChannelEditHeadCell>(tableView.dequeueReusableCell("ChannelEditHeadCell"));
    if (!head) head = std::make_shared<ChannelEditHeadCell>(ui::TableViewCellStyle::Default, "ChannelEditHeadCell");
    head->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    head->setDelegate(this);
    head->msgLabel()->setText("点击图片更换频道头像");
    // A freshly picked picture takes precedence over the stored icon, so the owner sees the choice
    // before it is uploaded.
    if (tempImage_)
      head->headImageView()->setImage(tempImage_, ui::ControlState::Normal);
    else
      UIButtonNetImage::setImageWithURL(*head->headImageView(),
                                        ImageService::getImageStr(base::Json(GameCommon::fieldText(entry, "intro")), 150),
                                        ui::ControlState::Normal, ui::Image::named("people_man.png"));
    return head;
  }
  auto cell = std::dynamic_pointer_cast<ChannelInfoCell>(tableView.dequeueReusableCell("ChannelInfoCell"));
  if (!cell) cell = std::make_shared<ChannelInfoCell>(ui::TableViewCellStyle::Default, "ChannelInfoCell");
  const bool opens = GameCommon::fieldText(entry, "isOnclick") == "1";
  // Set in both directions on purpose: a reused cell may come from a row with the other setting.
  cell->setSelectionStyle(opens ? ui::TableViewCellSelectionStyle::Default : ui::TableViewCellSelectionStyle::None);
  cell->rightImage()->setHidden(!opens);
  cell->nameLable()->setText(GameCommon::fieldText(entry, "title"));
  cell->nameLable()->setTextAlignment(ui::TextAlignment::Left);
  cell->contentLable()->setText(GameCommon::fieldText(entry, "intro"));
  // The frames below are set for each row, not just the introduction, because a reused cell may
  // still carry the tall layout.
  const double h = indexPath.row == 2 ? introHeight() : 14;
  const double W = ui::Screen::main().bounds().width();
  ui::Rect content = cell->contentLable()->frame();
  cell->contentLable()->setNumberOfLines(0);
  cell->contentLable()->setFrame(ui::Rect::make(content.x(), content.y(), content.width(), h));
  ui::Rect arrow = cell->rightImage()->frame();
  // Centres the 12-high arrow roughly on the text: a height of 14 gives (14 + 14) / 2 = 14, the
  // same place as in the plain rows, and 48 gives 31.
  cell->rightImage()->setFrame(ui::Rect::make(arrow.x(), indexPath.row == 2 ? (h + 14) / 2 : 14, arrow.width(), arrow.height()));
  ui::Rect line = cell->lineView()->frame();
  cell->lineView()->setFrame(ui::Rect::make(line.x(), indexPath.row == 2 ? h + 26 : 40, W - line.x(), 0.5));
  return cell;
}

void ChannelEditControler::didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  tableView.deselectRow(indexPath, false);
  auto* navigation = navigationController();
  // Keeps the row within 1 to 5, which the lookups below rely on. Row 0 is left out because its
  // icon button opens the picture choice.
  if (!navigation || indexPath.row < 1 || indexPath.row > 5) return;
  const std::string value = GameCommon::fieldText(m_resultArray_[static_cast<size_t>(indexPath.row)], "intro");
  if (indexPath.row == 1) {
    auto editor = std::make_shared<ChannelCreateNameViewController>();
    editor->setIsEditChannelName(true);
    editor->setDelegate(this);
    editor->setEditName(value);
    navigation->pushViewController(editor, true);
    return;
  }
  if (indexPath.row == 2) {
    auto editor = std::make_shared<ChannelIntroduceViewController>();
    editor->setDelegate(this);
    editor->setIsEditChannelIntroduce(true);
    editor->setEditIntroduce(value);
    navigation->pushViewController(editor, true);
    return;
  }
  // Rows 3 to 5 share one editor and differ only by table data. Row 5 uses entry 2, a maximum of
  // 1, and the key "comparison".
  const OtherEditor& other = kOtherEditors[indexPath.row - 3];
  auto editor = std::make_shared<EditChannelOtherController>();
  editor->setMaxText(other.maximum);
  editor->setDelegate(this);
  editor->setPlaceholder(other.placeholder);
  editor->setDefaultText(value);
  editor->setTitleString(other.title);
  // The key tells the shared editor which field it edits; comeBackChannelOtherWithController uses
  // the type it receives as the field to write.
  editor->setKeyType(kRows[indexPath.row].key);
  navigation->pushViewController(editor, true);
}

// ---- What the editors hand back ----

void ChannelEditControler::comeBackChannelNameWithController(ChannelCreateNameViewController&,
                                                             const std::string& channelName) {
  tempChannelInfo_["name"] = channelName;
  changed();
}

void ChannelEditControler::comeBackChannelIntroduceWithController(ChannelIntroduceViewController&,
                                                                  const std::string& channelIntroduce) {
  tempChannelInfo_["persistIntro"] = channelIntroduce;
  changed();
}

void ChannelEditControler::comeBackChannelOtherWithController(EditChannelOtherController&,
                                                              const std::string& channelOther,
                                                              const std::string& editType) {
  // editType has to be a key from kRows. Another string would add a field that no row shows and
  // editChannelInfo doesn't send.
  tempChannelInfo_[editType] = channelOther;
  changed();
}

// ---- A new icon ----

void ChannelEditControler::channelEditHeadChannel(ChannelEditHeadCell&) {
  // The sheet gets a weak delegate, so it doesn't hold the screen. Its button titles are matched
  // again in clickedButtonAtIndex, so both places must change together.
  auto sheet = std::make_shared<ui::ActionSheet>("", std::weak_ptr<ui::ActionSheetDelegate>(weakSelf().lock()), "取消",
                                                 std::nullopt, std::vector<std::string>{"拍照", "相册"});
  sheet->showInView(view().get());
}

void ChannelEditControler::clickedButtonAtIndex(ui::ActionSheet& sheet, int64_t buttonIndex) {
  if (buttonIndex == sheet.cancelButtonIndex()) return;
  const std::string title = sheet.buttonTitleAtIndex(buttonIndex);
  // Choosing by title rather than index keeps this independent of the button order.
  if (title == "拍照") openPicker(device::ImagePickerSourceType::Camera);
  if (title == "相册") openPicker(device::ImagePickerSourceType::PhotoLibrary);
}

void ChannelEditControler::openPicker(device::ImagePickerSourceType type) {
  const bool camera = type == device::ImagePickerSourceType::Camera;
  // Checked before a picker is created, so an unavailable source ends in a message and picker_
  // stays as it was.
  if (!device::ImagePicker::isSourceTypeAvailable(type)) {
    showAlertViewWithTitle("温馨提示", camera ? "您的设备不支持相机" : "您的设备不支持相册", camera ? "好的" : "了解");
    return;
  }
  // Held in a member so that the picker lives beyond this call; both of its callbacks release it.
  picker_ = std::make_shared<device::ImagePicker>();
  picker_->setSourceType(type);
  picker_->setAllowsEditing(true);
  picker_->setDelegate(std::shared_ptr<device::ImagePickerDelegate>(weakSelf().lock()));
  picker_->present();
}

void ChannelEditControler::imagePickerDidFinishPicking(device::ImagePicker&, const base::Json& info) {
  picker_.reset();
  std::string edited = GameCommon::fieldText(info, device::ImagePicker::kEditedImage);
  // The original picture is the fallback when there is no edited one. Either value is used as a
  // file path.
  if (edited.empty()) edited = GameCommon::fieldText(info, device::ImagePicker::kOriginalImage);
  const auto image = ui::Image::fromFile(edited);
  // The 150 by 150 picture is for the head row only; the file for upload is written from the
  // picture as picked.
  if (image) tempImage_ = HandleImage::image(image, {150, 150});
  // A failed write leaves the path empty, and an empty path makes saving skip the upload.
  imagePath_ = writeImageToFile(image, kIconName).value_or("");
  // Set directly instead of through changed(), because the working copy hasn't changed: its
  // "channelIcon" is replaced only after the upload.
  isChang_ = true;
  tableView_->reloadData();
}

void ChannelEditControler::imagePickerDidCancel(device::ImagePicker&) { picker_.reset(); }

// Encodes before touching the disk, so a picture that can't be encoded creates no folder. Any
// failed step returns nullopt. With the fixed kIconName, a later pick replaces the earlier file.
std::optional<std::string> ChannelEditControler::writeImageToFile(const std::shared_ptr<ui::Image>& image,
                                                                  const std::string& imageName) {
  if (!image) return std::nullopt;
  const std::string data = image->jpegData(0.7);
  if (data.empty()) return std::nullopt;
  const std::string folder = (base::Folders::documents() / ChannelCreateNameViewController::kIconFolder).string();
  if (!base::Folders::ensure(folder)) return std::nullopt;
  const std::string path = fmt::format("{}/{}", folder, imageName);
  if (!base::writeFileAtomically(path, data)) return std::nullopt;
  return path;
}

// ---- Saving ----

void ChannelEditControler::rightButtonAction() {
  auto alert = std::make_shared<ui::AlertView>("提示", "七日内只能修改一次",
                                               std::weak_ptr<ui::AlertViewDelegate>(weakSelf().lock()), "取消",
                                               std::vector<std::string>{"确定"});
  alert->setTag(kSaveAlertTag);
  alert->show();
}

// Both alerts of this screen arrive here and are told apart by tag; an alert with any other tag is
// passed to the base class.
void ChannelEditControler::clickedButtonAtIndex(ui::AlertView& alert, int64_t buttonIndex) {
  if (alert.tag() == kSaveAlertTag) {
    if (buttonIndex == alert.cancelButtonIndex()) return;
    if (imagePath_.empty())
      editChannelInfo();
    else
      uploadImage(imagePath_);
    return;
  }
  if (alert.tag() == kLeaveAlertTag) {
    // "确定" is the cancel button: it leaves without saving.
    if (buttonIndex != alert.cancelButtonIndex() || !leaving_) return;
    // The qualified calls matter: this class overrides ceshi() to ask first, so an unqualified
    // call would raise the same alert again.
    if (*leaving_ == Leaving::ToRoot)
      BaseViewController::ceshi();
    else
      BaseViewController::viewDidFinish();
    return;
  }
  BaseViewController::clickedButtonAtIndex(alert, buttonIndex);
}

// Uploads the icon and then continues to editChannelInfo. On failure the save stops there, and the
// working copy and picked file remain for another try.
void ChannelEditControler::uploadImage(const std::string& path) {
  hud->setLabelText("正在上传图片 0％");
  hud->show(true);
  auto weak = weakSelf();
  UpLoadFileService::singleton().simpleUploadWithBlock(
      path,
      [weak](const sdk::CloudResponseInfo& info, const std::string&, const base::Json& answer) {
        auto page = weak.lock();
        // When the screen is gone, the answer is dropped and the edit request isn't sent.
        if (!page) return;
        page->hud->hide(true);
        if (!info.isOk() || !answer.is_object()) {
          page->showAlertViewWithTitle("提示", kUploadFailedText, "确定");
          return;
        }
        // Must come before editChannelInfo, which reads the icon key from the working copy.
        page->tempChannelInfo_["channelIcon"] = GameCommon::fieldText(answer, "key");
        page->setCHannelInfoToView(page->tempChannelInfo_);
        page->editChannelInfo();
      },
      [weak](const std::string&, float fraction) {
        if (auto page = weak.lock())
          page->hud->setLabelText(fmt::format("正在上传图片 {:.0f}％", static_cast<double>(fraction) * 100));
      });
}

// Sends the full set of fields, edited or not. The channel's "id" travels as "channelId".
void ChannelEditControler::editChannelInfo() {
  const base::Json& info = tempChannelInfo_;
  startUpdataChannelInfo(base::Json{{"channelId", GameCommon::fieldText(info, "id")},
                                    {"channelIcon", GameCommon::fieldText(info, "channelIcon")},
                                    {"name", GameCommon::fieldText(info, "name")},
                                    {"persistIntro", GameCommon::fieldText(info, "persistIntro")},
                                    {"masterNickName", GameCommon::fieldText(info, "masterNickName")},
                                    {"memberNickName", GameCommon::fieldText(info, "memberNickName")},
                                    {"comparsion", GameCommon::fieldText(info, "comparison")}});
}

void ChannelEditControler::startUpdataChannelInfo(const base::Json& params) {
  auto weak = weakSelf();
  // The overlay is shared with the upload, which leaves its percentage text behind, so the text is
  // reset first.
  hud->setLabelText("请稍等...");
  RequestForResultManager::singleton().requestResult(
      params,
      [weak] {
        if (auto page = weak.lock()) page->hud->show(true);
      },
      "788",
      [weak](const io::HttpOperationRef&, const base::Json& entity) {
        auto page = weak.lock();
        if (!page) return;
        page->hud->hide(true);
        page->showMessageWindowWithContent("修改成功", 0);
        // Observers receive the address of the reply, which belongs to this callback.
        base::NotificationCenter::defaultCenter().post("updataChannelInfo", &entity);
        // Leaves through the base class, so the unsaved-changes question isn't asked after a
        // successful save.
        page->BaseViewController::viewDidFinish();
      },
      hideOverlayAndShowError(), className());
}

// ---- Leaving ----

void ChannelEditControler::backButtonClick(ui::Control*) { popThisViewController(Leaving::Back); }

void ChannelEditControler::backTolastPage(ui::GestureRecognizer*) { popThisViewController(Leaving::Back); }

void ChannelEditControler::ceshi() { popThisViewController(Leaving::ToRoot); }

// Leaves at once when nothing was edited. Otherwise it only raises the alert, and
// clickedButtonAtIndex finishes the job later.
void ChannelEditControler::popThisViewController(Leaving leaving) {
  if (!isChang_) {
    if (leaving == Leaving::ToRoot)
      BaseViewController::ceshi();
    else
      BaseViewController::viewDidFinish();
    return;
  }
  // Remembered because the alert reports only a button, not which way out was requested.
  leaving_ = leaving;
  auto alert = std::make_shared<ui::AlertView>("警告", "您这样返回是没有保存的喔！",
                                               std::weak_ptr<ui::AlertViewDelegate>(weakSelf().lock()), "确定",
                                               std::vector<std::string>{"取消"});
  alert->setTag(kLeaveAlertTag);
  alert->show();
}
