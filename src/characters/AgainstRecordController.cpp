#include "characters/AgainstRecordController.h"

#include "base/PercentEscape.h"

void AgainstRecordController::viewDidLoad() {
  MainCharacterInfoViewController::viewDidLoad();
  reloadWebView();
}

void AgainstRecordController::reloadWebView() {
  if (m_myWebView) m_myWebView->loadRequest(base::percentEscapeAddress(myURL()));
}

void AgainstRecordController::selectCharacter(SelectCharacterMenu*, const base::Json&) {}
