/*
 * Customises a pull-to-refresh header with a centred label and a spinner to its left. prepare
 * creates the two views, placeSubviews constrains them and setState shows or clears the loading
 * text; each runs the base class's step first. The header refers to the views weakly and does
 * nothing to them when either is gone.
 */
#include "widgets/MJDIYHeader.h"

#include "ui/ActivityIndicatorView.h"
#include "ui/Font.h"
#include "ui/Label.h"

MJDIYHeader::~MJDIYHeader() = default;

void MJDIYHeader::prepare() {
  ui::PullToRefreshHeader::prepare();
  setHeight(kHeight);
  auto label = std::make_shared<ui::Label>();
  label->setTextColor(ui::Color::black().withAlpha(0.45));
  label->setFont(ui::Font::boldSystemFont(14));
  label->setTextAlignment(ui::TextAlignment::Center);
  // The view tree has to own the label before this function returns, because label_ is only a weak
  // reference; the same holds for the spinner.
  addSubview(label);
  label_ = label;
  auto loading = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorViewStyle::Gray);
  addSubview(loading);
  loading_ = loading;
}

void MJDIYHeader::placeSubviews() {
  ui::PullToRefreshHeader::placeSubviews();
  auto label = label_.lock();
  auto loading = loading_.lock();
  if (!label || !loading) return;
  using ui::LayoutAttribute;
  // Old constraints go first, so a repeated placement does not pile up duplicates.
  constraints_.removeAll();
  constraints_.add(*label, LayoutAttribute::CenterX, *this, LayoutAttribute::CenterX);
  constraints_.add(*label, LayoutAttribute::CenterY, *this, LayoutAttribute::CenterY);
  constraints_.add(*loading, LayoutAttribute::CenterY, *this, LayoutAttribute::CenterY);
  // The negative constant puts the spinner's right edge that far left of the text, so the text
  // alone is centred and the spinner moves with its width.
  constraints_.add(*loading, LayoutAttribute::Right, *label, LayoutAttribute::Left, -kSpinnerGap);
  constraints_.apply();
}

void MJDIYHeader::setState(ui::RefreshState state) {
  // Setting the current state again has no effect, so the spinner is not restarted. The comparison
  // must come before the base call, which takes the new state.
  if (state == this->state()) return;
  ui::PullToRefreshHeader::setState(state);
  auto label = label_.lock();
  auto loading = loading_.lock();
  if (!label || !loading) return;
  switch (state) {
    case ui::RefreshState::Idle:
    // Pulling looks the same as idle: no text and no spinner until refreshing begins.
    case ui::RefreshState::Pulling:
      loading->stopAnimating();
      label->setText("");
      break;
    case ui::RefreshState::Refreshing:
      label->setText(kLoadingText);
      loading->startAnimating();
      break;
  }
}

// This and the overrides below only pass the event on to the base class and add no behaviour.
void MJDIYHeader::scrollViewContentOffsetDidChange() { ui::PullToRefreshHeader::scrollViewContentOffsetDidChange(); }

void MJDIYHeader::scrollViewContentSizeDidChange() { ui::PullToRefreshHeader::scrollViewContentSizeDidChange(); }

void MJDIYHeader::scrollViewPanStateDidChange() { ui::PullToRefreshHeader::scrollViewPanStateDidChange(); }

void MJDIYHeader::setPullingPercent(double percent) { ui::PullToRefreshHeader::setPullingPercent(percent); }
