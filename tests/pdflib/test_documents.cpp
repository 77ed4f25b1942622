/*
 * Gives the library tests their shared helpers: scratch file paths, whole-file reads and writes, a
 * wrapper around the library handle, and a one-page PDF built with qpdf. Library installs
 * ThrowingHandler when it is made, so any error the library reports becomes a LibraryError
 * exception. Its query methods pass the path through a "%s" format, so characters in the path are
 * never read as format directives. MakeDocument writes the files that the stream tests open
 * through Library::Open.
 */
#include "test_documents.h"

#include <qpdf/Pl_Buffer.hh>
#include <qpdf/Pl_Flate.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include <fstream>
#include <sstream>

namespace pdflibtest {

// The path is relative, so it resolves against the working directory of the test run.
std::string ScratchPath(const std::string& name) { return "scratch-" + name; }

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A file that cannot be opened reads as an empty string.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

// The error type travels with the exception, and the message becomes its what() text.
void ThrowingHandler(PDF*, int type, const char* message) {
    throw LibraryError(type, message);
}

Library::Library()
    : p_(PDF_new2(ThrowingHandler, nullptr, nullptr, nullptr, nullptr)) {}
Library::~Library() { PDF_delete(p_); }

int Library::Open(const std::string& file, const std::string& optlist) {
    return PDF_open_pdi_document(p_, file.c_str(), 0, optlist.c_str());
}
// The "type:" prefix asks for the object's type code rather than its value.
int Library::Type(int doc, const std::string& path) {
    return static_cast<int>(
        PDF_pcos_get_number(p_, doc, "type:%s", path.c_str()));
}
double Library::Number(int doc, const std::string& path) {
    return PDF_pcos_get_number(p_, doc, "%s", path.c_str());
}
std::string Library::String(int doc, const std::string& path) {
    return PDF_pcos_get_string(p_, doc, "%s", path.c_str());
}
// The copy takes exactly length bytes, so zero bytes inside the data are kept in the string.
std::string Library::Stream(int doc, const std::string& path) {
    int length = -1;
    const unsigned char* data =
        PDF_pcos_get_stream(p_, doc, &length, "", "%s", path.c_str());
    return std::string(reinterpret_cast<const char*>(data),
                       static_cast<std::size_t>(length));
}

std::string MakeDocument(const std::string& path, const std::string& content,
                         const std::string& encryption,
                         const std::string& userPassword) {
    QPDF pdf;
    pdf.emptyPDF();
    // The content is compressed here, and /Filter names the same filter. Turning off the writer's
    // compression and decoding keeps those bytes in the file as built.
    Pl_Buffer buffer("compressed");
    Pl_Flate flate("deflate", &buffer, Pl_Flate::a_deflate);
    flate.write(reinterpret_cast<const unsigned char*>(content.data()),
                content.size());
    flate.finish();
    auto compressed = buffer.getBufferSharedPointer();
    QPDFObjectHandle stream = QPDFObjectHandle::newStream(
        &pdf,
        std::string(reinterpret_cast<const char*>(compressed->getBuffer()),
                    compressed->getSize()));
    stream.getDict().replaceKey("/Filter",
                                QPDFObjectHandle::newName("/FlateDecode"));
    QPDFObjectHandle page = pdf.makeIndirectObject(QPDFObjectHandle::parse(
        "<< /Type /Page /MediaBox [0 0 200 100] /Resources << >> >>"));
    page.replaceKey("/Contents", stream);
    QPDFObjectHandle pages = pdf.getRoot().getKey("/Pages");
    pages.getKey("/Kids").appendItem(page);
    pages.replaceKey("/Count", QPDFObjectHandle::newInteger(1));
    page.replaceKey("/Parent", pages);

    QPDFWriter writer(pdf, path.c_str());
    // A static ID makes each run write the same bytes.
    writer.setStaticID(true);
    writer.setCompressStreams(false);
    writer.setDecodeLevel(qpdf_dl_none);
    const char* user = userPassword.c_str();
    // Any other value of encryption, including the empty default, leaves the file unencrypted.
    if (encryption == "R2") {
        writer.setR2EncryptionParametersInsecure(user, "owner", false, true,
                                                 true, true);
    } else if (encryption == "R3") {
        writer.setR3EncryptionParametersInsecure(
            user, "owner", true, false, true, true, true, true, qpdf_r3p_low);
    } else if (encryption == "R4") {
        writer.setR4EncryptionParametersInsecure(user, "owner", true, true,
                                                 true, true, true, true,
                                                 qpdf_r3p_full, false, true);
    } else if (encryption == "R6") {
        writer.setR6EncryptionParameters(user, "owner", true, true, false, true,
                                         true, true, qpdf_r3p_full, true);
    }
    writer.write();
    return path;
}

}  // namespace pdflibtest
