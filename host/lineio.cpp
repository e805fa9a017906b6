/*
 * Buffers reads from a file descriptor and hands them out one line at a time, and buffers writes
 * to a descriptor. linereader::next searches the unread bytes for a newline and calls fill to read
 * more when it finds none. The returned view points into the buffer, which the next call may move
 * or replace. Both classes keep the first error in error_.
 */
#include "lineio.h"

#include "rawio.h"

#include <cerrno>
#include <cstring>

namespace zantrixhost {

namespace {

constexpr std::size_t first_capacity = std::size_t{1} << 20;

} // namespace

linereader::linereader(int fd, std::function<void()> before_wait)
    : fd_(fd), before_wait_(std::move(before_wait)), data_(new char[first_capacity]),
      capacity_(first_capacity) {}

bool linereader::next(std::string_view& line) {
    for (;;) {
        const char* start = data_.get() + begin_;
        const std::size_t unread = end_ - begin_;
        // The line of `length` bytes at start, consumed with `ending` bytes
        // after it; a CR before its end goes with the end.
        const auto take = [&](std::size_t length, std::size_t ending) {
            begin_ += length + ending;
            scanned_ = 0;
            if (length > 0 && start[length - 1] == '\r') --length;
            line = {start, length};
            ++number_;
            return true;
        };
        // scanned_ skips the bytes already searched before an earlier fill, so a long line is not
        // searched again from its start.
        if (const void* found = std::memchr(start + scanned_, '\n', unread - scanned_))
            return take(static_cast<std::size_t>(static_cast<const char*>(found) - start), 1);
        scanned_ = unread;
        // At end of input, a last line without a newline is still returned, and an empty remainder
        // ends reading.
        if (at_end_) return unread != 0 && take(unread, 0);
        if (!fill()) return false;
    }
}

bool linereader::fill() {
    // Keep the line begun; move it to the front, or grow for a long line.
    const std::size_t unread = end_ - begin_;
    if (begin_ > 0) {
        std::memmove(data_.get(), data_.get() + begin_, unread);
        begin_ = 0;
        end_ = unread;
    }
    // This point is reached only when one unfinished line fills the whole buffer. Doubling it, for
    // example from 1 MiB to 2 MiB, leaves room for the read.
    if (end_ == capacity_) {
        std::unique_ptr<char[]> bigger(new char[capacity_ * 2]);
        std::memcpy(bigger.get(), data_.get(), end_);
        data_ = std::move(bigger);
        capacity_ *= 2;
    }
    if (before_wait_) before_wait_();
    const long n = read_some(fd_, data_.get() + end_, capacity_ - end_);
    if (n < 0) {
        error_ = errno != 0 ? errno : EIO;
        return false;
    }
    if (n == 0) at_end_ = true;
    end_ += static_cast<std::size_t>(n);
    return true;
}

outbuffer::outbuffer(int fd) : fd_(fd), data_(new char[capacity]) {}

bool outbuffer::flush() {
    if (size_ > 0 && error_ == 0 && !write_all(fd_, data_.get(), size_))
        error_ = errno != 0 ? errno : EIO;
    size_ = 0;
    return error_ == 0;
}

void outbuffer::make_room(std::size_t) {
    flush();
}

void outbuffer::write_through(std::string_view text) {
    if (error_ == 0 && !write_all(fd_, text.data(), text.size())) error_ = errno != 0 ? errno : EIO;
}

} // namespace zantrixhost
