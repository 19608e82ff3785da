/*
 * Shows a bundled text document, found by name, under a title given by the caller. Both must be
 * set before the view loads, because viewDidLoad() reads them once.
 */
#include "settings/ShowTextViewController.h"

#include "base/Folders.h"
#include "base/Text.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Screen.h"
#include "ui/TextView.h"

std::optional<std::string> ShowTextViewController::documentText(const std::string& name) {
  // The name comes without its ending: "protocol" opens "protocol.txt" in the resources folder.
  const auto path = base::safeJoin(base::Folders::resources(), name + ".txt");
  if (!path) return std::nullopt;
  // A document that is not UTF-8 text shows as nothing rather than as broken characters.
  auto text = base::readFile(*path);
  if (!text || !base::isValidUtf8(*text)) return std::nullopt;
  return text;
}

ShowTextViewController::~ShowTextViewController() {
  // The text view holds a plain pointer to this controller, so it is cleared before the controller
  // goes.
  if (textView_) textView_->setDelegate(nullptr);
}

void ShowTextViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  const ui::Size screen = ui::Screen::main().size();
  textView_ = std::make_shared<ui::TextView>(ui::Rect::make(0, startX, screen.width, screen.height - 64));
  textView_->setDelegate(this);
  textView_->setFont(ui::Font::boldSystemFont(13));
  textView_->setBackgroundColor(ui::Color::clear());
  // A document that cannot be read leaves the page empty under its title.
  textView_->setText(documentText(fileName_).value_or(""));
  view()->addSubview(textView_);
  setTopViewWithTitle(myViewTitle_, true);
}
