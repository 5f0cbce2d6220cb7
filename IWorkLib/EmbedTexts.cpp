// Turns fixed XML texts into one C++ file of constants, for the iWork
// writers; run by the build (see folvane_embed_texts in CMakeLists.txt).
// The XML files are kept readable, one element a line; line breaks and the
// indentation after them are not part of the texts.
//
//   folvane-embed-texts <out.cpp> <namespace> <folder> <text>...
//   text: --wide <name> <item>...   gives `const wchar_t* const <name>`
//         --piece <name> <item>...  gives `const CPreparedPiece <name>`: the
//             UTF-8 text with its deflate piece, made here once instead of
//             in every job (CZipWriter::WritePrepared)
//   item: file:<file in folder> or text:<the text itself>; a text is its
//         items one after the other.
//
// A piece is a whole fixed stretch of a document part, from one run-time
// value to the next: a piece cannot refer back to the bytes before it, so
// every cut costs the package a little.

#include <libdeflate.h>

#include <cstddef>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "Common/DeflatePiece.h"

namespace {

const char kEmbedDelimiter[] = "IWORKXML";

bool ReadEmbeddedText(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    const std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return false;
    text.clear();
    text.reserve(raw.size());
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != '\n') {
            text += raw[i];
            continue;
        }
        while (i + 1 < raw.size() && raw[i + 1] == ' ') ++i;
    }
    return true;
}

// The bytes as a narrow string literal's body: printable ASCII as it is, the
// rest as three-digit octal escapes (which no following digit can extend);
// '?' escaped too, so that no pair of them reads as a trigraph.
void AppendBytesLiteral(const std::string& bytes, std::string& out) {
    static const char kDigits[] = "01234567";
    size_t column = 0;
    out += '"';
    for (unsigned char c : bytes) {
        if (column >= 100) {
            out += "\"\n    \"";
            column = 0;
        }
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\' && c != '?') {
            out += static_cast<char>(c);
            ++column;
        } else {
            out += '\\';
            out += kDigits[c >> 6];
            out += kDigits[(c >> 3) & 7];
            out += kDigits[c & 7];
            column += 4;
        }
    }
    out += '"';
}

bool AppendPiece(libdeflate_compressor* compressor, const std::string& name, const std::string& text,
                 std::string& out) {
    std::vector<unsigned char> packed(DeflatePieceBound(compressor, text.size()));
    const size_t size = DeflatePiece(compressor, text.data(), text.size(), false, packed.data());
    if (size == 0) return false;
    const unsigned long crc = libdeflate_crc32(0, text.data(), text.size());
    out += "namespace {\nconst char " + name + "Text[] = u8R\"" + kEmbedDelimiter + "(" + text + ")" +
           kEmbedDelimiter + "\";\nconst unsigned char " + name + "Deflated[] =\n    ";
    AppendBytesLiteral(std::string(packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(size)), out);
    char crcText[32];
    std::snprintf(crcText, sizeof crcText, "0x%08lXul", crc);
    out += ";\n}  // namespace\nextern const CPreparedPiece " + name + ";\nconst CPreparedPiece " + name + " = {" +
           name + "Text, sizeof " + name + "Text - 1, " + name + "Deflated, sizeof " + name + "Deflated - 1, " +
           crcText + "};\n";
    return true;
}

int EmbedFail(const std::string& message) {
    std::fprintf(stderr, "folvane-embed-texts: %s\n", message.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) return EmbedFail("usage: folvane-embed-texts <out.cpp> <namespace> <folder> <text>...");
    const std::string outPath = argv[1], nameSpace = argv[2], folder = argv[3];
    std::unique_ptr<libdeflate_compressor, void (*)(libdeflate_compressor*)> compressor(
        libdeflate_alloc_compressor(kDeflateLevel), libdeflate_free_compressor);
    if (!compressor) return EmbedFail("no compressor");
    std::string body;
    for (int i = 4; i < argc;) {
        const std::string form = argv[i++];
        if ((form != "--wide" && form != "--piece") || i == argc) return EmbedFail("bad text '" + form + "'");
        const std::string name = argv[i++];
        std::string text;
        for (; i < argc && std::string(argv[i]).rfind("--", 0) != 0; ++i) {
            const std::string item = argv[i];
            if (item.rfind("text:", 0) == 0) {
                text += item.substr(5);
            } else if (item.rfind("file:", 0) == 0) {
                std::string part;
                if (!ReadEmbeddedText(folder + "/" + item.substr(5), part))
                    return EmbedFail("cannot read " + folder + "/" + item.substr(5));
                text += part;
            } else {
                return EmbedFail("bad item '" + item + "' of " + name);
            }
        }
        if (text.empty()) return EmbedFail(name + " is empty");
        if (text.find(std::string(")") + kEmbedDelimiter + "\"") != std::string::npos)
            return EmbedFail(name + " holds the literal's delimiter");
        if (form == "--wide")
            body += "extern const wchar_t* const " + name + ";\nconst wchar_t* const " + name + " = LR\"" +
                    kEmbedDelimiter + "(" + text + ")" + kEmbedDelimiter + "\";\n";
        else if (!AppendPiece(compressor.get(), name, text, body))
            return EmbedFail("cannot compress " + name);
    }
    std::ofstream out(outPath, std::ios::binary | std::ios::trunc);
    out << "// Generated by IWorkLib/EmbedTexts.cpp; edit the texts in Resource/.\n"
           "#include \"Common/DeflatePiece.h\"\n\nnamespace "
        << nameSpace << " {\n"
        << body << "}  // namespace " << nameSpace << "\n";
    out.close();
    if (!out) {
        std::remove(outPath.c_str());
        return EmbedFail("cannot write " + outPath);
    }
    return 0;
}
