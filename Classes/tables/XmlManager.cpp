#include "tables/XmlManager.h"

#include "tables/XmlEncrypt.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"

#include <libxml/parser.h>
#include <libxml/xmlerror.h>

#include <cstdarg>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// libxml2's first message of one parse. The parser reports through a
// structured handler installed for that parse alone, so nothing reaches
// standard error by itself and the message can be logged as one line.
struct ParseMessages {
    bool any = false;
    std::string message;
    int line = 0;
};

void collect(void* data, xmlErrorPtr error) {
    auto* messages = static_cast<ParseMessages*>(data);
    if (messages->any || error == nullptr) return;
    messages->any = true;
    messages->line = error->line;
    if (error->message != nullptr) messages->message = error->message;
    while (!messages->message.empty() &&
           (messages->message.back() == '\n' || messages->message.back() == ' ')) {
        messages->message.pop_back();
    }
}

// Installs `collect` for the lifetime of the object and puts back whatever
// handler was there before.
class ScopedErrorHandler {
  public:
    explicit ScopedErrorHandler(ParseMessages& messages)
        : handler_(xmlStructuredError), context_(xmlStructuredErrorContext) {
        xmlSetStructuredErrorFunc(&messages, collect);
    }
    ~ScopedErrorHandler() { xmlSetStructuredErrorFunc(context_, handler_); }
    ScopedErrorHandler(const ScopedErrorHandler&) = delete;
    ScopedErrorHandler& operator=(const ScopedErrorHandler&) = delete;

  private:
    xmlStructuredErrorFunc handler_;
    void* context_;
};

struct CtxtFree {
    void operator()(xmlParserCtxtPtr ctxt) const { xmlFreeParserCtxt(ctxt); }
};

bool startsWith(const char* at, const char* end, const char* word) {
    const std::size_t n = std::strlen(word);
    return static_cast<std::size_t>(end - at) >= n && std::memcmp(at, word, n) == 0;
}

// The first byte after `close`, searched from `at`; `end` when it never comes.
const char* past(const char* at, const char* end, const char* close) {
    const std::size_t n = std::strlen(close);
    if (at >= end) return end;
    const void* hit = memmem(at, static_cast<std::size_t>(end - at), close, n);
    return hit != nullptr ? static_cast<const char*>(hit) + n : end;
}

std::size_t countRecordRows(xmlNodePtr records) {
    std::size_t n = 0;
    for (xmlNodePtr child = records->children; child != nullptr; child = child->next) {
        if (child->type == XML_ELEMENT_NODE &&
            xmlStrcmp(child->name, reinterpret_cast<const xmlChar*>("RECORD")) == 0) {
            ++n;
        }
    }
    return n;
}

}  // namespace

XmlManager::XmlManager(const std::string& key) : encrypt_(std::make_unique<XmlEncrypt>(key)) {}

XmlManager::~XmlManager() {
    current_ = nullptr;
    doc_.reset();
    encrypt_.reset();
}

std::size_t XmlManager::countRecordTags(const char* text, std::size_t length) {
    std::size_t n = 0;
    const char* at = text;
    const char* end = text + length;
    while (at < end) {
        const void* lt = std::memchr(at, '<', static_cast<std::size_t>(end - at));
        if (lt == nullptr) break;
        at = static_cast<const char*>(lt);
        if (startsWith(at, end, "<!--")) {
            at = past(at + 4, end, "-->");
        } else if (startsWith(at, end, "<![CDATA[")) {
            at = past(at + 9, end, "]]>");
        } else if (startsWith(at, end, "<RECORD")) {
            at += 7;
            // <RECORD>, <RECORD/> or <RECORD attr...>, but not <RECORDS>.
            if (at < end && (*at == '>' || *at == '/' || *at == ' ' || *at == '\t' || *at == '\n' ||
                             *at == '\r')) {
                ++n;
            }
        } else {
            ++at;
        }
    }
    return n;
}

const char* XmlManager::name() const {
    return relative_.empty() ? "table text" : relative_.c_str();
}

void XmlManager::refuse(const char* format, ...) {
    if (quiet_) return;
    char line[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    engine::logWarning("%s", line);
}

bool XmlManager::loadXml(const std::string& relativePath) {
    return loadXml(relativePath, true);
}

bool XmlManager::loadXml(const std::string& relativePath, bool decrypt) {
    relative_ = relativePath;
    path_ = engine::FileUtils::getInstance().fullPathForFilename(relativePath);
    engine::logDebug("open xml file :%s", relativePath.c_str());
    if (path_.empty()) engine::logWarning("table %s cannot be found", name());
    parserXml(decrypt);
    return true;
}

void XmlManager::getXmlStr(std::string& out, bool decrypt) {
    if (path_.empty()) return;
    out.clear();
    bool ok = false;
    const std::vector<unsigned char> bytes =
        engine::FileUtils::getInstance().getFileData(path_, &ok);
    if (!ok) {
        refuse("table %s cannot be read", name());
        return;
    }
    if (bytes.empty()) {
        refuse("table %s is empty", name());
        return;
    }
    if (!decrypt) {
        out.assign(bytes.begin(), bytes.end());
        return;
    }
    std::vector<unsigned char> text(bytes.size() + 16);
    std::size_t length = 0;
    if (!encrypt_->decrypt(bytes.data(), bytes.size(), text.data(), length)) {
        refuse("xml file %s is not a sound encrypted table (%zu bytes)", name(), bytes.size());
        return;
    }
    // A file cut short can still decrypt, by chance of its random mask, to a
    // sound-looking but empty text.
    if (length == 0) {
        refuse("table %s decrypts to no text", name());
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
    rows_ = 0;
    sound_ = false;
    if (text.empty()) {
        // Nothing read (the reason is logged where the file was read).
        engine::logDebug("xml not parsed successfully");
        return;
    }
    if (text.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        refuse("table %s is too large to parse (%zu bytes)", name(), text.size());
        engine::logDebug("xml not parsed successfully");
        return;
    }
    std::unique_ptr<xmlParserCtxt, CtxtFree> ctxt(xmlNewParserCtxt());
    if (!ctxt) {
        refuse("table %s: no parser context", name());
        engine::logDebug("xml not parsed successfully");
        return;
    }
    ParseMessages messages;
    std::unique_ptr<xmlDoc, DocFree> doc;
    {
        ScopedErrorHandler handler(messages);
        // "UTF-8" is libxml2's own name for the tables' encoding; an alias such
        // as "utf8" would send every table through iconv. Recovery keeps what
        // it can of a damaged document; `wellFormed` tells whether it had to.
        doc.reset(xmlCtxtReadMemory(
            ctxt.get(), text.data(), static_cast<int>(text.size()), nullptr, "UTF-8",
            XML_PARSE_RECOVER | XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING |
                XML_PARSE_COMPACT | XML_PARSE_NOBLANKS));
    }
    const bool wellFormed = ctxt->wellFormed != 0;
    ctxt.reset();
    if (messages.any) {
        refuse("%s: %s (line %d)", name(), messages.message.c_str(), messages.line);
    }
    if (!doc) {
        engine::logDebug("xml not parsed successfully");
        return;
    }
    xmlNodePtr root = xmlDocGetRootElement(doc.get());
    if (root == nullptr) {
        if (!messages.any) refuse("table %s has no root element", name());
        engine::logDebug("empty xml file");
        return;
    }
    if (xmlStrcmp(root->name, reinterpret_cast<const xmlChar*>("RECORDS")) != 0) {
        if (!messages.any) refuse("table %s is not a table of RECORDS", name());
        engine::logDebug("xml file of the wrong type, root node != RECORDS");
        return;
    }
    // The root element itself, so that a comment or a document type ahead of it
    // does not hide the rows.
    current_ = root;
    doc_ = std::move(doc);
    rows_ = countRecordRows(root);
    // A cheap scan of the text, not a second parse: a sound file gives a row
    // for every start tag.
    const std::size_t tags = countRecordTags(text.data(), text.size());
    sound_ = wellFormed && rows_ >= tags;
    if (!sound_) engine::logWarning("damaged table %s: %zu rows read", name(), rows_);
}

xmlNodePtr XmlManager::getNode() {
    if (path_.empty()) return nullptr;
    if (current_ == nullptr) {
        // One more attempt with decryption on; a file that fails it too has
        // already been named by the first attempt.
        quiet_ = true;
        parserXml(true);
        quiet_ = false;
    }
    return current_;
}
