#pragma once
// Loads one table file at a time (decrypting it when asked), parses it with
// libxml2 and holds the RECORDS node whose children are the rows. It owns the
// parsed document until the next load replaces it; a NodeCur walking the rows
// is valid only while its file is the current one. It also owns the
// XmlEncrypt that holds the derived table key.

#include "shell/Singleton.h"

#include <libxml/tree.h>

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

    const std::string& path() const { return path_; }

  private:
    struct DocFree {
        void operator()(xmlDocPtr doc) const { xmlFreeDoc(doc); }
    };

    std::string path_;
    std::string relative_;
    std::unique_ptr<xmlDoc, DocFree> doc_;
    xmlNodePtr current_ = nullptr;
    std::unique_ptr<XmlEncrypt> encrypt_;
};
