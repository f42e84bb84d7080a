#pragma once
// A cursor over the RECORD rows of the current table file, with getters that
// read one column (a child element of the row) as text, int or float. A plain
// value; it does not own the rows and is valid only while XmlManager keeps the
// file it walks.

#include "tables/TableRecords.h"

#include <string>

class NodeCur {
  public:
    // Starts at the first row; null rows give no rows.
    explicit NodeCur(const TableRecords* records);

    // The current row; null at the end.
    const TableRecords::Record* getNode();
    // Moves past the current row.
    void nextNode();

    // The text of the column; the last child of that name wins, an absent one
    // leaves the string empty.
    void getContent(const char* column, std::string& out) const;
    void getString(const char* column, std::string& out) const;
    // atoi of the text: 0 when absent or not a number, the numeric prefix otherwise.
    void getInt(const char* column, int& out) const;
    // strtod of the text, narrowed to float.
    void getFloat(const char* column, float& out) const;

  private:
    // The column's text in the current row, or null.
    const char* cell(const char* column) const;

    const TableRecords* records_ = nullptr;
    const TableRecords::Record* cur_ = nullptr;
};
