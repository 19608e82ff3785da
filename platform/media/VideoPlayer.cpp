/*
 * Creates players through a replaceable factory and keeps their common state. A setter stores a
 * changed value first and then queues its notification on the main queue, so an observer reads the
 * state as it is by then, which may be newer than the change it hears of.
 */
#include "media/VideoPlayer.h"

#include <mutex>

#include "base/NotificationCenter.h"
#include "base/Queue.h"
#include "media/GstVideoPlayer.h"

namespace media {

namespace {

std::mutex& videoPlayerFactoryMutex() {
  static std::mutex mutex;
  return mutex;
}

VideoPlayer::Factory& videoPlayerFactory() {
  static VideoPlayer::Factory factory;
  return factory;
}

}  // namespace

std::shared_ptr<VideoPlayer> VideoPlayer::create() {
  // Copied under the lock and called outside it, so a factory that calls create() or setFactory()
  // itself does not deadlock.
  Factory factory;
  {
    std::lock_guard lock(videoPlayerFactoryMutex());
    factory = videoPlayerFactory();
  }
  if (factory) return factory();
  return std::make_shared<GstVideoPlayer>();
}

void VideoPlayer::setFactory(Factory factory) {
  std::lock_guard lock(videoPlayerFactoryMutex());
  videoPlayerFactory() = std::move(factory);
}

void VideoPlayer::post(const char* name) {
  // A queued notification does not keep the player alive, and one whose player is gone by then is
  // dropped.
  std::weak_ptr<VideoPlayer> weak = weak_from_this();
  const VideoPlayer* self = this;
  const std::string notification = name;
  base::Queue::main().async([weak, self, notification] {
    if (weak.lock()) base::NotificationCenter::defaultCenter().post(notification, self);
  });
}

void VideoPlayer::setPlaybackState(MoviePlaybackState state) {
  if (state == playbackState_) return;
  playbackState_ = state;
  post(kPlaybackStateDidChangeNotification);
}

void VideoPlayer::setLoadState(unsigned state) {
  if (state == loadState_) return;
  loadState_ = state;
  post(kLoadStateDidChangeNotification);
}

void VideoPlayer::setReadyForDisplay(bool ready) {
  if (ready == readyForDisplay_) return;
  readyForDisplay_ = ready;
  post(kReadyForDisplayDidChangeNotification);
}

void VideoPlayer::setDuration(double seconds) {
  // A length of 0 or less does not replace a known one. A refined length, say 10 and then 10.2, is
  // stored without a second notification.
  if (seconds <= 0 || seconds == duration_) return;
  const bool first = duration_ <= 0;
  duration_ = seconds;
  if (first) post(kDurationAvailableNotification);
}

void VideoPlayer::resetState() {
  playbackState_ = MoviePlaybackState::Stopped;
  loadState_ = MovieLoadStateUnknown;
  readyForDisplay_ = false;
  // With 0 here, the next setDuration() counts as the first again and posts.
  duration_ = 0;
}

}  // namespace media
