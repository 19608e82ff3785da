#pragma once
// The placeholder shown over a profile when the selected character's game has no teammate
// judging: a picture and the notice that the feature is open only for League of Legends.

#include "ui/View.h"

class PigEmtyView;

class PigEmtyViewDelegate {
 public:
  virtual ~PigEmtyViewDelegate() = default;
  virtual void binCharacterOnCLick(PigEmtyView& view) {}
};

class PigEmtyView : public ui::View {
 public:
  static constexpr const char* kNoticeText = "“猪队友”功能还在施工中\n~目前仅在英雄联盟开放 ╮(╯▽╰)╭";

  explicit PigEmtyView(const ui::Rect& frame);

  PigEmtyViewDelegate* delegate() const { return delegate_; }
  void setDelegate(PigEmtyViewDelegate* delegate) { delegate_ = delegate; }

  // Nothing: the owner takes the view away itself.
  void hide() {}

 private:
  PigEmtyViewDelegate* delegate_ = nullptr;
};
