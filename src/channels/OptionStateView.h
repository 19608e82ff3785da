#pragma once
// One option of a vote as a content row shows it: a 40-point bar with the option's text. Before
// the reader has voted the whole bar is the button he votes with; afterwards a coloured bar as long
// as the option's share, the percentage at the right, and darker text on his own choice.

#include <cstdint>
#include <memory>

#include "base/Json.h"
#include "ui/Button.h"

namespace ui {
class Label;
}

class OptionStateView : public ui::Button {
 public:
  // How long the share bar takes to grow after a vote.
  static constexpr double kGrowDuration = 0.1;

  explicit OptionStateView(const ui::Rect& frame);

  // Shows the option; `voted`: the reader has voted in this vote (on any option); `animtion` 1
  // lets the share bar grow from nothing.
  void setVoteOption(const base::Json& voteOption, bool myvote, int64_t animtion);

  // The share of an "optionPercent" text ("35" or "35%"): 0.35; 0 when no number can be read.
  static double shareOf(const std::string& optionPercent);

  const base::Json& voteOption() const { return voteOption_; }
  const std::shared_ptr<ui::View>& stateView() const { return stateView_; }
  const std::shared_ptr<ui::Label>& optionTextLabel() const { return optionTextLabel_; }
  const std::shared_ptr<ui::Label>& optionPercentLabel() const { return optionPercentLabel_; }
  const std::shared_ptr<ui::View>& lineView1() const { return lineView1_; }
  const std::shared_ptr<ui::View>& lineView() const { return lineView_; }

 private:
  std::shared_ptr<ui::View> stateView_;
  std::shared_ptr<ui::Label> optionTextLabel_;
  std::shared_ptr<ui::Label> optionPercentLabel_;
  std::shared_ptr<ui::View> lineView1_;
  std::shared_ptr<ui::View> lineView_;
  base::Json voteOption_ = base::Json::object();
};
