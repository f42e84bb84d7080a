#pragma once
// The word-mode tables: for each of the two sets (season 2 uses the second,
// every other season the first) the list of word levels with their keywords and
// the list of words, 40 per level in level order. Read once by loadWordXml at
// launch from six plain XML files; read-only afterwards, and every getter
// answers a copy. A level index outside the tables answers an empty row.

#include "helpers/Singleton.h"
#include "tables/ModleFindWord.h"
#include "tables/ModleFindWordInfo.h"

#include <cstddef>
#include <string>
#include <vector>

class LoadWordModleXML : public Singleton<LoadWordModleXML> {
  public:
    static constexpr int kWordsPerLevel = 40;

    LoadWordModleXML() = default;

    // Reads data/modle.xml, modle1.xml and modledetailsinfo.xml to
    // modledetailsinfo3.xml, unencrypted, through XmlManager.
    void loadWordXml();

    ModleFindWord getModleFindWord(int levelIndex) const;
    ModleFindWord getModleFindWord1(int levelIndex) const;
    // One word of the level drawn with lrand48: row (lrand48() % 40) + 40 * level.
    // The second argument is kept for the callers and has no effect.
    ModleFindWordInfo getModleFindWordInfo(int levelIndex, int unused) const;
    ModleFindWordInfo getModleFindWordInfo1(int levelIndex, int unused) const;
    // The words of one level's block, in table order: 40 rows, fewer or none
    // when the table is short.
    std::vector<ModleFindWordInfo> getLevelWords(int levelIndex) const;
    std::vector<ModleFindWordInfo> getLevelWords1(int levelIndex) const;
    std::vector<ModleFindWord> getbWordModleVec() const { return levels_; }
    std::vector<ModleFindWord> getbWordModleVec1() const { return levels1_; }
    // The number of word levels of each set, without copying the list.
    std::size_t levelCount() const { return levels_.size(); }
    std::size_t levelCount1() const { return levels1_.size(); }

  private:
    void readLevels(const char* file, std::vector<ModleFindWord>& into);
    void readWords(const char* file, std::vector<ModleFindWordInfo>& into);
    static ModleFindWord levelAt(const std::vector<ModleFindWord>& list, int index);
    static std::vector<ModleFindWordInfo> blockAt(const std::vector<ModleFindWordInfo>& list,
                                                  int level);
    static ModleFindWordInfo drawWord(const std::vector<ModleFindWordInfo>& list, int level);

    std::vector<ModleFindWord> levels_;
    std::vector<ModleFindWord> levels1_;
    std::vector<ModleFindWordInfo> words_;
    std::vector<ModleFindWordInfo> words1_;
};
