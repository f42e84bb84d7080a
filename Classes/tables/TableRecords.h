#pragma once
// The rows of one table file as read: for each RECORD element of the root, its
// column elements (name and text) in file order. The texts sit one after the
// other in a single buffer, each ended by a NUL, so a row costs no allocation
// of its own and a column is found by a short scan of its row.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class TableRecords {
  public:
    struct Record {
        std::uint32_t firstCell = 0;
        std::uint32_t cells = 0;
    };

    void clear();
    bool empty() const { return records_.empty(); }
    std::size_t size() const { return records_.size(); }
    const Record* begin() const { return records_.data(); }
    const Record* end() const { return records_.data() + records_.size(); }

    // Building, in file order: a row, then its columns, each followed by the
    // pieces of its text.
    void beginRecord();
    // A column by the index of its name (see columnIndex).
    void beginCell(std::uint32_t column);
    void beginCell(const char* column, std::size_t length) {
        beginCell(columnIndex(column, length));
    }
    // The index of a column name among those of this table, added when new.
    std::uint32_t columnIndex(const char* column, std::size_t length);
    void appendText(const char* text, std::size_t length);
    // Ends the open column, if any; beginning the next one or a row does too.
    void endCell();

    // The text of the last column of that name in the row, NUL-terminated;
    // null when the row has no such column.
    const char* text(const Record& record, const char* column) const;

  private:
    struct Cell {
        std::uint32_t column = 0;  // index into names_
        std::uint32_t text = 0;    // offset into texts_
    };

    std::vector<Record> records_;
    std::vector<Cell> cells_;
    std::vector<std::string> names_;
    std::string texts_;
    bool cellOpen_ = false;
};
