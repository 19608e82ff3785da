/*
 * Takes a channel's name, and for a new channel its icon, in one page with two modes set by
 * isEditChannelName_. When creating, a picked photo is written to a file whose path is kept in
 * iconPath_; the right button checks the name, uploads that file and pushes the introduction page
 * with the type, name and uploaded key. When renaming, there is no icon or upload: the name goes
 * to delegate_ and the page closes. The mode and editName_ must be set before the view loads,
 * since startUI lays out the page by them.
 */
#include "channels/ChannelCreateNameViewController.h"

#include <algorithm>

#include <fmt/format.h>

#include "app/GameCommon.h"
#include "app/TypingLimit.h"
#include "base/Folders.h"
#include "base/Text.h"
#include "channels/ChannelIntroduceViewController.h"
#include "media/HandleImage.h"
#include "net/UpLoadFileService.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"
#include "ui/TapGestureRecognizer.h"

ChannelCreateNameViewController::~ChannelCreateNameViewController() {
  // The observers are normally gone after viewDidDisappear; this covers a page destroyed without
  // it. The field's delegate is a plain pointer to this page, so it is cleared too.
  for (auto token : keyboardObservers_) base::NotificationCenter::defaultCenter().removeObserver(token);
  if (nameField_) nameField_->setDelegate(nullptr);
}

std::weak_ptr<ChannelCreateNameViewController> ChannelCreateNameViewController::weakSelf() {
  // shared_from_this needs a page already owned by a shared_ptr, so this cannot be called from the
  // constructor or the destructor.
  return std::static_pointer_cast<ChannelCreateNameViewController>(shared_from_this());
}

void ChannelCreateNameViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  auto weak = weakSelf();
  auto tapper = std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
    if (auto page = weak.lock()) page->keyBoardHiden();
  });
  // Lets a tap that closes the keyboard still reach the control under it, such as the icon or the
  // next button.
  tapper->setCancelsTouchesInView(false);
  view()->addGestureRecognizer(tapper);
  startUI();
}

void ChannelCreateNameViewController::startUI() {
  const ui::Size screen = ui::Screen::main().size();
  auto weak = weakSelf();
  view()->setBackgroundColor(ui::Color::rgb255(243, 243, 243));
  scrollView_ = std::make_shared<ui::ScrollView>(ui::Rect::make(0, startX, screen.width, screen.height - startX));
  scrollView_->setShowsVerticalScrollIndicator(false);
  scrollView_->setShowsHorizontalScrollIndicator(false);
  // Two points taller than the visible area, so the page can be scrolled a little even though its
  // content fits.
  scrollView_->setContentSize({screen.width, screen.height - startX + 2});
  view()->addSubview(scrollView_);

  iconButton_ = std::make_shared<ui::Button>(ui::Rect::make((screen.width - 100) / 2, 40, 100, 100));
  iconButton_->setImage(ui::Image::named("touxiang_03"), ui::ControlState::Normal);
  iconButton_->setImage(ui::Image::named("未标题-1_03"), ui::ControlState::Highlighted);
  iconButton_->setBackgroundColor(ui::Color::redColor());
  iconButton_->layer()->setCornerRadius(10);
  iconButton_->setClipsToBounds(true);
  iconButton_->setHidden(isEditChannelName_);
  // The page owns the button and the button owns this handler; capturing the page strongly would
  // form a cycle and it would never be freed. The other handlers hold it weakly for the same
  // reason.
  iconButton_->addTarget(
      [weak](ui::Control&) {
        if (auto page = weak.lock()) page->didPhotoClick();
      },
      ui::ControlEvents::TouchUpInside);
  scrollView_->addSubview(iconButton_);

  // When creating, the row sits 40 points below the icon, which ends at 140. When renaming, the
  // icon is hidden and the row moves up to 20.
  nameRow_ = std::make_shared<ui::View>(ui::Rect::make(0, isEditChannelName_ ? 20 : 180, screen.width, 50));
  nameRow_->setBackgroundColor(ui::Color::whiteColor());
  scrollView_->addSubview(nameRow_);
  nameField_ = std::make_shared<ui::TextField>(ui::Rect::make(5, 0, screen.width - 10, 50));
  nameField_->setBackgroundColor(ui::Color::whiteColor());
  nameField_->setPlaceholder("请输入您的频道名称");
  // The name and its placeholder start a little in from the row's edge, as the other rows' texts do.
  nameField_->setLeftView(std::make_shared<ui::View>(ui::Rect::make(0, 0, kTextInset, 50)));
  nameField_->setLeftViewMode(ui::TextFieldViewMode::Always);
  nameField_->setTextColor(ui::Color::black());
  nameField_->setFont(ui::Font::systemFont(15));
  nameField_->setDelegate(this);
  nameField_->addTarget(
      [weak](ui::Control&) {
        if (auto page = weak.lock()) page->textFieldDidChange();
      },
      ui::ControlEvents::EditingChanged);
  nameRow_->addSubview(nameField_);
  // Lies over the right end of the field, from 65 to 5 points before the screen edge, and is added
  // after it so that it stays on top.
  countLabel_ = std::make_shared<ui::Label>(ui::Rect::make(screen.width - 65, 0, 60, 50));
  countLabel_->setTextColor(ui::Color::gray());
  countLabel_->setFont(ui::Font::systemFont(15));
  countLabel_->setTextAlignment(ui::TextAlignment::Right);
  countLabel_->setBackgroundColor(ui::Color::clear());
  nameRow_->addSubview(countLabel_);
  if (isEditChannelName_) {
    nameField_->setText(editName_);
    refreshZiLabelText();
  }

  // Under the top bar, so that its buttons stay usable while it shows.
  hud = std::make_shared<ui::ProgressHUD>(*view());
  view()->addSubview(hud);

  setTopViewWithTitle(isEditChannelName_ ? "编辑频道名" : "创建频道", true);
  nextButton_ = rightButton(nullptr, nullptr, [weak](ui::Control&) {
    if (auto page = weak.lock()) page->rightButtonAction();
  });
  nextButton_->setTitle(isEditChannelName_ ? "完成" : "下一步", ui::ControlState::Normal);
  nextButton_->setTitleColor(ui::Color::whiteColor(), ui::ControlState::Normal);
  view()->addSubview(nextButton_);
}

void ChannelCreateNameViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  auto weak = weakSelf();
  auto& center = base::NotificationCenter::defaultCenter();
  // The page can be about to appear twice without disappearing in between, for example after a
  // back swipe that is given up. Dropping the old tokens first avoids running each handler twice.
  for (auto token : keyboardObservers_) center.removeObserver(token);
  keyboardObservers_ = {
      center.addObserver(ui::Keyboard::kWillShowNotification,
                         [weak](const base::Notification& note) {
                           if (auto page = weak.lock()) page->keyboardWillShow(note.userInfo);
                         }),
      center.addObserver(ui::Keyboard::kWillHideNotification, [weak](const base::Notification&) {
        if (auto page = weak.lock()) page->keyboardWillHide();
      })};
}

void ChannelCreateNameViewController::viewDidDisappear(bool animated) {
  BaseViewController::viewDidDisappear(animated);
  // While another page is in front, its keyboard must not move this one; viewWillAppear registers
  // again on return.
  for (auto token : keyboardObservers_) base::NotificationCenter::defaultCenter().removeObserver(token);
  keyboardObservers_.clear();
}

void ChannelCreateNameViewController::keyBoardHiden() { ui::Keyboard::shared().endEditing(*view(), true); }

void ChannelCreateNameViewController::keyboardWillShow(const base::Json& userInfo) {
  if (!nameField_->isFirstResponder()) return;
  // The name row ends at 230 in the scroll view when creating, so startX + 235 is its bottom edge
  // on screen plus a 5-point gap. A keyboard whose top is lower than that needs no scrolling. With
  // a startX of 64 the threshold is 299, and a keyboard top at 260 scrolls the page up by 39.
  const double threshold = startX + 235;
  // The lookup is made on an object only; other user info leaves an empty value to read from.
  const base::Json end = userInfo.is_object() ? userInfo.value("frameEnd", base::Json()) : base::Json();
  const double keyboardTop = GameCommon::fieldNumber(end, "y");
  if (keyboardTop > threshold) return;
  auto scroll = scrollView_;
  ui::View::animate(0.3, [scroll, threshold, keyboardTop] { scroll->setContentOffset({0, threshold - keyboardTop}); });
}

void ChannelCreateNameViewController::keyboardWillHide() {
  if (!nameField_->isFirstResponder()) return;
  auto scroll = scrollView_;
  ui::View::animate(0.3, [scroll] { scroll->setContentOffset({0, 0}); });
}

bool ChannelCreateNameViewController::textFieldShouldReturn(ui::TextField& textField) {
  textField.resignFirstResponder();
  return true;
}

void ChannelCreateNameViewController::textFieldDidChange() {
  // The text is cut before it is counted, so the counter shows the name that remains.
  TypingLimit::cutWhileTyping(*nameField_, kMaxNameUnits);
  refreshZiLabelText();
}

void ChannelCreateNameViewController::refreshZiLabelText() {
  // Counts UTF-16 units, the same measure uploadImage checks, so an emoji outside the basic plane
  // uses up two. The result is held at 0 because a name set from editName_ is not cut first and
  // may exceed the limit.
  const int64_t length = static_cast<int64_t>(base::utf16Length(nameField_->text()));
  const int64_t left = std::max<int64_t>(0, static_cast<int64_t>(kMaxNameUnits) - length);
  countLabel_->setText(fmt::format("{}{}{}", left, "/", kMaxNameUnits));
}

void ChannelCreateNameViewController::didPhotoClick() {
  nameField_->resignFirstResponder();
  // The sheet gets a weak delegate, so it does not keep the page alive.
  auto sheet = std::make_shared<ui::ActionSheet>("", std::weak_ptr<ui::ActionSheetDelegate>(weakSelf().lock()), "取消",
                                                 std::nullopt, std::vector<std::string>{"拍照", "相册"});
  sheet->setTag(kActionSheetTag);
  sheet->showInView(view().get());
}

void ChannelCreateNameViewController::clickedButtonAtIndex(ui::ActionSheet& sheet, int64_t buttonIndex) {
  if (buttonIndex == sheet.cancelButtonIndex()) return;
  // The choice is recognised by its title, so these texts must stay equal to the ones
  // didPhotoClick passes. Cancel has already returned above.
  const std::string title = sheet.buttonTitleAtIndex(buttonIndex);
  if (title == "拍照") openPicker(device::ImagePickerSourceType::Camera);
  if (title == "相册") openPicker(device::ImagePickerSourceType::PhotoLibrary);
}

void ChannelCreateNameViewController::openPicker(device::ImagePickerSourceType type) {
  const bool camera = type == device::ImagePickerSourceType::Camera;
  if (!device::ImagePicker::isSourceTypeAvailable(type)) {
    showAlertViewWithTitle("温馨提示", camera ? "您的设备不支持相机" : "您的设备不支持相册", camera ? "好的" : "了解");
    return;
  }
  // Held in a member because the picker works on after this method returns; the finish and cancel
  // callbacks release it.
  picker_ = std::make_shared<device::ImagePicker>();
  picker_->setSourceType(type);
  picker_->setAllowsEditing(true);
  picker_->setDelegate(std::shared_ptr<device::ImagePickerDelegate>(weakSelf().lock()));
  picker_->present();
}

void ChannelCreateNameViewController::imagePickerDidFinishPicking(device::ImagePicker& picker, const base::Json& info) {
  // Prefers the picture as the user cropped it and falls back to the original when there is no
  // edited one.
  std::string edited = GameCommon::fieldText(info, device::ImagePicker::kEditedImage);
  if (edited.empty()) edited = GameCommon::fieldText(info, device::ImagePicker::kOriginalImage);
  // A new camera shot is saved to the album in its original form, not the cropped one; a library
  // picture came from there already.
  if (picker.sourceType() == device::ImagePickerSourceType::Camera)
    device::ImagePicker::saveImageToPhotosAlbum(GameCommon::fieldText(info, device::ImagePicker::kOriginalImage),
                                                nullptr);
  // This may drop the last reference to the picker, so everything needed from it is read above and
  // it is not touched below.
  picker_.reset();
  const auto image = ui::Image::fromFile(edited);
  if (image) iconButton_->setImage(HandleImage::image(image, {200, 200}), ui::ControlState::Normal);
  // The button shows a version made for 200 by 200, while the file is written from the picture
  // before that step. If writing fails, the path becomes empty and uploadImage asks for an icon
  // instead of uploading.
  iconPath_ = writeImageToFile(image, kIconName).value_or("");
}

void ChannelCreateNameViewController::imagePickerDidCancel(device::ImagePicker&) { picker_.reset(); }

std::optional<std::string> ChannelCreateNameViewController::writeImageToFile(const std::shared_ptr<ui::Image>& image,
                                                                             const std::string& imageName) {
  // Closing the picker comes before any check, so it goes away even when the image could not be
  // read.
  if (presentedViewController()) dismissViewController(true);
  if (!image) return std::nullopt;
  const std::string data = image->jpegData(0.7);
  if (data.empty()) return std::nullopt;
  const std::string folder = (base::Folders::documents() / kIconFolder).string();
  if (!base::Folders::ensure(folder)) return std::nullopt;
  // The file name is fixed by the caller, so a newly picked icon replaces the earlier file. The
  // path is returned only after the whole file has been written.
  const std::string path = fmt::format("{}/{}", folder, imageName);
  if (!base::writeFileAtomically(path, data)) return std::nullopt;
  return path;
}

void ChannelCreateNameViewController::rightButtonAction() { uploadImage(iconPath_); }

void ChannelCreateNameViewController::uploadImage(const std::string& path) {
  keyBoardHiden();
  const std::string name = nameField_->text();
  // A copy without spaces shows whether anything else was typed: "   " is refused, while "a b"
  // passes and keeps its space, since name itself is unchanged.
  std::string compact = name;
  std::erase(compact, ' ');
  if (GameCommon::isEmtity(name) || compact.empty()) {
    showMessageWithContent("频道名不能为空");
    return;
  }
  // A name of exactly kMaxNameUnits still passes.
  if (base::utf16Length(name) > kMaxNameUnits) {
    showMessageWithContent("超过最大长度了");
    return;
  }
  if (isEditChannelName_) {
    // Renaming keeps the inner blanks; only those at the ends go.
    const std::string trimmed = base::trimWhitespace(name);
    // The delegate is told before the pop, while this page is certain to be on the navigation
    // stack still.
    if (delegate_) delegate_->comeBackChannelNameWithController(*this, trimmed);
    if (auto* navigation = navigationController()) navigation->popViewController(true);
    return;
  }
  // Reached only when creating; a rename has returned above and needs no icon.
  if (GameCommon::isEmtity(path)) {
    showMessageWithContent("尚未设置群头像");
    return;
  }
  hud->setLabelText("正在上传图片 0％");
  hud->show(true);
  auto weak = weakSelf();
  // The name is captured by value, so the next page gets the text that was checked here even if
  // the field changes during the upload. The page is held weakly: if the user leaves before the
  // answer, nothing is shown or pushed.
  UpLoadFileService::singleton().simpleUploadWithBlock(
      path,
      [weak, name](const sdk::CloudResponseInfo& info, const std::string&, const base::Json& answer) {
        auto page = weak.lock();
        if (!page) return;
        page->hud->hide(true);
        // Success needs both a good status and an answer that is an object. Otherwise the page
        // stays as it is, with name and icon kept, so the user can press the button again.
        if (!info.isOk() || !answer.is_object()) {
          page->showAlertViewWithTitle("提示", kUploadFailedText, "确定");
          return;
        }
        auto next = std::make_shared<ChannelIntroduceViewController>();
        next->setChannelType(page->channelType_);
        next->setChannelName(name);
        // The next page gets the key from the upload's answer, not the local file path.
        next->setChannelIcon(GameCommon::fieldText(answer, "key"));
        if (auto* navigation = page->navigationController()) navigation->pushViewController(next, true);
      },
      [weak](const std::string&, float fraction) {
        // The fraction runs from 0 to 1 and is shown as a whole percentage: 0.426 becomes 43.
        if (auto page = weak.lock())
          page->hud->setLabelText(fmt::format("正在上传图片 {:.0f}％", static_cast<double>(fraction) * 100));
      });
}
