#pragma once
// The album picker of several pictures: once on screen it asks the device's photo library for up
// to nMaxCount pictures and hands them to its delegate in the order chosen (result type 0: the
// pictures themselves), or tells it the user cancelled. The delegate dismisses the picker.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "device/ImagePicker.h"
#include "ui/ViewController.h"

class PhotoPickerControllerDelegate;

class PhotoPickerController : public ui::ViewController, public device::ImagePickerDelegate {
 public:
  PhotoPickerController();
  ~PhotoPickerController() override;

  std::weak_ptr<PhotoPickerControllerDelegate> delegate() const { return delegate_; }
  void setDelegate(std::weak_ptr<PhotoPickerControllerDelegate> delegate) { delegate_ = std::move(delegate); }
  int64_t nResultType() const { return nResultType_; }
  void setNResultType(int64_t type) { nResultType_ = type; }
  int64_t nMaxCount() const { return nMaxCount_; }
  void setNMaxCount(int64_t count) { nMaxCount_ = count; }
  int64_t nColumnCount() const { return nColumnCount_; }
  void setNColumnCount(int64_t count) { nColumnCount_ = count; }

  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;

  void imagePickerDidFinishPicking(device::ImagePicker& picker, const base::Json& info) override;
  void imagePickerDidFinishPickingPictures(device::ImagePicker& picker,
                                           const std::vector<std::filesystem::path>& pictures) override;
  void imagePickerDidCancel(device::ImagePicker& picker) override;

 private:
  void deliver(const std::vector<std::filesystem::path>& pictures);

  std::weak_ptr<PhotoPickerControllerDelegate> delegate_;
  int64_t nResultType_ = 0;
  int64_t nMaxCount_ = 9;
  int64_t nColumnCount_ = 3;
  std::shared_ptr<device::ImagePicker> library_;
  bool asked_ = false;
};
