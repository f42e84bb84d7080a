// Fuzz target: the encrypted-table reader. The first byte picks what the rest
// is: 0 a plain table text, 1 an encrypted file as shipped, 2 a plaintext
// layout (mask, text, fill, last byte) that is encrypted here first so the
// fill-count handling sees controlled values. Every record is walked and every
// column read as text, int and float, once from the streamed reading and once
// from libxml2's tree; the two must agree.

#include "BuildSettings.h"
#include "tables/NodeCur.h"
#include "tables/XmlEncrypt.h"
#include "tables/XmlManager.h"
#include "tables/rijndael.h"

#include "engine/Log.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

XmlManager& manager() {
    static std::unique_ptr<XmlManager> xml = [] {
        engine::setLogToStderr(false);
        return std::make_unique<XmlManager>(
            std::string(buildsettings::kTableKey, sizeof(buildsettings::kTableKey)));
    }();
    return *xml;
}

// Everything a loader can see of the parse: node, verdict, and every column
// of every row as text, int and float.
std::string walk(XmlManager& xml) {
    std::string seen = xml.currentNode() != nullptr ? "node " : "none ";
    seen += std::to_string(xml.rowCount()) + (xml.lastLoadSound() ? " sound\n" : " damaged\n");
    NodeCur cur(xml.currentNode());
    int rows = 0;
    while (cur.getNode() != nullptr && rows < 100000) {
        for (const char* column : {"typeid", "lv", "useTime", "cost", "typeId", "num", "smallNum",
                                   "checkFlag", "details", "ModleKeyWords", "canTranslate"}) {
            std::string s;
            int i = 0;
            float f = 0.f;
            cur.getString(column, s);
            cur.getInt(column, i);
            cur.getFloat(column, f);
            seen += s + "|" + std::to_string(i) + "|" + std::to_string(f) + "|";
        }
        seen += "\n";
        cur.nextNode();
        ++rows;
    }
    return seen;
}

void parseBothWays(XmlManager& xml, const std::string& text) {
    xml.parserXmlText(text);
    const std::string streamed = walk(xml);
    xml.setReading(XmlManager::Reading::Tree);
    xml.parserXmlText(text);
    const std::string tree = walk(xml);
    xml.setReading(XmlManager::Reading::Streamed);
    if (streamed != tree) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    XmlManager& xml = manager();
    const std::uint8_t mode = data[0] % 3;
    std::vector<unsigned char> body(data + 1, data + size);
    if (mode == 0) {
        parseBothWays(xml, std::string(body.begin(), body.end()));
        return 0;
    }
    XmlEncrypt* enc = XmlEncrypt::getSingletonPtr();
    if (enc == nullptr) __builtin_trap();  // the manager above owns one
    if (mode == 2) {
        std::uint32_t rk[RKLENGTH(256)];
        const int rounds = rijndaelSetupEncrypt(rk, enc->key(), 256);
        for (std::size_t i = 0; i + 16 <= body.size(); i += 16) {
            rijndaelEncrypt(rk, rounds, body.data() + i, body.data() + i);
        }
    }
    std::vector<unsigned char> out(body.size() + 16);
    std::size_t length = 0;
    std::string text;
    if (enc->decrypt(body.empty() ? out.data() : body.data(), body.size(), out.data(), length)) {
        if (length > body.size()) __builtin_trap();
        text.assign(reinterpret_cast<const char*>(out.data()), length);
    }
    parseBothWays(xml, text);
    return 0;
}
