#include "tables/XmlManager.h"

#include "tables/XmlEncrypt.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlerror.h>

#include <cstdarg>
#include <cstring>
#include <limits>
#include <utility>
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

struct DocFree {
    void operator()(xmlDocPtr doc) const { xmlFreeDoc(doc); }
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

constexpr int kParseOptions = XML_PARSE_RECOVER | XML_PARSE_NONET | XML_PARSE_NOERROR |
                              XML_PARSE_NOWARNING | XML_PARSE_COMPACT | XML_PARSE_NOBLANKS;

bool named(const xmlChar* name, const char* want) {
    return std::strcmp(reinterpret_cast<const char*>(name), want) == 0;
}

// What one parse of a table text gave, whichever way it was read.
struct ParseResult {
    ParseMessages messages;
    bool document = false;  // libxml2 made a document of the text
    bool root = false;      // which has a root element
    bool records = false;   // named RECORDS
    bool wellFormed = false;
};

// Calls use(text) with the text content of a column element. A cell holding
// one text node, as every table cell does, is read in place; anything else
// (mixed content, entity references) goes through libxml2's copying call.
template <class Use>
void withText(xmlNodePtr cell, Use use) {
    xmlNodePtr only = cell->children;
    if (only == nullptr) {
        use("");
        return;
    }
    if (only->next == nullptr &&
        (only->type == XML_TEXT_NODE || only->type == XML_CDATA_SECTION_NODE)) {
        use(only->content != nullptr ? reinterpret_cast<const char*>(only->content) : "");
        return;
    }
    xmlChar* text = xmlNodeGetContent(cell);
    use(text != nullptr ? reinterpret_cast<const char*>(text) : "");
    xmlFree(text);
}

// Parses the text as a libxml2 tree and copies the rows out of it: every
// RECORD element among the root's children, every element child of a row as
// a column with its text content. False when there is no parser to be had.
bool readTree(const std::string& text, TableRecords& into, ParseResult& result) {
    std::unique_ptr<xmlParserCtxt, CtxtFree> ctxt(xmlNewParserCtxt());
    if (!ctxt) return false;
    std::unique_ptr<xmlDoc, DocFree> doc;
    {
        ScopedErrorHandler handler(result.messages);
        // "UTF-8" is libxml2's own name for the tables' encoding; an alias such
        // as "utf8" would send every table through iconv. Recovery keeps what
        // it can of a damaged document; `wellFormed` tells whether it had to.
        doc.reset(xmlCtxtReadMemory(ctxt.get(), text.data(), static_cast<int>(text.size()), nullptr,
                                    "UTF-8", kParseOptions));
    }
    result.wellFormed = ctxt->wellFormed != 0;
    if (!doc) return true;
    result.document = true;
    xmlNodePtr root = xmlDocGetRootElement(doc.get());
    if (root == nullptr) return true;
    result.root = true;
    if (!named(root->name, "RECORDS")) return true;
    result.records = true;
    for (xmlNodePtr row = root->children; row != nullptr; row = row->next) {
        if (row->type != XML_ELEMENT_NODE || !named(row->name, "RECORD")) continue;
        into.beginRecord();
        for (xmlNodePtr cell = row->children; cell != nullptr; cell = cell->next) {
            if (cell->type != XML_ELEMENT_NODE) continue;
            into.beginCell(reinterpret_cast<const char*>(cell->name),
                           std::strlen(reinterpret_cast<const char*>(cell->name)));
            withText(cell, [&](const char* t) { into.appendText(t, std::strlen(t)); });
            into.endCell();
        }
    }
    return true;
}

// The streamed reading: libxml2's parser with SAX2 handlers that keep the
// rows, in place of the handlers that build its tree. The parser's events are
// those the tree is built from (recovery included), so the rows are the tree's
// rows as long as the handlers can tell what the tree would hold; where they
// cannot, they stop the parse and the text goes to readTree.
class StreamReader {
  public:
    StreamReader(TableRecords& into, ParseResult& result) : into_(into), result_(result) {}

    // False when the text needs the tree (or no parser could be had).
    bool read(const std::string& text) {
        std::unique_ptr<xmlParserCtxt, CtxtFree> ctxt(xmlNewParserCtxt());
        if (!ctxt) return false;
        ctxt_ = ctxt.get();
        xmlSAXHandler sax;
        std::memset(&sax, 0, sizeof sax);
        sax.initialized = XML_SAX2_MAGIC;
        sax.startDocument = startDocument;
        sax.startElementNs = startElement;
        sax.characters = characters;
        sax.cdataBlock = notText;
        sax.comment = comment;
        sax.processingInstruction = instruction;
        sax.reference = reference;
        sax.getEntity = getEntity;
        sax.internalSubset = subset;
        sax.externalSubset = subset;
        *ctxt->sax = sax;
        ctxt->_private = this;
        xmlDocPtr doc = nullptr;
        {
            ScopedErrorHandler handler(result_.messages);
            doc = xmlCtxtReadMemory(ctxt.get(), text.data(), static_cast<int>(text.size()), nullptr,
                                    "UTF-8", kParseOptions);
        }
        if (doc != nullptr) xmlFreeDoc(doc);  // none is built; kept safe all the same
        if (gaveUp_ || doc != nullptr) return false;
        result_.wellFormed = ctxt->wellFormed != 0;
        into_.endCell();
        return true;
    }

  private:
    static StreamReader& of(void* ctx) {
        return *static_cast<StreamReader*>(static_cast<xmlParserCtxtPtr>(ctx)->_private);
    }

    void giveUp() {
        gaveUp_ = true;
        xmlStopParser(ctxt_);
    }

    // The parser hands out element names from its dictionary, one pointer per
    // distinct name, so a name seen before is known by its pointer; any other
    // pointer is compared as text.
    bool isRecord(const xmlChar* name) {
        if (name == record_) return true;
        if (!named(name, "RECORD")) return false;
        record_ = name;
        return true;
    }

    std::uint32_t column(const xmlChar* name) {
        for (const auto& seen : columns_) {
            if (seen.first == name) return seen.second;
        }
        const char* text = reinterpret_cast<const char*>(name);
        const std::uint32_t index = into_.columnIndex(text, std::strlen(text));
        if (columns_.size() < 16) columns_.emplace_back(name, index);
        return index;
    }

    static void startDocument(void* ctx) { of(ctx).result_.document = true; }

    // The depth of the innermost open element. The parser's own count, not
    // one kept from the events: on some errors the parser closes an element
    // without an end event, and the tree follows the parser.
    int depth() const { return ctxt_->nameNr; }
    // Inside a column: the open element at depth 3 is the last one started
    // there, so it is a column when that one was.
    bool inCell() const { return depth() >= 3 && cellOpen_; }

    static void startElement(void* ctx, const xmlChar* localname, const xmlChar* prefix,
                             const xmlChar*, int namespaces, const xmlChar**, int attributes, int,
                             const xmlChar**) {
        StreamReader& r = of(ctx);
        // Prefixed names, namespace declarations and attributes take the tree
        // builder's own handling (and its warnings).
        if (prefix != nullptr || namespaces != 0 || attributes != 0) return r.giveUp();
        const int depth = r.depth() + 1;  // the parser counts it once this returns
        if (depth == 1) {
            if (r.result_.root) return r.giveUp();
            r.result_.root = true;
            r.result_.records = named(localname, "RECORDS");
        } else if (depth == 2) {
            r.recordOpen_ = r.isRecord(localname);
            if (r.recordOpen_) r.into_.beginRecord();
        } else if (depth == 3) {
            r.cellOpen_ = r.recordOpen_;
            r.cellHasText_ = false;
            if (r.cellOpen_) r.into_.beginCell(r.column(localname));
        } else if (r.cellOpen_) {
            r.giveUp();  // an element inside a column
        }
    }

    static void characters(void* ctx, const xmlChar* text, int length) {
        StreamReader& r = of(ctx);
        if (!r.inCell() || length <= 0) return;
        // A run of blanks is dropped from the tree (XML_PARSE_NOBLANKS) when
        // the element has no content yet and the run is not all of it; the
        // parser asks the tree about that, so only the plain case, blanks
        // up to the column's end tag, which the tree keeps, stays here.
        if (!r.cellHasText_) {
            bool blank = true;
            for (int i = 0; blank && i < length; ++i) {
                blank = text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r';
            }
            const xmlChar* next = r.ctxt_->input != nullptr ? r.ctxt_->input->cur : nullptr;
            if (blank && (next == nullptr || next[0] != '<' || next[1] != '/')) return r.giveUp();
        }
        r.into_.appendText(reinterpret_cast<const char*>(text), static_cast<std::size_t>(length));
        r.cellHasText_ = true;
    }

    static void notText(void* ctx, const xmlChar*, int) {
        StreamReader& r = of(ctx);
        if (r.inCell()) r.giveUp();
    }
    static void comment(void* ctx, const xmlChar*) { notText(ctx, nullptr, 0); }
    static void instruction(void* ctx, const xmlChar*, const xmlChar*) { notText(ctx, nullptr, 0); }
    static void reference(void* ctx, const xmlChar*) { of(ctx).giveUp(); }
    static xmlEntityPtr getEntity(void* ctx, const xmlChar*) {
        of(ctx).giveUp();
        return nullptr;
    }
    static void subset(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*) {
        of(ctx).giveUp();
    }

    TableRecords& into_;
    ParseResult& result_;
    xmlParserCtxtPtr ctxt_ = nullptr;
    bool recordOpen_ = false;  // the last element started at depth 2 is a RECORD
    bool cellOpen_ = false;    // the last one started at depth 3 is one of its columns
    bool cellHasText_ = false;
    bool gaveUp_ = false;
    const xmlChar* record_ = nullptr;
    std::vector<std::pair<const xmlChar*, std::uint32_t>> columns_;
};

}  // namespace

XmlManager::XmlManager(const std::string& key) : encrypt_(std::make_unique<XmlEncrypt>(key)) {}

XmlManager::~XmlManager() {
    current_ = nullptr;
    records_.clear();
    encrypt_.reset();
}

std::size_t XmlManager::countRecordTags(const char* text, std::size_t length) {
    std::size_t n = 0;
    const char* at = text;
    const char* end = text + length;
    while (at < end) {
        const void* lt = std::memchr(at, '<', static_cast<std::size_t>(end - at));
        if (lt == nullptr) break;
        at = static_cast<const char*>(lt) + 1;
        // Most tags are neither; one look at the next byte tells.
        if (at < end && *at == '!') {
            if (startsWith(at - 1, end, "<!--")) {
                at = past(at + 3, end, "-->");
            } else if (startsWith(at - 1, end, "<![CDATA[")) {
                at = past(at + 8, end, "]]>");
            }
        } else if (at < end && *at == 'R' && startsWith(at - 1, end, "<RECORD")) {
            at += 6;
            // <RECORD>, <RECORD/> or <RECORD attr...>, but not <RECORDS>.
            if (at < end && (*at == '>' || *at == '/' || *at == ' ' || *at == '\t' || *at == '\n' ||
                             *at == '\r')) {
                ++n;
            }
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
    records_.clear();
    rows_ = 0;
    sound_ = false;
    streamed_ = false;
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
    ParseResult result;
    // A text beyond libxml2's limit for one text node gets the tree, which
    // owns the handling of that limit.
    if (reading_ == Reading::Streamed && text.size() <= XML_MAX_TEXT_LENGTH) {
        streamed_ = StreamReader(records_, result).read(text);
    }
    if (!streamed_) {
        records_.clear();
        result = ParseResult();
        if (!readTree(text, records_, result)) {
            refuse("table %s: no parser context", name());
            engine::logDebug("xml not parsed successfully");
            return;
        }
    }
    if (result.messages.any) {
        refuse("%s: %s (line %d)", name(), result.messages.message.c_str(), result.messages.line);
    }
    if (!result.document) {
        records_.clear();
        engine::logDebug("xml not parsed successfully");
        return;
    }
    if (!result.root) {
        records_.clear();
        if (!result.messages.any) refuse("table %s has no root element", name());
        engine::logDebug("empty xml file");
        return;
    }
    if (!result.records) {
        records_.clear();
        if (!result.messages.any) refuse("table %s is not a table of RECORDS", name());
        engine::logDebug("xml file of the wrong type, root node != RECORDS");
        return;
    }
    current_ = &records_;
    rows_ = records_.size();
    // A cheap scan of the text, not a second parse: a sound file gives a row
    // for every start tag.
    const std::size_t tags = countRecordTags(text.data(), text.size());
    sound_ = result.wellFormed && rows_ >= tags;
    if (!sound_) engine::logWarning("damaged table %s: %zu rows read", name(), rows_);
}

const TableRecords* XmlManager::getNode() {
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
