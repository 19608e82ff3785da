#pragma once
// Plays one voice message at a time: refuses files that are not ".spx", stops the message that
// plays before starting another, tells its delegate, and while a message plays switches the sound
// between earpiece and loudspeaker as the phone comes to the ear and goes away.

#include <cstdint>
#include <memory>
#include <string>

#include "messages/voice/DecapsulatingDelegate.h"

namespace base {
struct Notification;
}

class Decapsulator;
class PlayingDelegate;

class PlayerManager : public DecapsulatingDelegate {
 public:
  static PlayerManager& sharedManager();

  PlayerManager(const PlayerManager&) = delete;
  PlayerManager& operator=(const PlayerManager&) = delete;

  // Main thread. The delegate replaces the previous one; an empty path does nothing more.
  void playAudioWithFileName(const std::string& fileName, std::weak_ptr<PlayingDelegate> delegate);
  // Main thread: stops whatever plays; the delegate hears playingStoped.
  void stopPlaying();
  // The reader's end (any thread): stops on the main thread, unless another message plays by
  // then.
  void decapsulatingAndPlayingOver(const Decapsulator* sender) override;

  void audioPlayeeDidBeginPlay();
  void audioPlayerDidFinishPlaying();
  void sensorStateChange(const base::Notification& notification);
  void startProximityMonitering();
  void stopProximityMonitering();

  const std::shared_ptr<Decapsulator>& decapsulator() const { return decapsulator_; }
  std::shared_ptr<PlayingDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<PlayingDelegate> delegate) { delegate_ = std::move(delegate); }
  // The row and message id of the message playing, kept for the chat screen.
  int64_t playIndex = 0;
  std::string messageuuid;

  // Stops playback and forgets the delegate and the row, as a new process finds the manager.
  void resetForTesting();

 private:
  PlayerManager();

  std::shared_ptr<Decapsulator> decapsulator_;
  std::weak_ptr<PlayingDelegate> delegate_;
};
