#include "pdflib/file_source.h"

#include <qpdf/QUtil.hh>

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "platform/file_open.h"

namespace pdflib {

namespace {

// Large enough for most objects and the tokens around them, small enough
// that a jump to an object elsewhere reads little it does not need.
constexpr std::size_t kBufferSize = 16384;

}  // namespace

FileSource::FileSource(std::FILE* file, std::string name)
    : file_(file), name_(std::move(name)), buffer_(kBufferSize) {
    if (QUtil::seek(file_, 0, SEEK_END) != 0 ||
        (size_ = QUtil::tell(file_)) < 0) {
        throw std::runtime_error(name_ + ": cannot find the file's size");
    }
}

std::shared_ptr<FileSource> FileSource::Open(const std::string& path) {
    std::FILE* file = platform::OpenFile(path.c_str(), "rb");
    if (file == nullptr) {
        throw std::runtime_error(path + ": cannot open the file");
    }
    try {
        auto source = std::make_shared<FileSource>(file, path);
        source->ownsFile_ = true;
        return source;
    } catch (...) {
        std::fclose(file);
        throw;
    }
}

FileSource::~FileSource() {
    if (ownsFile_) std::fclose(file_);
}

void FileSource::seek(qpdf_offset_t offset, int whence) {
    qpdf_offset_t base = 0;
    if (whence == SEEK_CUR) base = position_;
    if (whence == SEEK_END) base = size_;
    if (offset < -base) {
        throw std::runtime_error(name_ + ": seek before the start of the file");
    }
    // A position past the largest offset cannot be held, nor read from.
    if (offset > std::numeric_limits<qpdf_offset_t>::max() - base) {
        throw std::runtime_error(name_ + ": seek past the largest offset");
    }
    position_ = base + offset;
}

bool FileSource::Fill() {
    bufferStart_ = position_;
    bufferLength_ = 0;
    if (position_ >= size_) return false;
    if (QUtil::seek(file_, position_, SEEK_SET) != 0) {
        throw std::runtime_error(name_ + ": cannot seek in the file");
    }
    const std::size_t got =
        std::fread(buffer_.data(), 1, buffer_.size(), file_);
    if (got == 0 && std::ferror(file_)) {
        throw std::runtime_error(name_ + ": cannot read the file");
    }
    bufferLength_ = static_cast<qpdf_offset_t>(got);
    return got > 0;
}

size_t FileSource::read(char* out, size_t length) {
    last_offset = position_;
    std::size_t done = 0;
    while (done < length) {
        if (position_ < bufferStart_ ||
            position_ >= bufferStart_ + bufferLength_) {
            if (!Fill()) break;
        }
        const auto at = static_cast<std::size_t>(position_ - bufferStart_);
        const std::size_t count = std::min(
            length - done, static_cast<std::size_t>(bufferLength_) - at);
        std::memcpy(out + done, buffer_.data() + at, count);
        done += count;
        position_ += static_cast<qpdf_offset_t>(count);
    }
    if (done == 0 && length > 0) {
        // Nothing left: the position and the offset of the read go to the
        // end of the file, as qpdf's own source leaves them.
        position_ = size_;
        last_offset = size_;
    }
    return done;
}

void FileSource::unreadCh(char) {
    if (position_ > 0) --position_;
}

qpdf_offset_t FileSource::findAndSkipNextEOL() {
    // The offset of the next end-of-line byte (or the end of the file),
    // leaving the position past the run of them.
    char ch = 0;
    while (read(&ch, 1) == 1) {
        if (ch != '\r' && ch != '\n') continue;
        const qpdf_offset_t eol = position_ - 1;
        while (read(&ch, 1) == 1) {
            if (ch != '\r' && ch != '\n') {
                unreadCh(ch);
                break;
            }
        }
        return eol;
    }
    // No line end before the end of the file: its end, wherever the search
    // began.
    position_ = size_;
    return size_;
}

Header FindHeader(InputSource& file) {
    // Room for the version after a "%PDF-" that starts near the end of
    // the first kilobyte.
    char head[1024 + 64];
    file.seek(0, SEEK_SET);
    const std::size_t got = file.read(head, sizeof head);
    const std::string_view start(head, got);
    auto digit = [&](std::size_t at) {
        return at < start.size() && start[at] >= '0' && start[at] <= '9';
    };
    for (std::size_t at = start.find("%PDF-");
         at != std::string_view::npos && at + 5 <= 1024;
         at = start.find("%PDF-", at + 1)) {
        // Digits, a dot and digits, as qpdf takes a header for one.
        std::size_t end = at + 5;
        while (digit(end)) ++end;
        if (end == at + 5 || end >= start.size() || start[end] != '.' ||
            !digit(end + 1)) {
            continue;
        }
        ++end;
        while (digit(end)) ++end;
        return Header{static_cast<long long>(at),
                      std::string(start.substr(at + 5, end - at - 5))};
    }
    return Header{};
}

}  // namespace pdflib
