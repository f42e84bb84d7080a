// tabletool: encrypts a plain XML table into the game's encrypted table format,
// or decrypts one back. The key is the build's table key unless --key-file
// names a file holding another (its first line).
//
//   tabletool encrypt IN OUT [--key-file FILE]
//   tabletool decrypt IN OUT [--key-file FILE]
//
// decrypt writes OUT only when the result is an XML table (a well-formed
// document with a RECORDS root): the cipher has no check of its own, so a
// wrong key can give bytes that merely look framed. Exit status 0 on success,
// 1 when a file cannot be read or written or is not a table, 2 for bad
// arguments; --help prints the usage.

#include "BuildSettings.h"
#include "TableCipher.h"

#include <libxml/parser.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

bool readFile(const std::string& path, std::vector<unsigned char>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool writeFile(const std::string& path, const void* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    return static_cast<bool>(out);
}

constexpr const char* kUsage =
    "usage: tabletool encrypt|decrypt IN OUT [--key-file FILE]\n"
    "Encrypts a plain XML table into the game's table format, or decrypts one back.\n"
    "Without --key-file the build's table key is used; with it, the file's first line.\n";

int usage() {
    std::fputs(kUsage, stderr);
    return 2;
}

// A well-formed XML document whose root element is RECORDS, as the game's
// tables are.
bool isXmlTable(const std::string& text) {
    if (text.size() > 0x7fffffffu) return false;
    xmlDocPtr doc = xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, nullptr,
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (doc == nullptr) return false;
    const xmlNode* root = xmlDocGetRootElement(doc);
    const bool table =
        root != nullptr && xmlStrcmp(root->name, reinterpret_cast<const xmlChar*>("RECORDS")) == 0;
    xmlFreeDoc(doc);
    return table;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string key(buildsettings::kTableKey, sizeof(buildsettings::kTableKey));
    std::vector<std::string> positional;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--help" || args[i] == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (args[i] == "--key-file" && i + 1 < args.size()) {
            std::vector<unsigned char> bytes;
            if (!readFile(args[++i], bytes)) {
                std::fprintf(stderr, "tabletool: cannot read key file %s\n", args[i].c_str());
                return 1;
            }
            key.assign(bytes.begin(), bytes.end());
            const std::size_t eol = key.find_first_of("\r\n");
            if (eol != std::string::npos) key.resize(eol);
        } else if (args[i].rfind("--", 0) == 0) {
            return usage();
        } else {
            positional.push_back(args[i]);
        }
    }
    if (positional.size() != 3) return usage();
    const std::string& mode = positional[0];
    if (mode != "encrypt" && mode != "decrypt") return usage();
    std::vector<unsigned char> input;
    if (!readFile(positional[1], input)) {
        std::fprintf(stderr, "tabletool: cannot read %s\n", positional[1].c_str());
        return 1;
    }
    if (mode == "encrypt") {
        const std::vector<unsigned char> out =
            tablecipher::encryptTable(std::string(input.begin(), input.end()), key);
        if (!writeFile(positional[2], out.data(), out.size())) {
            std::fprintf(stderr, "tabletool: cannot write %s\n", positional[2].c_str());
            return 1;
        }
        return 0;
    }
    if (mode == "decrypt") {
        std::string text;
        if (!tablecipher::decryptTable(input, key, text)) {
            std::fprintf(stderr, "tabletool: %s is not an encrypted table (%zu bytes)\n",
                         positional[1].c_str(), input.size());
            return 1;
        }
        if (!isXmlTable(text)) {
            std::fprintf(stderr,
                         "tabletool: %s does not decrypt to an XML table: wrong key or damaged "
                         "file; %s not written\n",
                         positional[1].c_str(), positional[2].c_str());
            return 1;
        }
        if (!writeFile(positional[2], text.data(), text.size())) {
            std::fprintf(stderr, "tabletool: cannot write %s\n", positional[2].c_str());
            return 1;
        }
        return 0;
    }
    return usage();  // not reached: the verb was checked above
}
