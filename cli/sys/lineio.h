// Lines in, text out, through large blocks: a reader that hands out one
// line at a time from what has arrived, and an output buffer that notes the
// first failed write instead of losing it.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>

namespace zantrixcli {

class linereader {
  public:
    // Reads `fd`; `before_wait` runs before every read that may have to
    // wait for input (the output is flushed there, so that a program on
    // the other end of a pipe sees each answer before it asks again).
    // `block` is the first buffer's size (it doubles for longer lines).
    explicit linereader(int fd, std::function<void()> before_wait = {},
                        std::size_t block = std::size_t{1} << 20);

    // The next line, without its end: LF, CRLF or a lone CR (old Mac
    // files). A CR ends its line at once, so an answer to a CR-ended line
    // never waits for the byte after it; an LF right after it is skipped
    // when it comes. The last line needs no end. False at the end of the
    // input or when reading fails (error() then holds errno). A line lives
    // until the next call. Memory grows with the longest line only.
    bool next(std::string_view& line);

    // The number of the line last returned, from 1.
    long number() const { return number_; }
    int error() const { return error_; }

  private:
    bool fill();
    // The first `c` at or after `from` in the unread bytes, or end_;
    // `from` keeps the answer, so the search goes on from there next time.
    std::size_t find(std::size_t& from, char c) {
        if (from < begin_) from = begin_;
        if (from < end_ && data_[from] != c) from = search(from, c);
        return from;
    }
    std::size_t search(std::size_t from, char c) const;

    int fd_;
    std::function<void()> before_wait_;
    std::unique_ptr<char[]> data_;
    std::size_t capacity_;
    std::size_t begin_ = 0; // the unread bytes are [begin_, end_)
    std::size_t end_ = 0;
    // [begin_, lf_) holds no LF and [begin_, cr_) no CR: each byte is
    // searched for either once, however the lines end.
    std::size_t lf_ = 0;
    std::size_t cr_ = 0;
    bool skip_lf_ = false; // the last line ended in a CR at the end of the data
    bool at_end_ = false;
    long number_ = 0;
    int error_ = 0;
};

class outbuffer {
  public:
    explicit outbuffer(int fd);

    void put(std::string_view text) {
        if (size_ + text.size() > capacity) make_room(text.size());
        if (size_ + text.size() <= capacity) {
            text.copy(data_.get() + size_, text.size());
            size_ += text.size();
        } else {
            write_through(text);
        }
    }
    // Room for `n` <= capacity bytes to be written at the pointer
    // returned, then commit(end).
    char* room(std::size_t n) {
        if (size_ + n > capacity) make_room(n);
        return data_.get() + size_;
    }
    void commit(const char* end) { size_ = static_cast<std::size_t>(end - data_.get()); }

    // Writes what is buffered; false once any write has failed (error()
    // then holds errno). After a failure output is dropped.
    bool flush();
    bool failed() const { return error_ != 0; }
    int error() const { return error_; }

    static constexpr std::size_t capacity = std::size_t{1} << 16;

  private:
    void make_room(std::size_t n);
    void write_through(std::string_view text);

    int fd_;
    std::unique_ptr<char[]> data_;
    std::size_t size_ = 0;
    int error_ = 0;
};

} // namespace zantrixcli
