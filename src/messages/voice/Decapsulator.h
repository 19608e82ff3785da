#pragma once
// Plays one voice file: reads it whole, walks its Ogg pages on a queue of its own, decodes every
// Speex packet and hands the samples to its player; tells its delegate when playback has ended.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "base/NotificationCenter.h"

class DecapsulatingDelegate;
class RawAudioDataPlayer;

class Decapsulator : public std::enable_shared_from_this<Decapsulator> {
 public:
  // The reading walk's limits: a larger file is not read, and decoding stops after 120 s of
  // samples.
  static constexpr size_t kMaxFileBytes = 1024 * 1024;
  static constexpr size_t kMaxSampleBytes = 1920000;
  static constexpr size_t kChunkBytes = 4096;
  static constexpr size_t kHeaderPacketBytes = 80;

  // initWithFileName:; always owned by a shared pointer.
  explicit Decapsulator(std::string fileName);
  ~Decapsulator();
  Decapsulator(const Decapsulator&) = delete;
  Decapsulator& operator=(const Decapsulator&) = delete;

  const std::string& mFileName() const { return mFileName_; }

  // Starts the player and decodes the file into it on a queue of its own.
  void play();
  // The walk stops at its next chunk; the player stops at once.
  void stopPlaying();
  bool isPlaying() const { return isPlaying_.load(); }

  // Passes decoded samples to the player.
  void packetDecoded(const int16_t* samples, int size);
  // The player's end: tells the delegate.
  void playingingOver(const base::Notification& notification);

  // The reading walk over a whole file: decodes every audio packet into packetDecoded() while
  // playing, then tells the player that no more data comes. Returns the bytes of samples made.
  size_t convertOggToPCMWithData(std::string_view data);
  void error(std::string_view text);

  std::shared_ptr<RawAudioDataPlayer> player() const;
  void setPlayer(std::shared_ptr<RawAudioDataPlayer> player);

  // Not retained; the owner clears it.
  DecapsulatingDelegate* delegate() const { return delegate_.load(); }
  void setDelegate(DecapsulatingDelegate* delegate) { delegate_.store(delegate); }

  // Marks the walk as allowed to run without a player started (for a walk over bytes alone).
  void setIsPlaying(bool playing) { isPlaying_.store(playing); }

 private:
  std::string mFileName_;
  std::atomic<bool> isPlaying_{false};
  int packetNo_ = 0;
  mutable std::mutex playerMutex_;
  std::shared_ptr<RawAudioDataPlayer> player_;
  std::atomic<DecapsulatingDelegate*> delegate_{nullptr};
};
