/*
 * Lets one process at a time hold a data folder, through an exclusive flock on a file inside it.
 * The descriptor stays open in a static holder, because the lock lasts only as long as it does.
 */
#include "engine/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace engine {
namespace {

struct HeldLock {
    int fd = -1;
    std::string dir;
    ~HeldLock() { release(); }
    void release() {
        if (fd >= 0) ::close(fd);  // closing the file lets go of the lock
        fd = -1;
        dir.clear();
    }
};

HeldLock& held() {
    static HeldLock lock;
    return lock;
}

}  // namespace

InstanceLock lockDataFolder(const std::string& dir, std::string* error) {
    HeldLock& lock = held();
    std::error_code ec;
    std::filesystem::path folder = std::filesystem::absolute(dir, ec);
    if (ec) folder = dir;
    const std::string key = folder.lexically_normal().string();
    // Opening the file again would make a second lock that conflicts with our own and reports
    // Busy.
    if (lock.fd >= 0 && lock.dir == key) return InstanceLock::Taken;

    std::filesystem::create_directories(folder, ec);
    const std::string path = (folder / "instance.lock").string();
    // Never through a symlink; close-on-exec, so no child keeps it.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (error) *error = "cannot open " + path + ": " + std::strerror(errno);
        return InstanceLock::Failed;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved first, since close() may overwrite errno.
        const int why = errno;
        ::close(fd);
        if (why == EWOULDBLOCK) return InstanceLock::Busy;
        if (error) *error = "cannot lock " + path + ": " + std::strerror(why);
        return InstanceLock::Failed;
    }
    // The former folder is let go only once the new lock is held, so a failed call keeps the old
    // one.
    lock.release();
    lock.fd = fd;
    lock.dir = key;
    return InstanceLock::Taken;
}

}  // namespace engine
