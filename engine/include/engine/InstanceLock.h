#pragma once
// One running game per data folder. Two games saving into one folder would
// overwrite each other's progress, and a start-up cleans the temporary file
// that the other may be saving through. The lock is an exclusive flock on
// "instance.lock" in the folder, held for the rest of the process; the
// system lets go of it when the process ends in any way, a crash included,
// so it never goes stale.

#include <string>

namespace engine {

enum class InstanceLock { Taken, Busy, Failed };

// Takes the lock of `dir` (made when missing), giving up the one this process
// held on another folder. Busy when another process holds it; Failed (with
// `error` set) when the lock file cannot be opened or locked.
InstanceLock lockDataFolder(const std::string& dir, std::string* error = nullptr);

}  // namespace engine
