#pragma once
// Loads one table file at a time (decrypting it when asked), parses it with
// libxml2 and holds the RECORDS node whose children are the rows. It owns the
// parsed document until the next load replaces it; a NodeCur walking the rows
// is valid only while its file is the current one. It also owns the
// XmlEncrypt that holds the derived table key.
//
// A table that cannot be trusted is said out loud, at warning level: libxml2's
// first complaint as one line "FILE: MESSAGE (line N)" (never on standard
// error by itself), and "damaged table FILE: N rows read" when a document was
// kept only by the parser's recovery or holds fewer rows than the file has
// <RECORD> start tags. The rows that were read stay usable.

#include "helpers/Singleton.h"

#include <libxml/tree.h>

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
    // The RECORDS node of the current file; null when none was named or it
    // cannot be parsed (after one more attempt with decryption on).
    xmlNodePtr getNode();
    // The RECORDS node of the text parsed last, as it is: no second attempt,
    // and it serves text parsed from memory, which names no file.
    xmlNodePtr currentNode() const { return current_; }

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
    struct DocFree {
        void operator()(xmlDocPtr doc) const { xmlFreeDoc(doc); }
    };

    // The name used in log lines: the relative path, or a stand-in for text
    // parsed without a file.
    const char* name() const;
    // A warning about the current file, held back during getNode's second
    // attempt so that one bad file gives one line.
    void refuse(const char* format, ...) __attribute__((format(printf, 2, 3)));

    std::string path_;
    std::string relative_;
    std::unique_ptr<xmlDoc, DocFree> doc_;
    xmlNodePtr current_ = nullptr;
    std::unique_ptr<XmlEncrypt> encrypt_;
    std::size_t rows_ = 0;
    bool sound_ = false;
    bool quiet_ = false;
};
