#include "tables/XmlManager.h"

#include "tables/XmlEncrypt.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"

#include <libxml/parser.h>

#include <limits>
#include <vector>

XmlManager::XmlManager(const std::string& key) : encrypt_(std::make_unique<XmlEncrypt>(key)) {}

XmlManager::~XmlManager() {
    current_ = nullptr;
    doc_.reset();
    encrypt_.reset();
}

bool XmlManager::loadXml(const std::string& relativePath) {
    return loadXml(relativePath, true);
}

bool XmlManager::loadXml(const std::string& relativePath, bool decrypt) {
    relative_ = relativePath;
    path_ = engine::FileUtils::getInstance().fullPathForFilename(relativePath);
    engine::logDebug("open xml file :%s", relativePath.c_str());
    parserXml(decrypt);
    return true;
}

void XmlManager::getXmlStr(std::string& out, bool decrypt) {
    if (path_.empty()) return;
    out.clear();
    const std::vector<unsigned char> bytes = engine::FileUtils::getInstance().getFileData(path_);
    if (!decrypt) {
        out.assign(bytes.begin(), bytes.end());
        return;
    }
    if (bytes.empty()) return;
    std::vector<unsigned char> text(bytes.size() + 16);
    std::size_t length = 0;
    if (!encrypt_->decrypt(bytes.data(), bytes.size(), text.data(), length)) {
        engine::logWarning("xml file %s is not a sound encrypted table (%zu bytes)",
                           relative_.c_str(), bytes.size());
        return;
    }
    out.assign(reinterpret_cast<const char*>(text.data()), length);
}

void XmlManager::parserXml(bool decrypt) {
    std::string text;
    getXmlStr(text, decrypt);
    parserXmlText(text);
}

void XmlManager::parserXmlText(const std::string& text) {
    current_ = nullptr;
    doc_.reset();
    if (text.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        engine::logDebug("xml not parsed successfully");
        return;
    }
    // "UTF-8" is libxml2's own name for the tables' encoding; an alias such
    // as "utf8" would send every table through iconv.
    std::unique_ptr<xmlDoc, DocFree> doc(
        xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, "UTF-8",
                      XML_PARSE_RECOVER | XML_PARSE_NONET | XML_PARSE_NOERROR |
                          XML_PARSE_NOWARNING | XML_PARSE_COMPACT | XML_PARSE_NOBLANKS));
    if (!doc) {
        engine::logDebug("xml not parsed successfully");
        return;
    }
    xmlNodePtr root = xmlDocGetRootElement(doc.get());
    if (root == nullptr) {
        engine::logDebug("empty xml file");
        return;
    }
    if (xmlStrcmp(root->name, reinterpret_cast<const xmlChar*>("RECORDS")) != 0) {
        engine::logDebug("xml file of the wrong type, root node != RECORDS");
        return;
    }
    // The root element itself, so that a comment or a document type ahead of it
    // does not hide the rows.
    current_ = root;
    doc_ = std::move(doc);
}

xmlNodePtr XmlManager::getNode() {
    if (path_.empty()) return nullptr;
    if (current_ == nullptr) parserXml(true);
    return current_;
}
