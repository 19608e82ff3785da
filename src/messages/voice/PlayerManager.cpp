/*
 * Ties the playing of a voice file to the audio session, the proximity sensor and a weakly held
 * listener. playAudioWithFileName() replaces the current Decapsulator, and both a manual stop and
 * a natural end go through stopPlaying(), which undoes the setup. The decapsulator reports its end
 * through decapsulatingAndPlayingOver(), which moves to the main thread before it touches
 * decapsulator_.
 */
#include "messages/voice/PlayerManager.h"

#include "base/Log.h"
#include "base/NotificationCenter.h"
#include "base/Queue.h"
#include "device/Proximity.h"
#include "media/AudioSession.h"
#include "messages/voice/Decapsulator.h"
#include "messages/voice/PlayingDelegate.h"

// Allocated once and not deleted, so the this captured by the proximity observer stays valid until
// the process ends.
PlayerManager& PlayerManager::sharedManager() {
  static PlayerManager* manager = new PlayerManager;
  return *manager;
}

PlayerManager::PlayerManager() {
  base::NotificationCenter::defaultCenter().addObserver(
      this, device::kProximityStateDidChangeNotification, nullptr,
      [this](const base::Notification& notification) { sensorStateChange(notification); });
  device::Proximity::shared().setMonitoringEnabled(false);
}

void PlayerManager::playAudioWithFileName(const std::string& fileName,
                                          std::weak_ptr<PlayingDelegate> delegate) {
  // Stored before the checks, so a refusal, and the stop of an earlier message, are reported to
  // the new delegate.
  delegate_ = std::move(delegate);
  if (fileName.empty()) return;
  if (fileName.find(".spx") == std::string::npos) {
    if (auto listener = delegate_.lock()) listener->playingFaile();
    return;
  }
  if (decapsulator_) {
    // Detached before it is stopped, so that this stop is not reported back to the manager as the
    // end of a message.
    decapsulator_->setDelegate(nullptr);
    decapsulator_->stopPlaying();
    if (auto listener = delegate_.lock()) listener->playingStoped();
    decapsulator_.reset();
  }
  decapsulator_ = std::make_shared<Decapsulator>(fileName);
  decapsulator_->setDelegate(this);
  // The session is made active for playback before the decapsulator starts to produce sound.
  audioPlayeeDidBeginPlay();
  decapsulator_->play();
  base::log::debug("-----startPlay----");
  startProximityMonitering();
  if (auto listener = delegate_.lock()) listener->playingStart();
}

// Works without a decapsulator too: the sensor is still switched off, the delegate still hears
// playingStoped() and the session is still deactivated.
void PlayerManager::stopPlaying() {
  if (decapsulator_) {
    decapsulator_->setDelegate(nullptr);
    decapsulator_->stopPlaying();
    decapsulator_.reset();
  }
  stopProximityMonitering();
  if (auto listener = delegate_.lock()) listener->playingStoped();
  audioPlayerDidFinishPlaying();
  base::log::debug("-----stopPlay-----");
}

void PlayerManager::decapsulatingAndPlayingOver(const Decapsulator* sender) {
  if (sender == nullptr) return;
  // The sender is alive while it reports; by the time the main thread runs it may be gone.
  std::weak_ptr<const Decapsulator> weak = sender->weak_from_this();
  base::Queue::main().async([this, weak] {
    // The end of a message that is no longer the one playing stops nothing.
    auto ended = weak.lock();
    // Holding ended keeps the object alive through stopPlaying(), which resets decapsulator_. It
    // also makes the address comparison sound, since a new decapsulator cannot occupy the address
    // of one that still exists.
    if (!ended || !decapsulator_ || decapsulator_.get() != ended.get()) return;
    base::log::debug("-----playFinish-----");
    stopPlaying();
  });
}

void PlayerManager::audioPlayeeDidBeginPlay() {
  auto& session = media::AudioSession::sharedInstance();
  session.setActive(true);
  session.setCategory(media::AudioSessionCategory::Playback);
  base::log::debug("----audioPlayeeDidBeginPlay----");
}

void PlayerManager::audioPlayerDidFinishPlaying() {
  media::AudioSession::sharedInstance().setActive(false);
  base::log::debug("----audioPlayerDidFinishPlaying----");
}

void PlayerManager::startProximityMonitering() {
  device::Proximity::shared().setMonitoringEnabled(true);
  base::log::debug("开启距离监听");
}

void PlayerManager::stopProximityMonitering() {
  device::Proximity::shared().setMonitoringEnabled(false);
  base::log::debug("关闭距离监听");
}

// Only the category changes; playback goes on. PlayAndRecord is used while the sensor reports
// something near, Playback otherwise.
void PlayerManager::sensorStateChange(const base::Notification&) {
  auto& session = media::AudioSession::sharedInstance();
  if (device::Proximity::shared().proximityState()) {
    base::log::debug("----听筒模式----");
    session.setCategory(media::AudioSessionCategory::PlayAndRecord);
  } else {
    base::log::debug("----扬声器模式----");
    session.setCategory(media::AudioSessionCategory::Playback);
  }
}

// Unlike stopPlaying(), this sends no playingStoped().
void PlayerManager::resetForTesting() {
  if (decapsulator_) {
    decapsulator_->setDelegate(nullptr);
    decapsulator_->stopPlaying();
    decapsulator_.reset();
  }
  delegate_.reset();
  playIndex = 0;
  messageuuid.clear();
}
