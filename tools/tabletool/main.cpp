// tabletool: encrypts a plain XML table into the game's encrypted table format,
// or decrypts one back. The key is the build's table key unless --key-file
// names a file holding another (its first line).
//
//   tabletool encrypt IN OUT [--key-file FILE]
//   tabletool decrypt IN OUT [--key-file FILE]

#include "BuildSettings.h"
#include "TableCipher.h"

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

int usage() {
    std::fprintf(stderr,
                 "usage: tabletool encrypt|decrypt IN OUT [--key-file FILE]\n"
                 "  without --key-file the build's table key is used\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string key(buildsettings::kTableKey, sizeof(buildsettings::kTableKey));
    std::vector<std::string> positional;
    for (std::size_t i = 0; i < args.size(); ++i) {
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
        if (!writeFile(positional[2], text.data(), text.size())) {
            std::fprintf(stderr, "tabletool: cannot write %s\n", positional[2].c_str());
            return 1;
        }
        return 0;
    }
    return usage();
}
