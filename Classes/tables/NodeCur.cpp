#include "tables/NodeCur.h"

#include <cmath>
#include <cstdlib>

NodeCur::NodeCur(const TableRecords* records)
    : records_(records),
      cur_(records != nullptr && !records->empty() ? records->begin() : nullptr) {}

const TableRecords::Record* NodeCur::getNode() {
    return cur_;
}

void NodeCur::nextNode() {
    if (cur_ == nullptr) return;
    ++cur_;
    if (cur_ == records_->end()) cur_ = nullptr;
}

const char* NodeCur::cell(const char* column) const {
    return cur_ != nullptr ? records_->text(*cur_, column) : nullptr;
}

void NodeCur::getContent(const char* column, std::string& out) const {
    const char* text = cell(column);
    if (text == nullptr) {
        out.clear();
        return;
    }
    out.assign(text);
}

void NodeCur::getString(const char* column, std::string& out) const {
    getContent(column, out);
}

void NodeCur::getInt(const char* column, int& out) const {
    const char* text = cell(column);
    out = 0;
    if (text == nullptr) return;
    // A table's numbers are a few plain digits: those are added up here, and
    // anything else (signs, blanks, long or trailing text) goes to strtoll.
    int plain = 0;
    int digits = 0;
    while (digits < 9 && text[digits] >= '0' && text[digits] <= '9') {
        plain = plain * 10 + (text[digits] - '0');
        ++digits;
    }
    if (digits > 0 && text[digits] == '\0') {
        out = plain;
        return;
    }
    // Like atoi, but a value beyond the range of int is clamped rather than
    // undefined.
    long long v = std::strtoll(text, nullptr, 10);
    if (v > 2147483647LL) v = 2147483647LL;
    if (v < -2147483647LL - 1) v = -2147483647LL - 1;
    out = static_cast<int>(v);
}

void NodeCur::getFloat(const char* column, float& out) const {
    const char* text = cell(column);
    out = 0.f;
    if (text == nullptr) return;
    const double v = std::strtod(text, nullptr);
    // Narrowing a double beyond the float range is undefined; keep it at the
    // largest finite value of the right sign.
    if (std::isfinite(v) && v > 3.4028234663852886e38) {
        out = 3.4028234663852886e38f;
    } else if (std::isfinite(v) && v < -3.4028234663852886e38) {
        out = -3.4028234663852886e38f;
    } else {
        out = static_cast<float>(v);  // in range, or an infinity or NaN, which float holds
    }
}
