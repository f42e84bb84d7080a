#pragma once
// The click of every button: "btn.WAV", heard only while the profile's sound
// switch is on (silent when there is no profile).

class ButtonSound {
  public:
    // The profile's sound switch; off when no profile is registered.
    static bool voiceOn();
    static void play();
};
