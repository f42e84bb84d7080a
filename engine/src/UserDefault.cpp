#include "engine/UserDefault.h"

#include <unistd.h>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/SafeFile.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlstring.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>

// The file holds one element per key:
//   <settings><entry key="WordModleMaxLv" value="7"/>...</settings>
// Keys live in an attribute, so any text can be a key.

namespace engine {
namespace {

constexpr const char* kFileName = "UserDefault.xml";
constexpr const char* kRoot = "settings";
constexpr const char* kEntry = "entry";

struct DocFree {
    void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};
struct XmlCharFree {
    void operator()(xmlChar* s) const { xmlFree(s); }
};
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

std::string settingsPath() {
    return FileUtils::getInstance().getWritablePath() + kFileName;
}

bool parseInt(const char* text, int& out) {
    if (!text || !*text) return false;
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (errno != 0 || *end != '\0' || v < INT_MIN || v > INT_MAX) return false;
    out = static_cast<int>(v);
    return true;
}

bool storableKey(const std::string& key) {
    for (unsigned char c : key) {
        if (c < 0x20 || c == 0x7f) return false;
    }
    return key.size() < 4096 &&
           xmlCheckUTF8(reinterpret_cast<const unsigned char*>(key.c_str())) != 0;
}

std::string attribute(xmlNode* node, const char* name, bool& present) {
    std::unique_ptr<xmlChar, XmlCharFree> value(
        xmlGetProp(node, reinterpret_cast<const xmlChar*>(name)));
    present = value != nullptr;
    return present ? std::string(reinterpret_cast<const char*>(value.get())) : std::string();
}

// Reads the whole file; false when it is not a settings file we wrote.
bool parseSettings(const std::vector<unsigned char>& bytes, std::map<std::string, int>& out) {
    if (bytes.empty() || bytes.size() > INT_MAX) return false;
    std::unique_ptr<xmlDoc, DocFree> doc(xmlReadMemory(
        reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()), kFileName,
        nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    if (!doc) return false;
    xmlNode* root = xmlDocGetRootElement(doc.get());
    if (!root || xmlStrcmp(root->name, reinterpret_cast<const xmlChar*>(kRoot)) != 0) return false;
    std::map<std::string, int> values;
    for (xmlNode* n = root->children; n; n = n->next) {
        if (n->type != XML_ELEMENT_NODE) continue;
        if (xmlStrcmp(n->name, reinterpret_cast<const xmlChar*>(kEntry)) != 0) return false;
        bool hasKey = false, hasValue = false;
        std::string key = attribute(n, "key", hasKey);
        std::string text = attribute(n, "value", hasValue);
        int value = 0;
        if (!hasKey || !hasValue || !parseInt(text.c_str(), value)) return false;
        values[key] = value;
    }
    out = std::move(values);
    return true;
}

// Moves an unreadable file out of the way so the next flush does not lose it.
void keepAside(const std::string& path) {
    std::string error;
    const std::string aside = keepFileAside(path, &error);
    if (!aside.empty()) {
        logWarning("settings file %s cannot be read; kept as %s, using defaults", path.c_str(),
                   aside.c_str());
    } else {
        logWarning(
            "settings file %s cannot be read (and cannot be moved aside: %s); using defaults",
            path.c_str(), error.c_str());
    }
}

}  // namespace

UserDefault& UserDefault::getInstance() {
    static UserDefault instance;
    return instance;
}

void UserDefault::load() {
    if (loaded_) return;
    loaded_ = true;
    onDisk_ = false;
    values_.clear();
    FileUtils& files = FileUtils::getInstance();
    std::string path = settingsPath();
    finishBackgroundWrites();                     // a file still being written
    removeLeftoverTemp(path);                     // from a run killed mid-flush
    if (access(path.c_str(), F_OK) != 0) return;  // first run: defaults
    onDisk_ = true;
    bool ok = false;
    std::vector<unsigned char> bytes = files.getFileData(path, &ok);
    if (!ok || !parseSettings(bytes, values_)) {
        values_.clear();
        keepAside(path);
    }
}

int UserDefault::getIntegerForKey(const std::string& key, int defaultValue) {
    load();
    auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second;
}

void UserDefault::setIntegerForKey(const std::string& key, int value) {
    load();
    // A key the XML file cannot carry would make the whole file unreadable on
    // the next start, and every setting would be lost with it.
    if (!storableKey(key)) {
        logWarning("settings key refused (not printable UTF-8): \"%s\"", key.c_str());
        return;
    }
    values_[key] = value;
}

bool UserDefault::flush() {
    std::string text;
    if (!renderFile(text)) return false;
    // A write still on the writer thread lands first, never after this one.
    finishBackgroundWrites();
    const std::string path = settingsPath();
    // The first file of a fresh store has no older copy to lose, so its
    // write does not wait on the disk (the first launch writes one at once):
    // after a crash the store reads its defaults again, as before the flush,
    // or keeps a torn file aside and does so. Every later flush is synced.
    std::string error;
    if (!replaceFile(path, text.data(), text.size(), &error, onDisk_)) {
        reportSaveFailure("settings file", path, error);
        return false;
    }
    onDisk_ = true;
    return true;
}

void UserDefault::flushInBackground() {
    std::string text;
    if (!renderFile(text)) return;
    replaceFileInBackground(settingsPath(), std::vector<unsigned char>(text.begin(), text.end()),
                            "settings file");
    onDisk_ = true;
}

bool UserDefault::renderFile(std::string& out) {
    load();
    std::unique_ptr<xmlDoc, DocFree> doc(xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0")));
    xmlNode* root = xmlNewNode(nullptr, reinterpret_cast<const xmlChar*>(kRoot));
    xmlDocSetRootElement(doc.get(), root);
    for (const auto& [key, value] : values_) {
        xmlNode* entry =
            xmlNewChild(root, nullptr, reinterpret_cast<const xmlChar*>(kEntry), nullptr);
        xmlNewProp(entry, reinterpret_cast<const xmlChar*>("key"),
                   reinterpret_cast<const xmlChar*>(key.c_str()));
        xmlNewProp(entry, reinterpret_cast<const xmlChar*>("value"),
                   reinterpret_cast<const xmlChar*>(std::to_string(value).c_str()));
    }
    xmlChar* raw = nullptr;
    int size = 0;
    xmlDocDumpFormatMemoryEnc(doc.get(), &raw, &size, "UTF-8", 1);
    std::unique_ptr<xmlChar, XmlCharFree> text(raw);
    if (!text || size <= 0) {
        logError("cannot write settings file %s", settingsPath().c_str());
        return false;
    }
    out.assign(reinterpret_cast<const char*>(text.get()), static_cast<std::size_t>(size));
    return true;
}

void UserDefault::reset() {
    loaded_ = false;
    values_.clear();
}

}  // namespace engine
