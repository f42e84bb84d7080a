#include "engine/SafeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/Log.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <set>

namespace engine {

namespace {

std::string tempOf(const std::string& path) {
    return path + ".tmp";
}

std::string directoryOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

bool writeAll(int fd, const unsigned char* data, std::size_t length) {
    while (length > 0) {
        const ssize_t n = ::write(fd, data, length);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        length -= static_cast<std::size_t>(n);
    }
    return true;
}

bool fail(std::string* error, const std::string& what) {
    if (error) *error = what + ": " + std::strerror(errno);
    return false;
}

}  // namespace

void removeLeftoverTemp(const std::string& path) {
    // unlink removes a symlink itself, not what it points to.
    ::unlink(tempOf(path).c_str());
}

bool replaceFile(const std::string& path, const void* data, std::size_t size, std::string* error) {
    const std::string temp = tempOf(path);
    removeLeftoverTemp(path);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return fail(error, "cannot create " + temp);
    const bool written =
        writeAll(fd, static_cast<const unsigned char*>(data), size) && ::fsync(fd) == 0;
    const int writeErrno = errno;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        if (!written) errno = writeErrno;
        fail(error, "cannot write " + temp);
        ::unlink(temp.c_str());
        return false;
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        fail(error, "cannot replace " + path);
        ::unlink(temp.c_str());
        return false;
    }
    // The rename itself reaches the disk only when the folder is synced.
    const int dir = ::open(directoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

std::string keepFileAside(const std::string& path, std::string* error) {
    const std::string base =
        path + ".bad-" + std::to_string(static_cast<long long>(std::time(nullptr)));
    std::string aside = base;
    struct stat st;
    for (int i = 1; ::lstat(aside.c_str(), &st) == 0 && i < 1000; ++i) {
        aside = base + "-" + std::to_string(i);
    }
    if (::rename(path.c_str(), aside.c_str()) != 0) {
        fail(error, "cannot rename " + path);
        return std::string();
    }
    return aside;
}

void reportSaveFailure(const std::string& what, const std::string& error) {
    static std::set<std::string> reported;
    if (!reported.insert(what + '\n' + error).second) return;
    logError("cannot save %s: %s; the old copy is kept", what.c_str(), error.c_str());
}

}  // namespace engine
