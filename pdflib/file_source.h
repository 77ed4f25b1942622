// file_source.h - the document's bytes for qpdf, read through a buffer of
// our own. qpdf's own file source asks the C library for the position at
// nearly every token it parses, and each such ftell is a system call: on a
// large document that was eight in nine of the run's system calls. Here
// the position is kept in memory, and the file is read only when a read
// leaves the buffered range.
#ifndef QUILLON_PDFLIB_FILE_SOURCE_H
#define QUILLON_PDFLIB_FILE_SOURCE_H

#include <qpdf/InputSource.hh>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace pdflib {

class FileSource : public InputSource {
public:
    // Reads `file` (open for reading, left open: its owner closes it after
    // this source is gone); `name` is what qpdf's messages call it.
    // Throws std::runtime_error when the file's size cannot be read.
    FileSource(std::FILE* file, std::string name);
    // Opens `path` (the file system's own bytes) and closes it with the
    // source. Throws std::runtime_error when it cannot be opened.
    static std::shared_ptr<FileSource> Open(const std::string& path);
    ~FileSource() override;
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    qpdf_offset_t findAndSkipNextEOL() override;
    std::string const& getName() const override { return name_; }
    qpdf_offset_t tell() override { return position_; }
    // Throws std::runtime_error for a position before the start, as a seek
    // of the file itself would fail.
    void seek(qpdf_offset_t offset, int whence) override;
    void rewind() override { position_ = 0; }
    // Throws std::runtime_error when the file cannot be read.
    size_t read(char* out, size_t length) override;
    // Steps back over the byte just read (qpdf unreads only that one).
    void unreadCh(char ch) override;

private:
    // Fills the buffer from `position_` on; false at the end of the file.
    bool Fill();

    std::FILE* file_;
    bool ownsFile_ = false;
    std::string name_;
    qpdf_offset_t size_ = 0;
    qpdf_offset_t position_ = 0;
    std::vector<char> buffer_;
    qpdf_offset_t bufferStart_ = 0;  // file offset of buffer_[0]
    qpdf_offset_t bufferLength_ = 0;
};

// The header of a file as qpdf finds it: the first "%PDF-" that starts
// within the first 1024 bytes and is followed by a version (digits, a dot,
// digits). qpdf counts its offsets from there; with no such header, from
// the start of the file (its version then is empty here). Leaves `file` at
// an unspecified position.
struct Header {
    long long offset = 0;
    std::string version;
};
Header FindHeader(InputSource& file);

}  // namespace pdflib

#endif  // QUILLON_PDFLIB_FILE_SOURCE_H
