#include "tables/NodeCur.h"

#include <cmath>
#include <cstdlib>

namespace {

bool isElement(xmlNodePtr node, const char* name) {
    return node->type == XML_ELEMENT_NODE &&
           xmlStrcmp(node->name, reinterpret_cast<const xmlChar*>(name)) == 0;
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

void NodeCur::getContent(const char* column, std::string& out) const {
    out.clear();
    if (cur_ == nullptr) return;
    for (xmlNodePtr child = cur_->children; child != nullptr; child = child->next) {
        if (!isElement(child, column)) continue;
        xmlChar* text = xmlNodeGetContent(child);
        if (text != nullptr) {
            out.assign(reinterpret_cast<const char*>(text));
            xmlFree(text);
        } else {
            out.clear();
        }
    }
}

void NodeCur::getString(const char* column, std::string& out) const {
    getContent(column, out);
}

void NodeCur::getInt(const char* column, int& out) const {
    std::string text;
    getContent(column, text);
    // Like atoi, but a value beyond the range of int is clamped rather than
    // undefined.
    long long v = std::strtoll(text.c_str(), nullptr, 10);
    if (v > 2147483647LL) v = 2147483647LL;
    if (v < -2147483647LL - 1) v = -2147483647LL - 1;
    out = static_cast<int>(v);
}

void NodeCur::getFloat(const char* column, float& out) const {
    std::string text;
    getContent(column, text);
    const double v = std::strtod(text.c_str(), nullptr);
    // Narrowing a double beyond the float range is undefined; keep it at the
    // largest finite value of the right sign.
    if (!std::isfinite(v)) {
        out = static_cast<float>(v);
    } else if (v > 3.4028234663852886e38) {
        out = 3.4028234663852886e38f;
    } else if (v < -3.4028234663852886e38) {
        out = -3.4028234663852886e38f;
    } else {
        out = static_cast<float>(v);
    }
}
