#include "settings/ShowTextViewController.h"

#include "base/Folders.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Screen.h"
#include "ui/TextView.h"

std::optional<std::string> ShowTextViewController::documentText(const std::string& name) {
  const auto path = base::safeJoin(base::Folders::resources(), name + ".txt");
  if (!path) return std::nullopt;
  return base::readFile(*path);
}

ShowTextViewController::~ShowTextViewController() {
  if (textView_) textView_->setDelegate(nullptr);
}

void ShowTextViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  const ui::Size screen = ui::Screen::main().size();
  textView_ = std::make_shared<ui::TextView>(ui::Rect::make(0, startX, screen.width, screen.height - 64));
  textView_->setDelegate(this);
  textView_->setFont(ui::Font::boldSystemFont(13));
  textView_->setBackgroundColor(ui::Color::clear());
  textView_->setText(documentText(fileName_).value_or(""));
  view()->addSubview(textView_);
  setTopViewWithTitle(myViewTitle_, true);
}
