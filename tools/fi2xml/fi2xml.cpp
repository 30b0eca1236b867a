// fi2xml: turns a binary data file back into text XML, as the game's reader sees it.
//   fi2xml in.fi [out.xml]    the document (standard output without out.xml)
//   fi2xml --nodes in.fi      the document's nodes, one per line (for the checks)
#include "fastinfoset/FastInfosetDecoder.h"
#include "fastinfoset/XmlTextWriter.h"

#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::cerr << "usage: fi2xml in.fi [out.xml] | fi2xml --nodes in.fi\n";
        return 2;
    }
    bool listOnly = std::string(argv[1]) == "--nodes";
    if (listOnly && argc != 3) {
        std::cerr << "usage: fi2xml --nodes in.fi\n";
        return 2;
    }
    std::string inPath = listOnly ? argv[2] : argv[1];
    std::ifstream in(inPath, std::ios::binary);
    if (!in) {
        std::cerr << inPath << ": cannot read the file\n";
        return 1;
    }
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    fastinfoset::FastInfosetDecoder decoder;
    fastinfoset::XmlNode root;
    if (!decoder.decode(bytes, root)) {
        std::cerr << inPath << ": " << decoder.error() << "\n";
        return 1;
    }
    if (listOnly) {
        for (const auto& line : fastinfoset::XmlTextWriter::listNodes(root)) {
            std::cout << line << "\n";
        }
        return 0;
    }
    std::string text = fastinfoset::XmlTextWriter::write(root);
    if (argc == 3) {
        std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
        out << text;
        if (!out) {
            std::cerr << argv[2] << ": cannot write the file\n";
            return 1;
        }
        return 0;
    }
    std::cout << text;
    return 0;
}
