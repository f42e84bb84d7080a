#include "engine/SafeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/Log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <set>

namespace engine {

namespace {

// "-1" to "-N" after the time, for files kept aside within one second.
constexpr int kMaxAsideNumber = 100000;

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

// Renames `from` to `to` only when nothing is at `to`; a taken name fails
// with EEXIST.
bool moveUnlessTaken(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A filesystem (or kernel) that cannot refuse in the rename: a hard link
    // refuses a taken name as well, and the old name goes once the new one
    // holds the file.
    if (::link(from.c_str(), to.c_str()) != 0) return false;
    if (::unlink(from.c_str()) != 0) {
        const int unlinkErrno = errno;
        ::unlink(to.c_str());
        errno = unlinkErrno;
        return false;
    }
    return true;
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
    // The rename itself reaches the disk only when the folder is synced. The
    // new file is in place either way; a crash before the folder reaches the
    // disk could bring the old copy back, which is worth a line.
    const std::string folder = directoryOf(path);
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0 || ::fsync(dir) != 0) {
        static std::set<std::string> reported;
        const std::string why = std::strerror(errno);
        if (reported.insert(folder + '\n' + why).second)
            logWarning("cannot sync folder %s after replacing %s: %s", folder.c_str(), path.c_str(),
                       why.c_str());
    }
    if (dir >= 0) ::close(dir);
    return true;
}

std::string keepFileAside(const std::string& path, std::string* error) {
    const std::string base =
        path + ".bad-" + std::to_string(static_cast<long long>(std::time(nullptr)));
    // The first free name. The move itself refuses a taken one, so a file
    // kept aside before, or made at that name a moment ago, is never renamed
    // over.
    std::string aside = base;
    for (int n = 1;; ++n) {
        if (moveUnlessTaken(path, aside)) return aside;
        if (errno != EEXIST) {
            fail(error, "cannot rename " + path);
            return std::string();
        }
        if (n > kMaxAsideNumber) {
            fail(error, "no free name up to " + aside);
            return std::string();
        }
        aside = base + "-" + std::to_string(n);
    }
}

void reportSaveFailure(const std::string& what, const std::string& path, const std::string& error) {
    struct stat st;
    const bool old = ::lstat(path.c_str(), &st) == 0;
    static std::set<std::string> reported;
    if (!reported.insert(what + '\n' + error + (old ? "\n1" : "\n0")).second) return;
    logError("cannot save %s: %s; %s", what.c_str(), error.c_str(),
             old ? "the old copy is kept" : "there is no earlier copy, so nothing is saved");
}

}  // namespace engine
