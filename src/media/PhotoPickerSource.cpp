/*
 * Answers a request for library photos by presenting a picker and turning what the picker reports
 * into file paths. request() makes a source, sets it as the picker's delegate and stores it in one
 * process-wide slot; both delegate calls end in finish(), which empties the slot, dismisses the
 * picker and then answers. The slot owns the source, because the picker gets only a weak pointer,
 * and it also marks that a picker is up.
 */
#include "media/PhotoPickerSource.h"

#include <optional>
#include <utility>

#include "device/ImagePicker.h"
#include "device/PhotoLibrary.h"
#include "media/PhotoLibraryHelper.h"
#include "media/PhotoPickerController.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace {

constexpr int64_t kColumns = 3;
// The library's item handles come back: their files are the answer.
constexpr int64_t kHandles = 1;

// Allocated once and never deleted, so no static destructor releases a picker while the program
// exits.
std::shared_ptr<PhotoPickerSource>& photoPickerSourceShown() {
  static auto* shown = new std::shared_ptr<PhotoPickerSource>;
  return *shown;
}

// The screen on top: in the frontmost window of screens (alerts and sheets in windows above
// them do not count; the one that asked may still be leaving), its root or what is presented
// over it.
ui::ViewController* photoPickerSourceTop() {
  const auto windows = ui::Window::windows();
  // The list is walked from its end, where the frontmost window stands.
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
    ui::Window* window = *it;
    if (window->isHidden() || window->windowLevel() > ui::kWindowLevelNormal || !window->rootViewController())
      continue;
    // Follows the chain of presented screens to its end: a root presenting B, which presents C,
    // gives C.
    ui::ViewController* top = window->rootViewController().get();
    while (top->presentedViewController()) top = top->presentedViewController();
    return top;
  }
  return nullptr;
}

}  // namespace

void PhotoPickerSource::install() {
  using device::ImagePicker;
  using device::ImagePickerSourceType;
  ImagePicker::setSource(ImagePickerSourceType::PhotoLibrary, [](ImagePicker::Answer answer) {
    // The single-photo answer takes an optional, so an empty list, which is what closing the
    // picker yields, becomes nullopt.
    request(1, [answer = std::move(answer)](std::vector<std::filesystem::path> files) {
      answer(files.empty() ? std::nullopt : std::optional(files.front()));
    });
  });
  ImagePicker::setSeveralSource(ImagePickerSourceType::PhotoLibrary,
                                [](size_t maximum, ImagePicker::SeveralAnswer answer) {
                                  request(maximum, std::move(answer));
                                });
}

void PhotoPickerSource::uninstall() {
  device::ImagePicker::setSource(device::ImagePickerSourceType::PhotoLibrary, nullptr);
  device::ImagePicker::setSeveralSource(device::ImagePickerSourceType::PhotoLibrary, nullptr);
}

std::shared_ptr<PhotoPickerController> PhotoPickerSource::shownPicker() {
  const auto& shown = photoPickerSourceShown();
  return shown ? shown->picker_ : nullptr;
}

void PhotoPickerSource::request(size_t maximum, Answer answer) {
  ui::ViewController* top = photoPickerSourceTop();
  // Refused before anything is changed, so a picker already up keeps its own answer. With no
  // screen to present over, the caller still gets its empty answer.
  if (photoPickerSourceShown() || !top) {
    answer({});
    return;
  }
  auto source = std::make_shared<PhotoPickerSource>();
  source->answer_ = std::move(answer);
  source->picker_ = std::make_shared<PhotoPickerController>();
  source->picker_->setDelegate(std::weak_ptr<PhotoPickerControllerDelegate>(source));
  source->picker_->setNResultType(kHandles);
  // 0 and 1 both become 1, where a tap delivers the photo; 5 stays 5.
  source->picker_->setNMaxCount(maximum > 1 ? static_cast<int64_t>(maximum) : 1);
  source->picker_->setNColumnCount(kColumns);
  // Stored before presenting: without this reference the source would die at the end of the
  // function and the picker's weak delegate would point to nothing.
  photoPickerSourceShown() = source;
  top->presentViewController(source->picker_, true);
}

void PhotoPickerSource::didSelectAssetsFromPhotoPickerController(
    PhotoPickerController&, const std::vector<std::shared_ptr<device::PhotoAsset>>& result) {
  std::vector<std::filesystem::path> files;
  for (const auto& asset : result) {
    // Null handles are skipped, so the answer can hold fewer files than there were handles.
    if (asset) files.push_back(asset->file());
  }
  finish(std::move(files));
}

void PhotoPickerSource::didCancelPhotoPickerController() { finish({}); }

void PhotoPickerSource::finish(std::vector<std::filesystem::path> files) {
  // A second report finds the slot empty or taken by another source and stops here, so one request
  // is answered at most once.
  if (photoPickerSourceShown().get() != this) return;
  // Emptied before the answer runs, so that the answer may itself start a new request.
  photoPickerSourceShown().reset();
  auto picker = std::move(picker_);
  auto answer = std::move(answer_);
  auto done = [answer, files = std::move(files)]() mutable {
    // The delivered handles have served: the library's lists go.
    PhotoLibraryHelper::sharedPhotoLibraryHelper().clearData();
    if (answer) answer(std::move(files));
  };
  // The answer is the completion of the dismissal. A picker that nobody presents has no dismissal
  // to wait for, so it is answered directly.
  ui::ViewController* presenting = picker ? picker->presentingViewController() : nullptr;
  if (!presenting) {
    done();
    return;
  }
  presenting->dismissViewController(true, std::move(done));
}
