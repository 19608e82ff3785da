#pragma once
// Shows a text document of the installation read-only: the resources' file "<name>.txt".

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/screen/BaseViewController.h"
#include "ui/TextView.h"

class ShowTextViewController : public BaseViewController, public ui::TextViewDelegate {
 public:
  void setMyViewTitle(std::string title) { myViewTitle_ = std::move(title); }
  const std::string& myViewTitle() const { return myViewTitle_; }
  // The document's name, without its type; a name that could leave the resources folder shows
  // nothing.
  void setFileName(std::string name) { fileName_ = std::move(name); }
  const std::string& fileName() const { return fileName_; }
  // The document's text; nullopt when it cannot be read.
  static std::optional<std::string> documentText(const std::string& name);

  ~ShowTextViewController() override;
  void viewDidLoad() override;
  // The document is read-only: every attempt to edit is refused.
  bool textViewShouldBeginEditing(ui::TextView& textView) override { return false; }
  const std::shared_ptr<ui::TextView>& textView() const { return textView_; }

 private:
  std::string myViewTitle_;
  std::string fileName_;
  std::shared_ptr<ui::TextView> textView_;
};
