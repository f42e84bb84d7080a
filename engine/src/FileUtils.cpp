#include "engine/FileUtils.h"

#include <sys/stat.h>

#include "engine/Log.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

// Where the resource folder lies relative to the folder of the running
// executable: beside bin/ in an install tree or an unpacked package, and the
// build tree's Resources/ for a program run where it was built. Set by the
// build; colon-separated, tried in order.
#ifndef SORTFALL_RESOURCES_FROM_EXE
#define SORTFALL_RESOURCES_FROM_EXE ""
#endif

namespace engine {
namespace {

std::string withSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
}

bool isRegularFile(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool isDirectory(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The folder of the running executable with its symlinks resolved, so a link
// to the game elsewhere on PATH still finds the game's own tree; empty when
// the system does not tell.
std::string executableDir() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) return {};
    return exe.parent_path().string();
}

std::vector<std::string> candidatesBesideExecutable() {
    std::vector<std::string> out;
    const std::string exeDir = executableDir();
    if (exeDir.empty()) return out;
    const std::string list = SORTFALL_RESOURCES_FROM_EXE;
    std::size_t start = 0;
    while (start <= list.size()) {
        std::size_t end = list.find(':', start);
        if (end == std::string::npos) end = list.size();
        if (end > start) {
            std::filesystem::path dir =
                std::filesystem::path(exeDir) / list.substr(start, end - start);
            out.push_back(withSlash(dir.lexically_normal().string()));
        }
        start = end + 1;
    }
    return out;
}

std::string defaultWritablePath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // The XDG rules ignore a relative XDG_DATA_HOME.
    if (xdg && xdg[0] == '/') return withSlash(xdg) + "sortfall/";
    const char* home = std::getenv("HOME");
    if (home && home[0] != '\0') return withSlash(home) + ".local/share/sortfall/";
    return "./sortfall-data/";
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

FileUtils& FileUtils::getInstance() {
    static FileUtils instance;
    return instance;
}

FileUtils::FileUtils() {
    // $SORTFALL_RESOURCES comes first; then the first folder beside the
    // executable that exists, alone: an install tree never mixes with a build
    // tree that happens to lie next to it.
    if (const char* env = std::getenv("SORTFALL_RESOURCES"); env && env[0] != '\0') {
        resourceCandidates_.push_back(withSlash(env));
        searchPaths_.push_back(withSlash(env));
    }
    for (std::string& dir : candidatesBesideExecutable()) {
        resourceCandidates_.push_back(dir);
        if (isDirectory(dir)) {
            searchPaths_.push_back(std::move(dir));
            break;
        }
    }
}

bool FileUtils::hasResourceFolder() const {
    for (const std::string& dir : searchPaths_) {
        if (isDirectory(dir)) return true;
    }
    return false;
}

const std::vector<std::string>& FileUtils::resourceCandidates() const {
    return resourceCandidates_;
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty()) return {};
    if (name[0] == '/') return name;
    for (const std::string& dir : searchPaths_) {
        std::string candidate = dir + name;
        if (isRegularFile(candidate)) return candidate;
    }
    return {};
}

bool FileUtils::isFileExist(const std::string& fullPath) const {
    return isRegularFile(fullPath);
}

std::vector<unsigned char> FileUtils::getFileData(const std::string& fullPath, bool* ok) const {
    if (ok) *ok = false;
    std::vector<unsigned char> data;
    if (!isRegularFile(fullPath)) return data;
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(fullPath.c_str(), "rb"));
    if (!file) return data;
    unsigned char chunk[64 * 1024];
    for (;;) {
        std::size_t got = std::fread(chunk, 1, sizeof chunk, file.get());
        data.insert(data.end(), chunk, chunk + got);
        if (got < sizeof chunk) break;
    }
    if (std::ferror(file.get())) {
        data.clear();
        return data;
    }
    if (ok) *ok = true;
    return data;
}

std::string FileUtils::getStringFromFile(const std::string& fullPath) const {
    std::vector<unsigned char> data = getFileData(fullPath);
    return std::string(data.begin(), data.end());
}

void FileUtils::setSearchPaths(std::vector<std::string> paths) {
    searchPaths_.clear();
    for (std::string& p : paths) {
        if (!p.empty()) searchPaths_.push_back(withSlash(std::move(p)));
    }
}

const std::vector<std::string>& FileUtils::searchPaths() const {
    return searchPaths_;
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    if (path.empty()) return;
    std::string dir = withSlash(path);
    if (front) {
        searchPaths_.insert(searchPaths_.begin(), dir);
    } else {
        searchPaths_.push_back(dir);
    }
}

std::string FileUtils::getWritablePath() const {
    if (writablePath_.empty()) writablePath_ = defaultWritablePath();
    std::error_code ec;
    std::filesystem::create_directories(writablePath_, ec);
    if (ec)
        logError("cannot create the data folder %s: %s", writablePath_.c_str(),
                 ec.message().c_str());
    return writablePath_;
}

void FileUtils::setWritablePath(const std::string& dir) {
    writablePath_ = withSlash(dir);
}

}  // namespace engine
