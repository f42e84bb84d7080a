#include "engine/SafeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/Log.h"

#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <deque>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>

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

// One thread that writes files handed to it, in order.
class BackgroundWriter {
  public:
    static BackgroundWriter& instance() {
        static BackgroundWriter writer;
        return writer;
    }

    // False when no thread can be had: the caller writes in the foreground.
    bool add(const std::string& path, std::vector<unsigned char>& data, const std::string& what) {
        std::unique_lock<std::mutex> lock(mutex_);
        if (!thread_.joinable()) {
            try {
                thread_ = std::thread([this] { run(); });
            } catch (const std::system_error&) {
                return false;
            }
        }
        // A waiting write of the same file would be replaced at once anyway.
        for (Job& job : queue_)
            if (job.path == path) {
                job.data = std::move(data);
                job.what = what;
                return true;
            }
        queue_.push_back(Job{path, std::move(data), what});
        wake_.notify_all();
        return true;
    }

    void finish() {
        std::unique_lock<std::mutex> lock(mutex_);
        idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
    }

    ~BackgroundWriter() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
            wake_.notify_all();
        }
        if (thread_.joinable()) thread_.join();  // what is queued is written first
    }

  private:
    struct Job {
        std::string path;
        std::vector<unsigned char> data;
        std::string what;
    };

    void run() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (queue_.empty()) return;  // stopping, with nothing left
            Job job = std::move(queue_.front());
            queue_.pop_front();
            busy_ = true;
            lock.unlock();
            std::string error;
            if (!replaceFile(job.path, job.data.data(), job.data.size(), &error))
                reportSaveFailure(job.what, job.path, error);
            lock.lock();
            busy_ = false;
            if (queue_.empty()) idle_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Job> queue_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace

void replaceFileInBackground(const std::string& path, std::vector<unsigned char> data,
                             const std::string& what) {
    if (BackgroundWriter::instance().add(path, data, what)) return;
    std::string error;
    if (!replaceFile(path, data.data(), data.size(), &error)) reportSaveFailure(what, path, error);
}

void finishBackgroundWrites() {
    BackgroundWriter::instance().finish();
}

void removeLeftoverTemp(const std::string& path) {
    // unlink removes a symlink itself, not what it points to.
    ::unlink(tempOf(path).c_str());
}

bool replaceFile(const std::string& path, const void* data, std::size_t size, std::string* error,
                 bool sync) {
    const std::string temp = tempOf(path);
    removeLeftoverTemp(path);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return fail(error, "cannot create " + temp);
    const bool written =
        writeAll(fd, static_cast<const unsigned char*>(data), size) && (!sync || ::fsync(fd) == 0);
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
    if (!sync) return true;
    const std::string folder = directoryOf(path);
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0 || ::fsync(dir) != 0) {
        static std::mutex guard;  // saves run on the writer thread too
        static std::set<std::string> reported;
        const std::string why = std::strerror(errno);
        std::lock_guard<std::mutex> lock(guard);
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
    static std::mutex guard;  // saves run on the writer thread too
    static std::set<std::string> reported;
    std::lock_guard<std::mutex> lock(guard);
    if (!reported.insert(what + '\n' + error + (old ? "\n1" : "\n0")).second) return;
    logError("cannot save %s: %s; %s", what.c_str(), error.c_str(),
             old ? "the old copy is kept" : "there is no earlier copy, so nothing is saved");
}

}  // namespace engine
