/*
 * linereader keeps one buffer whose unread bytes are [begin_, end_). next looks for the nearer LF
 * or CR with find, which remembers how far each search got, and returns views into the buffer.
 * When no line end is in view, next calls fill, which moves the unread bytes to the front, doubles
 * the buffer when it is full, runs the wait hook and reads what is there. outbuffer gathers output
 * in a fixed block and keeps the first errno.
 */
#include "lineio.h"

#include "rawio.h"

#include <cerrno>
#include <cstring>

namespace zantrixcli {

linereader::linereader(int fd, std::function<void()> before_wait, std::size_t block)
    : fd_(fd), before_wait_(std::move(before_wait)), data_(new char[block > 0 ? block : 1]),
      capacity_(block > 0 ? block : 1) {}

std::size_t linereader::search(std::size_t from, char c) const {
    const char* base = data_.get();
    const void* found = std::memchr(base + from, c, end_ - from);
    return found != nullptr ? static_cast<std::size_t>(static_cast<const char*>(found) - base)
                            : end_;
}

bool linereader::next(std::string_view& line) {
    for (;;) {
        // After a CR at the very end of the data, the next byte is checked once it arrives; at the
        // end of input there is nothing to skip.
        if (skip_lf_) {
            if (begin_ < end_) {
                skip_lf_ = false;
                if (data_[begin_] == '\n') ++begin_;
            } else if (at_end_) {
                skip_lf_ = false;
            } else {
                if (!fill()) return false;
                continue;
            }
        }
        const char* base = data_.get();
        const std::size_t lf = find(lf_, '\n');
        const std::size_t cr = find(cr_, '\r');
        // find returns end_ when there is no such byte, so stop < end_ means a line end is
        // present. Example: for unread "a\r\nb", CR is at 1 and LF at 2; the line is "a" and
        // begin_ moves past both bytes to "b".
        if (const std::size_t stop = lf < cr ? lf : cr; stop < end_) {
            line = {base + begin_, stop - begin_};
            ++number_;
            begin_ = stop + 1;
            if (stop == cr) {
                if (begin_ == end_)
                    skip_lf_ = true;
                else if (base[begin_] == '\n')
                    ++begin_;
            }
            return true;
        }
        if (at_end_) {
            if (begin_ == end_) return false;
            line = {base + begin_, end_ - begin_};
            ++number_;
            begin_ = end_;
            return true;
        }
        if (!fill()) return false;
    }
}

bool linereader::fill() {
    // Keep the line begun; move it to the front, or grow for a long line.
    const std::size_t unread = end_ - begin_;
    if (begin_ > 0) {
        std::memmove(data_.get(), data_.get() + begin_, unread);
        // Positions before begin_ become 0, which find then raises to the new begin_.
        lf_ = lf_ > begin_ ? lf_ - begin_ : 0;
        cr_ = cr_ > begin_ ? cr_ - begin_ : 0;
        begin_ = 0;
        end_ = unread;
    }
    if (end_ == capacity_) {
        // The buffer doubles only when the unread part of a line fills all of it.
        std::unique_ptr<char[]> bigger(new char[capacity_ * 2]);
        std::memcpy(bigger.get(), data_.get(), end_);
        data_ = std::move(bigger);
        capacity_ *= 2;
    }
    if (before_wait_) before_wait_();
    const long n = read_some(fd_, data_.get() + end_, capacity_ - end_);
    if (n < 0) {
        // A failure that leaves errno at 0 still records a nonzero error.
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
    // Bytes are dropped even on failure, so later puts never pile up behind a failed write.
    size_ = 0;
    return error_ == 0;
}

// The size is not needed: after flush the buffer is empty, and put writes text larger than the
// capacity straight through.
void outbuffer::make_room(std::size_t) {
    flush();
}

void outbuffer::write_through(std::string_view text) {
    if (error_ == 0 && !write_all(fd_, text.data(), text.size())) error_ = errno != 0 ? errno : EIO;
}

} // namespace zantrixcli
