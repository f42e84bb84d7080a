#pragma once
// Finding and reading the game's files. Resources are searched, in order, in
// $SORTFALL_RESOURCES (if set), the build tree's resource folder and the
// installed data folder. The writable folder holds settings and saves:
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

    // Ends with '/'.
    std::string getWritablePath() const;
    void setWritablePath(const std::string& dir);

  private:
    FileUtils();
    std::vector<std::string> searchPaths_;
    mutable std::string writablePath_;
};

}  // namespace engine
