/*
 * Routes the engine's process-wide file lookup, user defaults and log output into state owned by
 * one test. DataTest builds a private folder tree, points FileUtils at it and collects log lines,
 * so a test can write a table, run a loader and then inspect the lines or the bytes on disk. The
 * free functions do the raw reading and writing and work without the fixture too. A derived
 * fixture that overrides SetUp or TearDown must call the ones here.
 */
#pragma once
// Helpers for the data layer's tests: a fixture with a fresh temporary folder
// that serves both as the resource folder and the writable folder, a recorder
// of log lines, and writers of plain and encrypted table files.

#include "BuildSettings.h"
#include "TableCipher.h"
#include <unistd.h>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/UserDefault.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace gametest {

// The length comes from sizeof, so a zero byte inside the key does not cut the string short; this
// holds while the key is an array, not a pointer.
inline std::string tableKey() {
    return std::string(buildsettings::kTableKey, sizeof(buildsettings::kTableKey));
}
inline std::string profileKey() {
    return std::string(buildsettings::kProfileKey, sizeof(buildsettings::kProfileKey));
}

// A file that cannot be opened gives an empty vector, the same answer as an empty file.
inline std::vector<unsigned char> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in),
                                      std::istreambuf_iterator<char>());
}

inline void writeBytes(const std::string& path, const void* data, std::size_t size) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}

inline void writeText(const std::string& path, const std::string& text) {
    writeBytes(path, text.data(), text.size());
}

// A table text from the inner text of each row: rows({"<a>1</a>"}).
inline std::string records(const std::vector<std::string>& rows) {
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<RECORDS>\n";
    for (const std::string& row : rows) text += "  <RECORD>" + row + "</RECORD>\n";
    return text + "</RECORDS>\n";
}

class DataTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::string safe = name;
        // Names of parameterized tests hold a slash: Reads/0 becomes Reads_0, where the raw name
        // would add a folder level.
        std::replace(safe.begin(), safe.end(), '/', '_');
        dir_ = std::filesystem::temp_directory_path() /
               ("sortfall-data-" + std::to_string(::getpid()) + "-" + safe);
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_ / "res");
        std::filesystem::create_directories(dir_ / "save");
        // Taken before the next line replaces the paths, so that TearDown can put them back.
        savedPaths_ = engine::FileUtils::getInstance().searchPaths();
        engine::FileUtils::getInstance().setSearchPaths({resDir()});
        engine::FileUtils::getInstance().setWritablePath(saveDir());
        engine::UserDefault::getInstance().reset();
        engine::setLogToStderr(false);
        // The sink holds this, so TearDown has to detach it before the fixture is destroyed.
        engine::setLogSink([this](const std::string& line) { lines_.push_back(line); });
    }
    void TearDown() override {
        engine::setLogSink({});
        engine::setLogToStderr(true);
        engine::FileUtils::getInstance().setSearchPaths(savedPaths_);
        engine::UserDefault::getInstance().reset();
        // With an error code, a failed removal is ignored instead of throwing out of TearDown.
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    // The trailing slash matters: callers append the relative name by plain concatenation.
    std::string resDir() const { return (dir_ / "res").string() + "/"; }
    std::string saveDir() const { return (dir_ / "save").string() + "/"; }
    std::string savePath() const { return saveDir() + "game.db"; }

    void writeResource(const std::string& relative, const std::string& text) {
        writeText(resDir() + relative, text);
    }
    void writeEncrypted(const std::string& relative, const std::string& text) {
        const std::vector<unsigned char> bytes = tablecipher::encryptTable(text, tableKey());
        writeBytes(resDir() + relative, bytes.data(), bytes.size());
    }

    const std::vector<std::string>& lines() const { return lines_; }
    void clearLines() { lines_.clear(); }
    // Matches whole lines, while logged() accepts a part: after the line "abc", count("ab") is 0
    // and logged("ab") is true.
    int count(const std::string& line) const {
        return static_cast<int>(std::count(lines_.begin(), lines_.end(), line));
    }
    bool logged(const std::string& part) const {
        return std::any_of(lines_.begin(), lines_.end(),
                           [&](const std::string& l) { return l.find(part) != std::string::npos; });
    }

    std::filesystem::path dir_;

  private:
    std::vector<std::string> savedPaths_;
    std::vector<std::string> lines_;
};

}  // namespace gametest
