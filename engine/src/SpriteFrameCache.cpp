/*
 * Loads sprite atlases from XML property lists and hands out their frames by name. readAtlas
 * parses a file into a PlistValue tree and works out the picture's path; preloading then only
 * passes that path on, while addSpriteFramesWithFile checks each frame against the texture and
 * publishes it. frames_ holds the names of all atlases together, and loadedFiles_ keeps, per full
 * path, the texture and names an atlas brought. removeUnusedSpriteFrames needs both to find
 * atlases whose frames and picture are held by nobody else.
 */
#include "engine/SpriteFrameCache.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Texture.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

namespace {

// The parts of a property list that atlases use.
struct PlistValue {
    // Tells which field below was filled; the others keep their defaults.
    enum class Kind { String, Number, Bool, Dict, Array, Other } kind = Kind::Other;
    std::string text;
    double number = 0.0;
    bool flag = false;
    std::map<std::string, PlistValue> dict;
    std::vector<PlistValue> array;

    // Gives null for an absent key, and also on a value that is no dict, since its map is empty.
    // Callers may therefore look keys up before they check the kind.
    const PlistValue* get(const std::string& key) const {
        auto it = dict.find(key);
        return it == dict.end() ? nullptr : &it->second;
    }
};

bool isElement(const xmlNode* n, const char* name) {
    return n && n->type == XML_ELEMENT_NODE && xmlStrcmp(n->name, BAD_CAST name) == 0;
}

std::string textOf(const xmlNode* n) {
    std::string s;
    // libxml returns a newly allocated copy, which must go back through xmlFree; null leaves the
    // string empty.
    if (xmlChar* c = xmlNodeGetContent(n)) {
        s = reinterpret_cast<const char*>(c);
        xmlFree(c);
    }
    return s;
}

constexpr int kMaxDepth = 32;  // atlases nest three levels; deeper input is refused

bool parseValue(const xmlNode* n, PlistValue& out, int depth) {
    // Bounds the recursion, so a deeply nested file cannot exhaust the stack. The top value has
    // depth 0, so depth 32 is still read and 33 fails.
    if (depth > kMaxDepth) return false;
    if (isElement(n, "string")) {
        out.kind = PlistValue::Kind::String;
        out.text = textOf(n);
    } else if (isElement(n, "integer") || isElement(n, "real")) {
        out.kind = PlistValue::Kind::Number;
        const std::string t = textOf(n);
        char* end = nullptr;
        errno = 0;
        out.number = std::strtod(t.c_str(), &end);
        // A false here passes up through each enclosing dict and array, so one unreadable number
        // rejects the whole file, not just its frame.
        if (end == t.c_str() || errno == ERANGE || !std::isfinite(out.number)) return false;
    } else if (isElement(n, "true") || isElement(n, "false")) {
        out.kind = PlistValue::Kind::Bool;
        out.flag = isElement(n, "true");
    } else if (isElement(n, "dict")) {
        out.kind = PlistValue::Kind::Dict;
        std::string key;
        bool haveKey = false;
        for (const xmlNode* c = n->children; c; c = c->next) {
            // Whitespace and comments between the elements are nodes as well.
            if (c->type != XML_ELEMENT_NODE) continue;
            if (isElement(c, "key")) {
                if (haveKey) return false;  // a key without a value
                key = textOf(c);
                haveKey = true;
                continue;
            }
            if (!haveKey) return false;  // a value without a key
            PlistValue v;
            if (!parseValue(c, v, depth + 1)) return false;
            // When a key is repeated, the last value wins.
            out.dict[key] = std::move(v);
            haveKey = false;
        }
        if (haveKey) return false;
    } else if (isElement(n, "array")) {
        out.kind = PlistValue::Kind::Array;
        for (const xmlNode* c = n->children; c; c = c->next) {
            if (c->type != XML_ELEMENT_NODE) continue;
            PlistValue v;
            if (!parseValue(c, v, depth + 1)) return false;
            out.array.push_back(std::move(v));
        }
    } else {
        // Still a success, so an element of another type does not reject the file.
        out.kind = PlistValue::Kind::Other;  // data, date: not used by atlases
    }
    return true;
}

// Reads "{a,b}" or "{{a,b},{c,d}}": exactly `count` finite numbers in braces.
bool parseNumbers(const std::string& s, float* out, int count) {
    int found = 0;
    const char* p = s.c_str();
    while (*p) {
        const char ch = *p;
        // Braces and commas are skipped wherever they stand, not matched up; only the count of
        // numbers is checked. "{{2,3},{30,40}}" gives 2, 3, 30, 40.
        if (ch == '{' || ch == '}' || ch == ',' || ch == ' ' || ch == '\t') {
            ++p;
            continue;
        }
        // One number too many. The test comes before the store below, which would otherwise write
        // past the end of `out`.
        if (found == count) return false;
        char* end = nullptr;
        errno = 0;
        const double v = std::strtod(p, &end);
        if (end == p || errno == ERANGE || !std::isfinite(v) || std::fabs(v) > 1e7) return false;
        out[found++] = float(v);
        p = end;
    }
    return found == count;
}

std::string directoryOf(const std::string& path) {
    const auto slash = path.rfind('/');
    // Keeps the slash, so a file name can be appended directly; a path without one gives an empty
    // string.
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string withPngExtension(const std::string& path) {
    const auto slash = path.rfind('/');
    const auto dot = path.rfind('.');
    // A dot in a folder name is no extension: "a.b/ui" becomes "a.b/ui.png", while "a/ui.plist"
    // becomes "a/ui.png".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return path + ".png";
    return path.substr(0, dot) + ".png";
}

struct XmlDocFree {
    void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};

// Reads an atlas's property list at `full` into `value` and names its
// picture; false, with one log line unless `quiet`, when the file cannot be
// read or is no atlas.
bool readAtlas(const std::string& plist, const std::string& full, bool quiet, PlistValue& value,
               std::string& texturePath) {
    // Returns false in either mode, so a failing check can log and leave in one statement.
    const auto warn = [&](const char* what) {
        if (!quiet) logWarning("%s: %s", what, plist.c_str());
        return false;
    };
    bool ok = false;
    const std::vector<unsigned char> bytes = FileUtils::getInstance().getFileData(full, &ok);
    // The size limit also keeps the int cast in the parser call below in range.
    if (!ok || bytes.empty() || bytes.size() > std::size_t(64) * 1024 * 1024)
        return warn("cannot read sprite atlas");
    // The parser may not touch the network, and its own messages are off because `warn` reports
    // the failure. The pointer frees the document on every return; `value` holds copies, so it
    // outlives the tree.
    std::unique_ptr<xmlDoc, XmlDocFree> doc(
        xmlReadMemory(reinterpret_cast<const char*>(bytes.data()), int(bytes.size()), full.c_str(),
                      nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    const xmlNode* root = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
    const xmlNode* top = nullptr;
    if (isElement(root, "plist")) {
        for (const xmlNode* c = root->children; c; c = c->next)
            if (c->type == XML_ELEMENT_NODE) {
                // A plist wraps a single value, so the first element is the one to read.
                top = c;
                break;
            }
    }
    if (!top || !parseValue(top, value, 0) || value.kind != PlistValue::Kind::Dict)
        return warn("sprite atlas is not a property list");
    const PlistValue* frames = value.get("frames");
    if (!frames || frames->kind != PlistValue::Kind::Dict)
        return warn("sprite atlas has no frames");
    std::string textureName;
    if (const PlistValue* meta = value.get("metadata")) {
        if (const PlistValue* t = meta->get("textureFileName"))
            if (t->kind == PlistValue::Kind::String) textureName = t->text;
    }
    // A name from the metadata is relative to the atlas's folder. Without one, the picture is
    // expected beside the atlas under the same base name.
    texturePath = textureName.empty() ? withPngExtension(full) : directoryOf(full) + textureName;
    return true;
}

}  // namespace

SpriteFrameCache& SpriteFrameCache::getInstance() {
    static SpriteFrameCache cache;
    return cache;
}

void SpriteFrameCache::preloadSpriteFramesWithFile(const std::string& plist) {
    const std::string full = FileUtils::getInstance().fullPathForFilename(plist);
    if (full.empty() || loadedFiles_.count(full)) return;
    PlistValue value;
    std::string texturePath;
    // Quiet, because addSpriteFramesWithFile reads the file again and logs the problem then.
    if (readAtlas(plist, full, true, value, texturePath))
        TextureCache::getInstance().preloadImage(texturePath);
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    const std::string full = FileUtils::getInstance().fullPathForFilename(plist);
    if (full.empty()) {
        logWarning("cannot find sprite atlas: %s", plist.c_str());
        return false;
    }
    // A loaded atlas is not read again until its entry is removed, even if some of its names now
    // belong to another atlas.
    if (loadedFiles_.count(full)) return true;
    PlistValue value;
    std::string texturePath;
    if (!readAtlas(plist, full, false, value, texturePath)) return false;
    const PlistValue* frames = value.get("frames");
    RefPtr<Texture> texture = TextureCache::getInstance().addImage(texturePath);
    if (!texture) return false;  // the texture cache logged the missing picture
    const float texW = float(texture->pixelsWide()), texH = float(texture->pixelsHigh());

    std::map<std::string, RefPtr<SpriteFrame>> loaded;
    int bad = 0;
    for (const auto& [name, f] : frames->dict) {
        float r[4], off[2] = {0, 0}, src[2];
        const PlistValue* frame = f.get("frame");
        const PlistValue* offset = f.get("offset");
        const PlistValue* rotated = f.get("rotated");
        const PlistValue* source = f.get("sourceSize");
        // A bad frame is counted and skipped alone; the remaining frames still load.
        if (f.kind != PlistValue::Kind::Dict || !frame || frame->kind != PlistValue::Kind::String ||
            !parseNumbers(frame->text, r, 4)) {
            ++bad;
            continue;
        }
        if (offset &&
            (offset->kind != PlistValue::Kind::String || !parseNumbers(offset->text, off, 2))) {
            ++bad;
            continue;
        }
        const bool isRotated = rotated && rotated->kind == PlistValue::Kind::Bool && rotated->flag;
        // Unlike a malformed offset, a missing or malformed source size does not cost the frame:
        // its own size is used, as for an untrimmed picture.
        if (!source || source->kind != PlistValue::Kind::String ||
            !parseNumbers(source->text, src, 2)) {
            src[0] = r[2];
            src[1] = r[3];
        }
        // The stored part must lie inside the texture: drawing never reads past it.
        const float occW = isRotated ? r[3] : r[2], occH = isRotated ? r[2] : r[3];
        if (r[0] < 0 || r[1] < 0 || r[2] <= 0 || r[3] <= 0 || r[0] + occW > texW ||
            r[1] + occH > texH || src[0] < 0 || src[1] < 0) {
            ++bad;
            continue;
        }
        loaded[name] = SpriteFrame::create(texture, Rect(r[0], r[1], r[2], r[3]), isRotated,
                                           Point(off[0], off[1]), Size(src[0], src[1]));
    }
    if (bad > 0) logWarning("sprite atlas %s: %d bad frame(s) skipped", plist.c_str(), bad);
    Atlas& atlas = loadedFiles_[full];
    // removeUnusedSpriteFrames compares frames with this texture to tell whether a name still
    // belongs to the atlas.
    atlas.texture = texture.get();
    for (auto& [name, frame] : loaded) {
        atlas.names.push_back(name);
        // A name already present goes to the newer frame. The earlier atlas keeps the name in its
        // list, so the list alone does not prove ownership.
        frames_[name] = std::move(frame);
    }
    return true;
}

void SpriteFrameCache::addSpriteFrame(RefPtr<SpriteFrame> frame, const std::string& name) {
    if (frame) frames_[name] = std::move(frame);
}

RefPtr<SpriteFrame> SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = frames_.find(name);
    if (it == frames_.end()) {
        logWarning("no sprite frame named %s", name.c_str());
        return nullptr;
    }
    return it->second;
}

bool SpriteFrameCache::hasSpriteFrame(const std::string& name) const {
    return frames_.count(name) != 0;
}

void SpriteFrameCache::removeSpriteFrames() {
    frames_.clear();
    // Cleared together with the frames; otherwise addSpriteFramesWithFile would report success for
    // an atlas whose frames are gone.
    loadedFiles_.clear();
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    for (auto it = loadedFiles_.begin(); it != loadedFiles_.end();) {
        const Atlas& atlas = it->second;
        // The frames still named for this atlas (a later atlas may have taken
        // a name over); each is held by the cache alone when it is unused.
        std::vector<std::string> own;
        bool used = false;
        for (const std::string& name : atlas.names) {
            auto frame = frames_.find(name);
            if (frame == frames_.end() || frame->second->getTexture() != atlas.texture) continue;
            own.push_back(name);
            // One reference is the one in frames_; anything above that is a user outside this
            // cache.
            used = used || frame->second->referenceCount() > 1;
        }
        // The picture is held by those frames and by the texture cache.
        const int cacheHolds = int(own.size()) + 1;
        // With three own frames the expected count is 4. A fifth reference, such as a sprite made
        // straight from the texture or a replaced frame still on screen, keeps the atlas.
        if (used || atlas.texture->referenceCount() > cacheHolds) {
            ++it;
            continue;
        }
        // The names must go before the entry, since `atlas` refers into it. The picture itself
        // stays with the texture cache.
        for (const std::string& name : own) frames_.erase(name);
        it = loadedFiles_.erase(it);
    }
}

}  // namespace engine
