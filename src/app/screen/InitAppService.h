#pragma once
// The first-open service: asks the application server once per launch for the settings the app
// needs (cloud-storage address, update prompts, say-hello list, session validity, the games)
// and applies them; the same answer handling serves the game-list refreshes.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/Json.h"
#include "net/NetManager.h"
#include "ui/AlertView.h"

namespace ui {
class ViewController;
}

class InitAppService : public ui::AlertViewDelegate, public std::enable_shared_from_this<InitAppService> {
  struct Key {
    explicit Key() = default;
  };

 public:
  static constexpr const char* kFirstOpen = "firstOpen";
  static constexpr const char* kGameListOpen = "gameListOpen";
  static constexpr int64_t kUpdateAlertTag = 21;
  // Documents files of the game list and its three per-game tables.
  static constexpr const char* kGameListFile = "openDatas2.plist";
  static constexpr const char* kGameIconFile = "gameicon_tq";
  static constexpr const char* kGameColorFile = "gamecolor_tq";
  static constexpr const char* kGameTeamFile = "gameTeamSuppert_tq";

  // Makes the character-binding screen (it belongs to the characters' screens, which register it).
  using ScreenFactory = std::function<std::shared_ptr<ui::ViewController>()>;

  static InitAppService& singleton();
  explicit InitAppService(Key) {}

  // Sends the first-open request ("389") as a whole envelope; its token travels in "params",
  // so it goes whether or not anyone is signed in.
  void firtOpen();
  void firtOpen(NetManager::Success success, NetManager::Failure failure);
  // Request "391"; a successful answer is applied as a refresh, a failure ignored.
  void reGetGameList();

  // Applies an answer: from is kFirstOpen or kGameListOpen. askedToken is the session token the
  // first open was asked with: what its answer says of the session (the token check, the
  // characters, the user, the say-hello list) holds only while that session is still the one
  // stored, not for one signed in while the answer was on its way.
  void openSuccessWithInfo(const base::Json& info, const std::string& from,
                           const std::optional<std::string>& askedToken = std::nullopt);
  void initUpdate(const base::Json& clientUpdate, const base::Json& clientUpdateUrl,
                  const base::Json& clientMustUpdate);
  void initIsBindingCharacter(const base::Json& characters);
  // Fetches the game's details for each of its common parameters.
  void requestAllGameService(const base::Json& game);
  // Rebuilds the three per-game tables from a dictionary's "gamelist" and posts "MuploadTopColor".
  void saveGameIconInfo(const base::Json& info);

  void clickedButtonAtIndex(ui::AlertView& alert, int64_t buttonIndex) override;

  // The update prompt last shown (for the screens and tests), or nullptr.
  const std::shared_ptr<ui::AlertView>& updateAlert() const { return updateAlert_; }
  // Takes the update prompt down (no button counts as tapped) and forgets it, as a new launch
  // finds the service. Each test case starts from it.
  void resetForTesting();

  static void setBindingScreenFactory(ScreenFactory factory);

  // The platform's readings of answer values: a number ("" reads 0) and a boolean ("true",
  // "YES", "1", true, non-zero numbers).
  static double numberValue(const base::Json& value);
  static bool boolValue(const base::Json& value);

 private:
  std::shared_ptr<ui::AlertView> updateAlert_;
};
