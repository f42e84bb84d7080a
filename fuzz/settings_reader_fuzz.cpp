// Fuzz target: the settings file reader. The input is the settings file of a
// fresh folder; reading a key loads it (an unreadable file is kept aside and
// the defaults used), and a changed value reads back.

#include <unistd.h>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/UserDefault.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

const std::filesystem::path& folder() {
    static const std::filesystem::path dir = [] {
        engine::setLogToStderr(false);
        return std::filesystem::temp_directory_path() /
               ("sortfall-settings-fuzz-" + std::to_string(::getpid()));
    }();
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::error_code ec;
    std::filesystem::remove_all(folder(), ec);
    std::filesystem::create_directories(folder());
    engine::FileUtils::getInstance().setWritablePath(folder().string() + "/");
    std::ofstream(folder() / "UserDefault.xml", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    engine::UserDefault& settings = engine::UserDefault::getInstance();
    settings.reset();
    const int reached = settings.getIntegerForKey("WordModleMaxLv", 0);
    settings.setIntegerForKey("WordModleMaxLv1", reached);
    if (settings.getIntegerForKey("WordModleMaxLv1", 0) != reached) __builtin_trap();
    settings.reset();
    return 0;
}
