#pragma once
// The create-team panel that slides over a group chat: a half-transparent cover holding the
// create-team form at its bottom. A tap on the cover outside the form hides it; while it shows
// it follows the platform keyboard with its form.

#include <memory>

#include "base/Json.h"
#include "ui/View.h"

namespace base {
struct Notification;
}
namespace ui {
class TapGestureRecognizer;
}

class ATeamChatCreateTeamDelegate;
class ATeamChatCreateTeamView;

class MCreateTeamView : public ui::View {
 public:
  static constexpr double kFormHeight = 210;
  static constexpr double kShowDuration = 0.2;

  // Built hidden; the delegate is handed to the form.
  static std::shared_ptr<MCreateTeamView> initWithFrame(const ui::Rect& frame,
                                                        ATeamChatCreateTeamDelegate* delegate);
  MCreateTeamView(const ui::Rect& frame, ATeamChatCreateTeamDelegate* delegate);
  ~MCreateTeamView() override;

  const std::shared_ptr<ATeamChatCreateTeamView>& form() const { return form_; }
  // YES between showSortingView and hideSortingView.
  bool isShow() const { return shown_; }
  void setCHaracterInfo(const base::Json& character);
  void showSortingView();
  void hideSortingView();

 private:
  void keyboardWillShow(const base::Notification& note);
  void keyboardWillHide(const base::Notification& note);
  void placeForm(double keyboardHeight);

  std::shared_ptr<ATeamChatCreateTeamView> form_;
  std::shared_ptr<ui::TapGestureRecognizer> outsideTap_;
  bool shown_ = false;
};
