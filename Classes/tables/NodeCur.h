#pragma once
// A cursor over the RECORD rows of the current table file, with getters that
// read one column (a child element of the row) as text, int or float. A plain
// value; it does not own the nodes and is valid only while XmlManager keeps the
// file it walks. Nodes other than RECORD elements between the rows are skipped.

#include <libxml/tree.h>

#include <string>

class NodeCur {
  public:
    // Starts at the first child of the RECORDS node; a null node gives no rows.
    explicit NodeCur(xmlNodePtr records);

    // Moves forward (from the current position inclusive) to the next RECORD
    // element and answers it; null at the end.
    xmlNodePtr getNode();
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
    // The column's element in the current row (the last of that name), or null.
    xmlNodePtr cell(const char* column) const;

    xmlNodePtr cur_ = nullptr;
};
