/*
 * Holds one decoded profile in info_ from the load in the constructor to the last save in the
 * destructor. Loading hands the file's bytes and the key to SaveRecord, and any outcome but a good
 * profile ends in newPlayer. The prop, score and round methods change info_ alone; the disk sees
 * nothing until saveData or saveDataInBackground, which both get their bytes from sealedRecord.
 * Loading and saveData first wait for the background writer, so reads and writes of the one path
 * keep their order.
 */
#include "profile/Player.h"

#include "BuildSettings.h"
#include "profile/SaveCrypt.h"
#include "profile/SaveRecord.h"
#include "tables/NodeCur.h"
#include "tables/PropsInfo.h"
#include "tables/XmlManager.h"
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/SafeFile.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <vector>

// The key is copied with its length, so it may contain zero bytes and the caller's buffer may go
// afterwards. load needs both key_ and path_, which are set before the body runs.
Player::Player(const unsigned char* key, unsigned keyLength)
    : key_(reinterpret_cast<const char*>(key), keyLength),
      path_(engine::FileUtils::getInstance().getWritablePath() + kFileName) {
    load();
}

// The result is dropped, as nothing is left to act on it; a failed write is reported inside
// saveData.
Player::~Player() {
    saveData();
}

void Player::load() {
    // This comes first: only when no write is under way can a temporary file beside the profile be
    // taken for a leftover.
    engine::finishBackgroundWrites();   // a profile still being written, by an earlier Player
    engine::removeLeftoverTemp(path_);  // from a run killed while saving
    bool ok = false;
    std::vector<unsigned char> bytes = engine::FileUtils::getInstance().getFileData(path_, &ok);
    if (!ok) {
        // Something is there but cannot be read: keep it rather than let the next
        // save replace it.
        struct stat st;
        // On a first run nothing is there, lstat fails and the new player starts without a
        // warning. lstat does not follow links, so a link whose target is gone still counts as
        // something to keep.
        if (::lstat(path_.c_str(), &st) == 0) keepAside("cannot be read");
        newPlayer();
        return;
    }
    if (bytes.empty()) {
        // Nothing to keep aside, but the player should know the progress is gone.
        engine::logWarning("%s is empty; a new player starts", path_.c_str());
        newPlayer();
        return;
    }
    // Decrypts bytes in place, so they no longer match the file afterwards. info_ is filled only
    // on Ok.
    const SaveRecord::Status status = SaveRecord::read(
        bytes, reinterpret_cast<const unsigned char*>(key_.data()), key_.size(), info_);
    if (status != SaveRecord::Status::Ok) {
        keepAside(SaveRecord::describe(status));
        newPlayer();
    }
}

// An empty name means the rename failed, and error then holds the cause. Either way load goes on
// to a new player, so the outcome is only logged.
void Player::keepAside(const char* reason) {
    std::string error;
    const std::string aside = engine::keepFileAside(path_, &error);
    if (!aside.empty()) {
        engine::logWarning("%s is not a readable profile (%s); kept as %s, a new player starts",
                           path_.c_str(), reason, aside.c_str());
    } else {
        engine::logWarning(
            "%s is not a readable profile (%s) and cannot be kept aside (%s); a new player starts",
            path_.c_str(), reason, error.c_str());
    }
}

// Ten entries of 12 bytes, each a 4-byte tag and an 8-byte score, low byte first whatever the
// machine's order. Entry 1 starts at byte 12 with tag 12 (0C 00 00 00), then 8000 (40 1F and six
// zeros).
std::string Player::defaultRank() {
    std::string rank(120, '\0');
    const std::uint64_t scores[10] = {9000, 8000, 7000, 6000, 5000, 4000, 3000, 2000, 1000, 200};
    for (int i = 0; i < 10; ++i) {
        const std::uint32_t tag = static_cast<std::uint32_t>(11 + i);
        const std::size_t at = 12 * static_cast<std::size_t>(i);
        for (std::size_t b = 0; b < 4; ++b) rank[at + b] = static_cast<char>(tag >> (8 * b));
        for (std::size_t b = 0; b < 8; ++b)
            rank[at + 4 + b] = static_cast<char>(scores[i] >> (8 * b));
    }
    return rank;
}

// Clearing first also drops tool levels and a saved round, and lets addProps build the stock from
// nothing. Without an XmlManager the player simply starts with no props. Nothing is written to
// disk here.
void Player::newPlayer() {
    info_.Clear();
    info_.set_goldnum(buildsettings::kStartGold);
    info_.set_maxscore(0);
    info_.set_voice(true);
    info_.set_rank(defaultRank());
    if (XmlManager* xml = XmlManager::getSingletonPtr()) {
        xml->loadXml("data/begeingprop.xml");
        NodeCur cur(xml->getNode());
        while (cur.getNode() != nullptr) {
            // Declared inside the loop so that a value getInt leaves unset is 0, not the one from
            // the row before.
            int typeId = 0;
            int num = 0;
            cur.getInt("typeId", typeId);
            cur.getInt("num", num);
            cur.nextNode();
            addProps(static_cast<unsigned>(typeId), static_cast<unsigned>(num));
        }
        // The stock stays what could be read, but a profile made from a
        // damaged or missing table is never saved without a word.
        if (!xml->lastLoadSound()) {
            engine::logWarning(
                "a new player starts from a damaged data/begeingprop.xml: %u pass cards",
                getPropsNum(kPassCardId));
        }
    }
    engine::logDebug("New a new game db @ Player::newPlayer");
}

// Order matters: the check goes in front of the message, the framing around both, and the cipher
// over the whole record. Partial serialization lets a profile with unset required fields be saved,
// as read accepts one. The result of encrypt needs no test, since build returns a multiple of 16
// bytes.
bool Player::sealedRecord(std::vector<unsigned char>& record) const {
    if (!info_.has_maxscore()) engine::logDebug("not has MaxSore!");
    if (info_.has_game()) engine::logDebug("has game at save player info");
    std::string message;
    if (!info_.SerializePartialToString(&message)) return false;
    record = SaveRecord::build(SaveRecord::withCheck(message));
    encrypt(record.data(), record.size(), reinterpret_cast<const unsigned char*>(key_.data()),
            key_.size());
    return true;
}

// The record is complete before the writer thread gets it, so later changes to info_ cannot reach
// this write.
void Player::saveDataInBackground() {
    std::vector<unsigned char> record;
    if (sealedRecord(record))
        engine::replaceFileInBackground(path_, std::move(record), "the profile");
}

// False means either that the profile did not serialize, with the disk untouched, or that the file
// was not replaced. info_ is unchanged both times, so a later call can try again.
bool Player::saveData() {
    std::vector<unsigned char> record;
    if (!sealedRecord(record)) return false;
    // A write still on the writer thread lands first, never after this one.
    engine::finishBackgroundWrites();
    std::string error;
    if (!engine::replaceFile(path_, record.data(), record.size(), &error)) {
        engine::reportSaveFailure("the profile", path_, error);
        return false;
    }
    return true;
}

// Adds to the first entry with this id, the same one getPropsNum and destroyProps look at. A new
// id gets an entry even when count is 0.
void Player::addProps(unsigned id, unsigned count) {
    for (Prop& prop : *info_.mutable_prop()) {
        if (prop.id() == id) {
            prop.set_num(prop.num() + count);
            return;
        }
    }
    Prop* prop = info_.add_prop();
    prop->set_id(id);
    prop->set_num(count);
}

// All or nothing: with 2 held and 3 asked, neither the stock nor the use count changes, and the
// caller is not told. Testing before subtracting keeps the unsigned stock from wrapping. An entry
// spent to 0 stays in the list.
void Player::destroyProps(unsigned id, unsigned count) {
    for (Prop& prop : *info_.mutable_prop()) {
        if (prop.id() != id) continue;
        if (prop.num() < count) return;
        prop.set_num(prop.num() - count);
        addAUseTime(id);
        return;
    }
}

unsigned Player::getPropsNum(unsigned id) const {
    for (const Prop& prop : info_.prop()) {
        if (prop.id() == id) return prop.num();
    }
    return 0;
}

int Player::getPropsLv(unsigned id) const {
    for (const RolePropInfo& tool : info_.propinfo()) {
        if (tool.id() == id) return static_cast<int>(tool.level());
    }
    return 1;
}

// Unlike addProps this creates no entry: a tool without one in propinfo has its uses uncounted.
void Player::addAUseTime(unsigned id) {
    for (RolePropInfo& tool : *info_.mutable_propinfo()) {
        if (tool.id() == id) tool.set_num(tool.num() + 1);
    }
}

// Equalling the best counts as reaching it: with 5000 stored, 4999 answers 0 and 5000 answers 1.
int Player::setMaxScore(std::uint64_t score) {
    if (score < info_.maxscore()) return 0;
    info_.set_maxscore(score);
    return 1;
}

// Stores a raw copy of the struct's bytes, so a change to PauseData's layout changes what saved
// profiles mean. The round is in memory only until the next save.
void Player::newGame(const PauseData& snapshot) {
    if (info_.has_game()) releaseGame();
    info_.set_game(std::string(reinterpret_cast<const char*>(&snapshot), sizeof(PauseData)));
}

// On false the snapshot is left as it was. Stored data longer than PauseData is accepted and only
// its first 736 bytes are used. The round stays in the profile until releaseGame.
bool Player::getGameData(PauseData& snapshot) const {
    if (!info_.has_game()) {
        engine::logDebug("Not has game data of the pause!");
        return false;
    }
    if (info_.game().size() < sizeof(PauseData)) {
        engine::logDebug("game data of the pause erro!");
        return false;
    }
    std::memcpy(static_cast<void*>(&snapshot), info_.game().data(), sizeof(PauseData));
    return true;
}

// A copy already in the save file remains there until the next save.
void Player::releaseGame() {
    info_.clear_game();
    engine::logDebug(" The game of last round  has released!");
}
