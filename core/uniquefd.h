#pragma once
// A file descriptor that closes itself. The file layer's descriptors are built
// on it, and so is the modem log's writer, which opens root's folders and
// files one name at a time with openat and O_NOFOLLOW, where a path-based
// operation of the file layer could be led elsewhere by a symlink.

class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept;
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    ~UniqueFd();

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // Gives the descriptor up without closing it.
    int release();
    // Closes it now and reports the result, for a caller that cares: a write
    // error may show only at the close. False when there was none to close.
    bool close();

private:
    int fd_ = -1;
};
