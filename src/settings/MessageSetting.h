#pragma once
// Keeps the local switches for the new-message sound and vibration in the user-defaults store
// and plays the alert for the message handlers. One instance for the whole process; the
// application asks for it at start-up so that its observers are in place before the message
// settings screen can turn a switch.

class MessageSetting {
 public:
  static MessageSetting& singleton();

  MessageSetting(const MessageSetting&) = delete;
  MessageSetting& operator=(const MessageSetting&) = delete;

  // On when "tq_sound_tixing_count" is missing or holds the integer 1.
  bool isSoundOpen() const;
  // On when "tq_Vibration_tixing_count" is missing or holds the integer 1.
  bool isVibrationopen() const;

  // Called by the message handlers when they store a new message: the alert sound when the sound
  // is on, then the vibration when it is on (each keeps its own rate limit). Any thread.
  void setSoundOrVibrationopen();

  // The observers of the settings screen's notifications. The notification names read the
  // other way round from the states they store; both ends use this pairing:
  //   "tq_sounds_off"     -> changeSoundOpen      -> "1" under "tq_sound_tixing_count"
  //   "tq_sounds_open"    -> changeSoundOff       -> "2" under "tq_sound_tixing_count"
  //   "tq_vibration_off"  -> changeVibrationOff   -> "1" under "tq_Vibration_tixing_count"
  //   "tq_vibration_open" -> changeVibrationOn    -> "2" under "tq_Vibration_tixing_count"
  void changeSoundOpen();
  void changeSoundOff();
  void changeVibrationOff();
  void changeVibrationOn();

 private:
  MessageSetting();
};
