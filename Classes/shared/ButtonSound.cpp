/*
 * Plays the button click, reading the profile's sound switch afresh at each press.
 */
#include "shared/ButtonSound.h"

#include "helpers/SoundMajordomo.h"
#include "profile/Player.h"

bool ButtonSound::voiceOn() {
    const Player* player = Player::getSingletonPtr();
    return player != nullptr && player->getVoiceStat();
}

void ButtonSound::play() {
    SoundMajordomo().totalMusic("btn.WAV", voiceOn());
}
