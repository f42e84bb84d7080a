/*
 * Builds a table as flat arrays linked by indexes and looks texts up by column name. A record
 * points to a run of cells, and a cell holds a name index and an offset into one shared text
 * buffer, so rows and cells must arrive in file order.
 */
#include "tables/TableRecords.h"

#include <cstring>

void TableRecords::clear() {
    records_.clear();
    cells_.clear();
    names_.clear();
    texts_.clear();
    cellOpen_ = false;
}

void TableRecords::beginRecord() {
    endCell();
    Record r;
    r.firstCell = static_cast<std::uint32_t>(cells_.size());
    records_.push_back(r);
}

std::uint32_t TableRecords::columnIndex(const char* column, std::size_t length) {
    // A table has a handful of column names.
    for (std::size_t i = 0; i < names_.size(); ++i) {
        if (names_[i].size() == length && std::memcmp(names_[i].data(), column, length) == 0) {
            return static_cast<std::uint32_t>(i);
        }
    }
    names_.emplace_back(column, length);
    return static_cast<std::uint32_t>(names_.size() - 1);
}

void TableRecords::beginCell(std::uint32_t column) {
    endCell();
    Cell c;
    c.column = column;
    // An offset, not a pointer, since texts_ may move as it grows.
    c.text = static_cast<std::uint32_t>(texts_.size());
    cells_.push_back(c);
    // Needs a record begun before it, as back() of an empty vector is undefined.
    ++records_.back().cells;
    cellOpen_ = true;
}

void TableRecords::appendText(const char* text, std::size_t length) {
    if (cellOpen_) texts_.append(text, length);
}

void TableRecords::endCell() {
    if (!cellOpen_) return;
    // Lets text() return a plain C string; an empty column is just this NUL.
    texts_.push_back('\0');
    cellOpen_ = false;
}

const char* TableRecords::text(const Record& record, const char* column) const {
    const std::size_t length = std::strlen(column);
    std::size_t index = 0;
    while (index < names_.size() && (names_[index].size() != length ||
                                     std::memcmp(names_[index].data(), column, length) != 0)) {
        ++index;
    }
    if (index == names_.size()) return nullptr;
    // The last column of that name wins.
    for (std::uint32_t i = record.cells; i > 0; --i) {
        // With firstCell 10 and 3 cells, this looks at 12, 11, then 10.
        const Cell& c = cells_[record.firstCell + i - 1];
        if (c.column == index) return texts_.data() + c.text;
    }
    return nullptr;
}
