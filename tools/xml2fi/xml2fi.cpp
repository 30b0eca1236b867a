// xml2fi: encodes one authored data file (text XML) into the binary form the game reads.
//   xml2fi in.xml out.fi      encode; refuses what the binary form cannot hold
//   xml2fi --nodes in.xml     print the document's nodes, one per line (for the checks)
#include "fastinfoset/FastInfosetEncoder.h"
#include "fastinfoset/XmlTextReader.h"
#include "fastinfoset/XmlTextWriter.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>

namespace {

bool readText(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    out = buffer.str();
    return !in.bad();
}

int usage() {
    std::cerr << "usage: xml2fi in.xml out.fi | xml2fi --nodes in.xml\n";
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        return usage();
    }
    std::string first = argv[1];
    bool listOnly = first == "--nodes";
    std::string inPath = listOnly ? argv[2] : first;
    std::string source;
    if (!readText(inPath, source)) {
        std::cerr << inPath << ": cannot read the file\n";
        return 1;
    }
    fastinfoset::XmlTextReader reader;
    fastinfoset::XmlNode root;
    if (!reader.parse(source, inPath, root)) {
        std::cerr << reader.error() << "\n";
        return 1;
    }
    if (listOnly) {
        for (const auto& line : fastinfoset::XmlTextWriter::listNodes(root)) {
            std::cout << line << "\n";
        }
        return 0;
    }
    fastinfoset::FastInfosetEncoder encoder;
    std::vector<std::uint8_t> bytes;
    if (!encoder.encode(root, inPath, bytes)) {
        std::cerr << encoder.error() << "\n";
        return 1;
    }
    // Written beside the target and renamed, so a failed run never leaves a half file that
    // the build would take as up to date.
    std::filesystem::path outPath = argv[2];
    std::filesystem::path temporary = outPath;
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            std::cerr << outPath.string() << ": cannot write the file\n";
            return 1;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temporary, outPath, ec);
    if (ec) {
        std::cerr << outPath.string() << ": " << ec.message() << "\n";
        std::filesystem::remove(temporary, ec);
        return 1;
    }
    return 0;
}
