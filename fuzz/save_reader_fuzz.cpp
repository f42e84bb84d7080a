// Fuzz target: the save-file reader. The first byte picks what the rest is:
// 0 a game.db as stored (encrypted), 1 a plaintext record that is encrypted
// here first, so the framing checks and the message parser see controlled
// bytes. A profile that reads is then walked field by field.

#include "BuildSettings.h"
#include "profile/PauseData.h"
#include "profile/SaveCrypt.h"
#include "profile/SaveRecord.h"

#include "engine/Log.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    engine::setLogToStderr(false);
    const auto* key = reinterpret_cast<const unsigned char*>(buildsettings::kProfileKey);
    const std::size_t keyLength = sizeof(buildsettings::kProfileKey);
    std::vector<unsigned char> file(data + 1, data + size);
    if (data[0] % 2 == 1) encrypt(file.data(), file.size() / 16 * 16, key, keyLength);

    PlayerInfo info;
    if (SaveRecord::read(file, key, keyLength, info) != SaveRecord::Status::Ok) return 0;
    std::uint64_t sum = info.goldnum() + info.maxscore() + (info.voice() ? 1 : 0);
    for (const Prop& p : info.prop()) sum += p.id() + p.num();
    for (const RolePropInfo& t : info.propinfo()) sum += t.id() + t.level() + t.num();
    if (info.has_game() && info.game().size() >= sizeof(PauseData)) {
        PauseData pd;
        std::memcpy(static_cast<void*>(&pd), info.game().data(), sizeof pd);
        sum += static_cast<std::uint64_t>(pd.itemCount);
    }
    std::string again;
    info.SerializePartialToString(&again);
    return sum == 0xdeadbeef && again.empty() ? 0 : 0;
}
