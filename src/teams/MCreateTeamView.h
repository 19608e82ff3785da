#pragma once
// The create-team panel laid over a chat: a dimmed cover with the create-team form at its bottom.
// It slides the form in and out, lifts the form while the keyboard is up and goes away when the
// dimmed area is tapped. A panel is used once: after hiding it is gone and observes nothing.
// What lies above its top edge (the chat's top bar) is never covered by the lifted form.

#include <memory>

#include "app/screen/BaseView.h"
#include "base/Json.h"
#include "ui/GestureRecognizer.h"

namespace ui {
class TapGestureRecognizer;
}

class ATeamChatCreateTeamView;
class ChatCreateTeamViewDelegate;

class MCreateTeamView : public BaseView, public ui::GestureRecognizerDelegate {
 public:
  static constexpr double kFormHeight = 394;
  static constexpr double kSlideDuration = 0.2;
  static constexpr double kLiftDuration = 0.4;
  static constexpr double kLowerDuration = 0.3;

  // Built hidden, the keyboard observed at once; the delegate is handed to the form.
  static std::shared_ptr<MCreateTeamView> initWithFrame(const ui::Rect& frame,
                                                        ChatCreateTeamViewDelegate* delegate);
  MCreateTeamView(const ui::Rect& frame, ChatCreateTeamViewDelegate* delegate);
  ~MCreateTeamView() override;

  const std::shared_ptr<ATeamChatCreateTeamView>& createView() const { return createView_; }
  bool isShow() const { return selfShow_; }

  void setCHaracterInfo(const base::Json& characterInfo);
  void setPersonCount(const base::Json& personCounts);
  void seteModel(base::Json& models);
  void showSortingView();
  void hideSortingView();
  void didClickHiddenSelf(ui::GestureRecognizer* sender);
  void MCreateTeamViewkeyboardWillShow();
  void MCreateTeamViewkeyboardWillHide();
  // Lifts the form by what the keyboard covers of it (nothing for a hardware keyboard, which
  // takes no room on the screen); a form taller than the room left slides under the panel's top.
  void hideHeadView();
  void showHeadView();
  // How far the keyboard as it stands now covers the panel (and so the shown form) from below.
  double keyboardCover() const;

  // Touches inside the form are the form's own.
  bool gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer& recognizer,
                                           const ui::Touch& touch) override;

 private:
  void observeKeyboard();

  std::shared_ptr<ATeamChatCreateTeamView> createView_;
  std::shared_ptr<ui::TapGestureRecognizer> hideTap_;
  bool selfShow_ = false;
  bool observing_ = false;
};
