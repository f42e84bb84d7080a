#pragma once
// Loads one table file at a time (decrypting it when asked), parses it with
// libxml2 and holds the rows of its RECORDS element. It keeps them until the
// next load replaces them; a NodeCur walking the rows is valid only while its
// file is the current one. It also owns the XmlEncrypt that holds the derived
// table key.
//
// The text is read as a stream of libxml2's SAX2 events, the same events from
// which libxml2 builds its tree, and each RECORD's columns are kept as they
// come, with no tree in between. Whatever only a tree reproduces exactly (a
// document type, entity references, attributes or namespaces, anything but
// text inside a column, a column of blanks before other content) makes the
// reader parse that text again as a tree and take the rows from it.
//
// A table that cannot be trusted is said out loud, at warning level: libxml2's
// first complaint as one line "FILE: MESSAGE (line N)" (never on standard
// error by itself), and "damaged table FILE: N rows read" when a document was
// kept only by the parser's recovery or holds fewer rows than the file has
// <RECORD> start tags. The rows that were read stay usable.

#include "helpers/Singleton.h"
#include "tables/TableRecords.h"

#include <cstddef>
#include <memory>
#include <string>

class XmlEncrypt;

class XmlManager : public Singleton<XmlManager> {
  public:
    explicit XmlManager(const std::string& key);
    ~XmlManager();

    bool loadXml(const std::string& relativePath);
    // Resolves the resource path, logs "open xml file :<path>" and parses the
    // file; always answers true: problems show as a null node.
    bool loadXml(const std::string& relativePath, bool decrypt);
    // The whole file, decrypted or as it is; untouched when no path is set.
    void getXmlStr(std::string& out, bool decrypt);
    void parserXml(bool decrypt);
    // Parses a table text held in memory and makes its RECORDS node current.
    void parserXmlText(const std::string& text);
    // The rows of the current file; null when none was named or it cannot be
    // parsed (after one more attempt with decryption on).
    const TableRecords* getNode();
    // The rows of the text parsed last, as they are: no second attempt, and it
    // serves text parsed from memory, which names no file.
    const TableRecords* currentNode() const { return current_; }

    // How texts are parsed: as a stream (falling back to the tree where
    // needed), or always as a libxml2 tree, which the tests compare against.
    enum class Reading { Streamed, Tree };
    void setReading(Reading reading) { reading_ = reading; }
    // True when the text parsed last was read as a stream to the end.
    bool lastReadStreamed() const { return streamed_; }

    const std::string& path() const { return path_; }

    // True when the current file parsed cleanly and every <RECORD> tag of its
    // text became a row; false when it was damaged, refused or missing.
    bool lastLoadSound() const { return sound_; }
    // The RECORD rows of the current file (0 without a current node).
    std::size_t rowCount() const { return rows_; }

    // The <RECORD> start tags in a table text, outside comments and CDATA
    // sections: the rows a sound parse of that text yields.
    static std::size_t countRecordTags(const char* text, std::size_t length);

  private:
    // The name used in log lines: the relative path, or a stand-in for text
    // parsed without a file.
    const char* name() const;
    // A warning about the current file, held back during getNode's second
    // attempt so that one bad file gives one line.
    void refuse(const char* format, ...) __attribute__((format(printf, 2, 3)));

    std::string path_;
    std::string relative_;
    TableRecords records_;
    const TableRecords* current_ = nullptr;
    std::unique_ptr<XmlEncrypt> encrypt_;
    std::size_t rows_ = 0;
    bool sound_ = false;
    bool quiet_ = false;
    bool streamed_ = false;
    Reading reading_ = Reading::Streamed;
};
