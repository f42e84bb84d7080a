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

#ifndef SORTFALL_BUILD_RESOURCES
#define SORTFALL_BUILD_RESOURCES ""
#endif
#ifndef SORTFALL_INSTALLED_RESOURCES
#define SORTFALL_INSTALLED_RESOURCES ""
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
    if (const char* env = std::getenv("SORTFALL_RESOURCES"); env && env[0] != '\0') {
        searchPaths_.push_back(withSlash(env));
    }
    if (SORTFALL_BUILD_RESOURCES[0] != '\0')
        searchPaths_.push_back(withSlash(SORTFALL_BUILD_RESOURCES));
    if (SORTFALL_INSTALLED_RESOURCES[0] != '\0') {
        searchPaths_.push_back(withSlash(SORTFALL_INSTALLED_RESOURCES));
    }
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
