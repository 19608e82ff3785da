/*
 * Declares a controller that is its own text field delegate and answers its own alerts. The caller
 * fills in the user's data through the setters, then shows the screen; the user id is read when a
 * request is sent. The tags connect each question to its answer.
 */
#pragma once
// The editor of the remark name the signed-in user gives another user: saves it on the server
// ("117") and in the local store with the user's new name index, announces it with
// "changeRemarkName" and closes. An emptied remark is deleted.

#include <cstdint>
#include <memory>
#include <string>

#include "app/screen/BaseViewController.h"
#include "ui/TextField.h"

namespace ui {
class AlertView;
}

class SetRemarkNameViewController : public BaseViewController, public ui::TextFieldDelegate {
 public:
  // Inclusive limit, compared with the result of unicodeLengthOfString.
  static constexpr int64_t kMaxLength = 6;
  // The two tags must differ from each other and from tags the base class handles, since a match
  // here keeps the alert from reaching it.
  static constexpr int64_t kDeleteAlertTag = 201;
  static constexpr int64_t kLeaveAlertTag = 202;

  ~SetRemarkNameViewController() override;

  const std::string& userId() const { return userId_; }
  void setUserId(const std::string& value) { userId_ = value; }
  const std::string& nickName() const { return nickName_; }
  void setNickName(const std::string& value) { nickName_ = value; }
  const std::string& alirName() const { return alirName_; }
  void setAlirName(const std::string& value) { alirName_ = value; }
  const std::string& userName() const { return userName_; }
  void setUserName(const std::string& value) { userName_ = value; }
  bool isFriend() const { return isFriend_; }
  void setIsFriend(bool value) { isFriend_ = value; }

  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;

  void okButtonClick();
  void reMarkNickName(const std::string& remark);
  // Static, so the answer handler can compute the index after the editor has gone.
  static std::string getNameIndex(const std::string& name);
  void backButtonClick(ui::Control* sender) override;
  using BaseViewController::clickedButtonAtIndex;
  void clickedButtonAtIndex(ui::AlertView& alert, int64_t buttonIndex) override;
  bool textFieldShouldReturn(ui::TextField& textField) override { return true; }

  const std::shared_ptr<ui::TextField>& m_remarkText() const { return m_remarkText_; }
  const std::shared_ptr<ui::AlertView>& alert1() const { return alert1_; }

 private:
  void setMainView();
  void showQuestion(int64_t tag, const std::string& message);

  std::string userId_;
  std::string nickName_;
  std::string alirName_;
  std::string userName_;
  bool isFriend_ = false;
  // Null until setMainView runs, so the methods that read the text need a loaded view.
  std::shared_ptr<ui::TextField> m_remarkText_;
  // Holds the latest question, so the destructor can detach it.
  std::shared_ptr<ui::AlertView> alert1_;
};
