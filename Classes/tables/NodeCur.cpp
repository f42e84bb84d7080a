#include "tables/NodeCur.h"

#include <cmath>
#include <cstdlib>

namespace {

bool isElement(xmlNodePtr node, const char* name) {
    return node->type == XML_ELEMENT_NODE &&
           xmlStrcmp(node->name, reinterpret_cast<const xmlChar*>(name)) == 0;
}

// Calls use(text) with the cell's text. A cell holding one text node, as every
// table cell does, is read in place; anything else (mixed content, entity
// references) goes through libxml2's copying call.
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

}  // namespace

NodeCur::NodeCur(xmlNodePtr records) : cur_(records != nullptr ? records->children : nullptr) {}

xmlNodePtr NodeCur::getNode() {
    while (cur_ != nullptr && !isElement(cur_, "RECORD")) cur_ = cur_->next;
    return cur_;
}

void NodeCur::nextNode() {
    if (cur_ == nullptr) return;
    cur_ = cur_->next;
    getNode();
}

xmlNodePtr NodeCur::cell(const char* column) const {
    if (cur_ == nullptr) return nullptr;
    xmlNodePtr found = nullptr;
    for (xmlNodePtr child = cur_->children; child != nullptr; child = child->next) {
        if (isElement(child, column)) found = child;
    }
    return found;
}

void NodeCur::getContent(const char* column, std::string& out) const {
    xmlNodePtr c = cell(column);
    if (c == nullptr) {
        out.clear();
        return;
    }
    withText(c, [&](const char* text) { out.assign(text); });
}

void NodeCur::getString(const char* column, std::string& out) const {
    getContent(column, out);
}

void NodeCur::getInt(const char* column, int& out) const {
    xmlNodePtr c = cell(column);
    out = 0;
    if (c == nullptr) return;
    withText(c, [&](const char* text) {
        // Like atoi, but a value beyond the range of int is clamped rather
        // than undefined.
        long long v = std::strtoll(text, nullptr, 10);
        if (v > 2147483647LL) v = 2147483647LL;
        if (v < -2147483647LL - 1) v = -2147483647LL - 1;
        out = static_cast<int>(v);
    });
}

void NodeCur::getFloat(const char* column, float& out) const {
    xmlNodePtr c = cell(column);
    out = 0.f;
    if (c == nullptr) return;
    withText(c, [&](const char* text) {
        const double v = std::strtod(text, nullptr);
        // Narrowing a double beyond the float range is undefined; keep it at
        // the largest finite value of the right sign.
        if (std::isfinite(v) && v > 3.4028234663852886e38) {
            out = 3.4028234663852886e38f;
        } else if (std::isfinite(v) && v < -3.4028234663852886e38) {
            out = -3.4028234663852886e38f;
        } else {
            out = static_cast<float>(v);  // in range, or an infinity or NaN, which float holds
        }
    });
}
