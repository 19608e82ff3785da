#pragma once
// Told by the player of voice messages when playback stops, starts or is refused. Called on the
// main thread.

class PlayingDelegate {
 public:
  virtual ~PlayingDelegate() = default;
  virtual void playingStoped() = 0;
  virtual void playingStart() = 0;
  virtual void playingFaile() = 0;
};
