#pragma once
// Finding and reading the game's files. Resources are searched in
// $SORTFALL_RESOURCES (if set), then in the first resource folder found
// relative to the running executable (an install tree's share folder beside
// bin/, or the build tree's), so an install tree or an unpacked package works
// wherever it lies. The writable folder holds settings and saves:
// $XDG_DATA_HOME/sortfall/ (~/.local/share/sortfall/) unless a --data-dir flag
// or setWritablePath names another; it is created on first use.

#include <string>
#include <vector>

namespace engine {

class FileUtils {
  public:
    static FileUtils& getInstance();

    // Full path of a resource ("data/modle.xml", "fightbg.png"); an absolute
    // path is returned as it is; empty when the file exists nowhere.
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& fullPath) const;
    // Whole file, or empty (with ok=false when given) when it cannot be read.
    std::vector<unsigned char> getFileData(const std::string& fullPath, bool* ok = nullptr) const;
    std::string getStringFromFile(const std::string& fullPath) const;

    void setSearchPaths(std::vector<std::string> paths);
    const std::vector<std::string>& searchPaths() const;
    void addSearchPath(const std::string& path, bool front = false);
    // True when a search path is an existing folder; a program has nothing to
    // show without one.
    bool hasResourceFolder() const;
    // Every folder considered at start, found or not, for a message that says
    // where the resources were looked for.
    const std::vector<std::string>& resourceCandidates() const;

    // Ends with '/'.
    std::string getWritablePath() const;
    void setWritablePath(const std::string& dir);

  private:
    FileUtils();
    std::vector<std::string> searchPaths_;
    std::vector<std::string> resourceCandidates_;
    mutable std::string writablePath_;
};

}  // namespace engine
