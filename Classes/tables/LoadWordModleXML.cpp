/*
 * Copies six XML tables into four vectors and answers lookups by level index. Every file goes
 * through the one XmlManager, whose rows are replaced by the next load, so each reader copies its
 * rows out before returning. A word is tied to its level by position alone, so the row order of
 * the files matters, and loadWordXml must run before a getter can find a row.
 */
#include "tables/LoadWordModleXML.h"

#include "tables/NodeCur.h"
#include "tables/XmlManager.h"

#include "engine/Log.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>

void LoadWordModleXML::loadWordXml() {
    readLevels("data/modle.xml", levels_);
    readLevels("data/modle1.xml", levels1_);
    readWords("data/modledetailsinfo.xml", words_);
    // Appends to the same vector, so levels run on across the two files: if the first gave 400
    // rows, this file's first row opens level 10.
    readWords("data/modledetailsinfo1.xml", words_);
    readWords("data/modledetailsinfo2.xml", words1_);
    readWords("data/modledetailsinfo3.xml", words1_);
}

void LoadWordModleXML::readLevels(const char* file, std::vector<ModleFindWord>& into) {
    XmlManager* xml = XmlManager::getSingletonPtr();
    if (xml == nullptr) return;
    xml->loadXml(file, false);
    // getNode may parse the file a second time, so it comes before rowCount. When it returns null,
    // the cursor has no rows and the list keeps its contents.
    NodeCur cur(xml->getNode());
    into.reserve(into.size() + xml->rowCount());
    while (cur.getNode() != nullptr) {
        ModleFindWord row;
        cur.getInt("num", row.num);
        cur.getString("ModleKeyWords", row.ModleKeyWords);
        cur.getInt("canTranslate", row.canTranslate);
        cur.nextNode();
        into.push_back(std::move(row));
    }
}

void LoadWordModleXML::readWords(const char* file, std::vector<ModleFindWordInfo>& into) {
    XmlManager* xml = XmlManager::getSingletonPtr();
    if (xml == nullptr) return;
    xml->loadXml(file, false);
    NodeCur cur(xml->getNode());
    into.reserve(into.size() + xml->rowCount());
    while (cur.getNode() != nullptr) {
        ModleFindWordInfo row;
        cur.getInt("num", row.num);
        cur.getInt("smallNum", row.smallNum);
        cur.getInt("checkFlag", row.checkFlag);
        cur.getString("details", row.details);
        cur.nextNode();
        into.push_back(std::move(row));
    }
}

ModleFindWord LoadWordModleXML::levelAt(const std::vector<ModleFindWord>& list, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return {};
    return list[static_cast<std::size_t>(index)];
}

ModleFindWordInfo LoadWordModleXML::drawWord(const std::vector<ModleFindWordInfo>& list,
                                             int level) {
    // Drawn before the level is checked, so a call with a negative level still advances the shared
    // lrand48 sequence.
    const long offset = lrand48() % kWordsPerLevel;
    if (level < 0) return {};
    const std::size_t pos =
        static_cast<std::size_t>(offset) +
        static_cast<std::size_t>(kWordsPerLevel) * static_cast<std::size_t>(level);
    // With 90 rows, level 2 and offset 7 give row 87, while offset 10 gives 90 and so an empty
    // row.
    if (pos >= list.size()) return {};
    return list[pos];
}

std::vector<ModleFindWordInfo> LoadWordModleXML::blockAt(const std::vector<ModleFindWordInfo>& list,
                                                         int level) {
    if (level < 0) return {};
    const std::size_t begin =
        static_cast<std::size_t>(kWordsPerLevel) * static_cast<std::size_t>(level);
    if (begin >= list.size()) return {};
    // A short last block is cut at the end of the list: with 90 rows, level 2 runs from 80 up to
    // 90 and holds 10 words.
    const std::size_t end = std::min(list.size(), begin + kWordsPerLevel);
    return std::vector<ModleFindWordInfo>(list.begin() + static_cast<std::ptrdiff_t>(begin),
                                          list.begin() + static_cast<std::ptrdiff_t>(end));
}

std::vector<ModleFindWordInfo> LoadWordModleXML::getLevelWords(int levelIndex) const {
    return blockAt(words_, levelIndex);
}

std::vector<ModleFindWordInfo> LoadWordModleXML::getLevelWords1(int levelIndex) const {
    return blockAt(words1_, levelIndex);
}

ModleFindWord LoadWordModleXML::getModleFindWord(int levelIndex) const {
    return levelAt(levels_, levelIndex);
}

ModleFindWord LoadWordModleXML::getModleFindWord1(int levelIndex) const {
    return levelAt(levels1_, levelIndex);
}

ModleFindWordInfo LoadWordModleXML::getModleFindWordInfo(int levelIndex, int) const {
    return drawWord(words_, levelIndex);
}

ModleFindWordInfo LoadWordModleXML::getModleFindWordInfo1(int levelIndex, int) const {
    return drawWord(words1_, levelIndex);
}
