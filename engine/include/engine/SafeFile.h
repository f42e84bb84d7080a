#pragma once
// Replacing a file so that a crash, a full disk or a planted link never costs
// the old copy: the bytes go to "<path>.tmp", created afresh with mode 0600
// (never through a symlink, never reusing a leftover's mode), are synced,
// renamed over the path, and the folder is synced so the rename lasts (a
// folder that cannot be synced is logged once as a warning).
// The settings store and the player's save both write through here.

#include <cstddef>
#include <string>
#include <vector>

namespace engine {

// True when `path` now holds exactly the bytes. On failure the old file is
// untouched, the temporary file is gone, and `error` (when given) says why.
// Without `sync` the bytes and the rename are left to the system's own
// write-back (no waiting on the disk): for a file with no older copy to
// protect, where a crash can cost nothing that was ever on disk.
bool replaceFile(const std::string& path, const void* data, std::size_t size,
                 std::string* error = nullptr, bool sync = true);

// The same replacement on the writer thread, so that the frame that saves
// does not wait on the disk: the bytes are taken over and the call returns at
// once. Writes run one at a time in the order given; one still waiting when
// a newer one for the same path comes is dropped for it. A failure is
// reported as reportSaveFailure(what, path, error) does, from that thread.
void replaceFileInBackground(const std::string& path, std::vector<unsigned char> data,
                             const std::string& what);

// Waits until every write handed to replaceFileInBackground is on disk (or
// failed). Whoever reads or writes such a file in the foreground calls it
// first, so an older write can never land after a newer one.
void finishBackgroundWrites();

// Removes "<path>.tmp" left by a run that was killed while saving; a symlink
// there is removed, never followed.
void removeLeftoverTemp(const std::string& path);

// Renames an unreadable file to "<path>.bad-<time>" (with the first free
// "-N" when taken) so the next save cannot overwrite it. The move itself
// refuses a taken name, so no other file, not even one made while the name is
// sought, is ever renamed over. The new name, or empty when the rename failed
// (`error` says why).
std::string keepFileAside(const std::string& path, std::string* error = nullptr);

// Logs a failed save of `path` once per kind of failure, so a full disk does
// not fill the log every frame: "cannot save WHAT: ERROR; the old copy is
// kept", or, when there is no file at `path` yet, that nothing is saved.
void reportSaveFailure(const std::string& what, const std::string& path, const std::string& error);

}  // namespace engine
