/*
 * Shows a help page with an extra button in the top bar that loads the help index into the same
 * web view. setMyUrl() has to be called before the view loads, because viewDidLoad() requests the
 * page at once through setUpPage().
 */
#include "settings/HelpViewController.h"

#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"

void HelpViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  // Must come before the lines below: contentWebView() is null until this call creates the web
  // view.
  setUpPage(kTitle);
  contentWebView()->setAutoresizingMask(ui::AutoresizingMask::FlexibleWidth | ui::AutoresizingMask::FlexibleHeight);
  contentWebView()->scrollView()->setBounces(false);
  const double width = ui::Screen::main().size().width;
  listButton_ = std::make_shared<ui::Button>(ui::Rect::make(width - 42, 27, 37, 30));
  listButton_->setBackgroundColor(ui::Color::clear());
  listButton_->setTitle("列表", ui::ControlState::Normal);
  std::weak_ptr<HelpViewController> weak = std::static_pointer_cast<HelpViewController>(shared_from_this());
  listButton_->addTarget(
      [weak](ui::Control& sender) {
        if (auto self = weak.lock()) self->backToHomePage(&sender);
      },
      ui::ControlEvents::TouchUpInside);
  topImageView->addSubview(listButton_);
}

void HelpViewController::backToHomePage(ui::Control*) { contentWebView()->loadRequest(faqAddress(kIndexPage)); }
