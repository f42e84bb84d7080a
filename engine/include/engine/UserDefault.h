#pragma once
// The persistent settings store: integers under text keys, in one file
// ("UserDefault.xml") in the writable folder. flush() writes a temporary file
// and renames it over the old one, synced to the disk once a file exists. A file that cannot be
// read is kept aside (renamed with a ".bad-<time>" suffix) and the defaults are used.

#include <map>
#include <string>

namespace engine {

class UserDefault {
  public:
    static UserDefault& getInstance();
    int getIntegerForKey(const std::string& key, int defaultValue = 0);
    void setIntegerForKey(const std::string& key, int value);
    bool flush();
    // The same write on the writer thread (replaceFileInBackground), for a
    // frame that must not wait on the disk; a failure is logged as flush
    // logs it. A later flush, or a load, waits for it first.
    void flushInBackground();
    // Forgets what is loaded so the next call reads the file again (tests, and
    // after the writable folder changes).
    void reset();

  private:
    UserDefault() = default;
    void load();
    // The file's text for the values held; false (logged) when it cannot be made.
    bool renderFile(std::string& out);
    bool loaded_ = false;
    // A settings file exists, so a flush must never cost it: writes are synced.
    bool onDisk_ = false;
    std::map<std::string, int> values_;
};

}  // namespace engine
