#pragma once
// The player's lasting state: props, tool levels and uses, best score, sound
// switch and the saved round. It owns the decoded profile; the constructor
// loads "game.db" from the writable folder or makes a new player, changes stay
// in memory until saveData, and the destructor saves once more.
//
// A file that cannot be read as a profile is renamed aside ("game.db.bad-<time>")
// before a new player starts, so the next save cannot overwrite the only copy.
// Saving writes a temporary file beside game.db, syncs it and renames it over
// the old one, so a crash at any moment leaves either the old or the new profile.

#include "helpers/Singleton.h"
#include "player.pb.h"
#include "profile/PauseData.h"

#include <cstdint>
#include <string>
#include <vector>

class Player : public Singleton<Player> {
  public:
    static constexpr const char* kFileName = "game.db";

    Player(const unsigned char* key, unsigned keyLength);
    ~Player();

    // A fresh profile: the configured starting gold, best score 0, sound on,
    // the default ranking table and the stock of data/begeingprop.xml.
    void newPlayer();
    // Writes the profile to disk and waits for it: true once it is there.
    bool saveData();
    // The same write handed to the writer thread, for a frame that must not
    // wait on the disk (the pause). A failure is logged as saveData logs it;
    // a later saveData, or the next load, waits for it first.
    void saveDataInBackground();

    void addProps(unsigned id, unsigned count);
    // Spends `count` when that many are held, and records one use of the tool.
    void destroyProps(unsigned id, unsigned count);
    unsigned getPropsNum(unsigned id) const;
    // The tool's level; 1 when it has no level entry.
    int getPropsLv(unsigned id) const;
    void addAUseTime(unsigned id);

    std::uint64_t getMaxScore() const { return info_.maxscore(); }
    // 0 and no change below the best; otherwise stores it and answers 1.
    int setMaxScore(std::uint64_t score);

    void setVoiceStat(bool on) { info_.set_voice(on); }
    bool getVoiceStat() const { return info_.voice(); }

    bool isHasGame() const { return info_.has_game(); }
    void newGame(const PauseData& snapshot);
    bool getGameData(PauseData& snapshot) const;
    void releaseGame();

    const PlayerInfo& info() const { return info_; }
    std::string savePath() const { return path_; }

    // The ranking table of a new player: tags 11..20, scores 9000 down to 200.
    static std::string defaultRank();

  private:
    void load();
    void keepAside(const char* reason);
    // The profile serialized, checked and enciphered as the file holds it.
    bool sealedRecord(std::vector<unsigned char>& record) const;

    PlayerInfo info_;
    std::string key_;
    std::string path_;
};
