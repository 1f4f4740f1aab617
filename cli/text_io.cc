/*
 * Moves lines between the host and file descriptors or memory. Output gathers in pending_ until a
 * line break, the size limit or a flush sends it on, and the first failed write is remembered in
 * error_. Descriptor calls interrupted by a signal are tried again. TerminalIn edits the line
 * itself, or hands over to plain_ when the terminal cannot be switched.
 */
#include "cli/text_io.h"

#include <termios.h>
#include <unistd.h>

#include <cerrno>

namespace tavimor::cli {

void FdOut::Write(std::string_view text) {
  if (error_ != 0) return;
  // Room for a look-up's answer at once, not grown piece by piece from a few bytes.
  constexpr std::size_t kFirstRoom = 4096;
  if (pending_.capacity() < kFirstRoom) pending_.reserve(kFirstRoom);
  pending_ += text;
  constexpr std::size_t kBufferSize = 64 * 1024;  // a batch's answers go out in pieces
  if ((line_buffered_ && text.find('\n') != std::string_view::npos) ||
      pending_.size() >= kBufferSize) {
    Flush();
  }
}

void FdOut::Flush() {
  std::size_t done = 0;
  while (done < pending_.size() && error_ == 0) {
    // write may take only part of the text, so the next round goes on from done.
    const ssize_t n = ::write(fd_, pending_.data() + done, pending_.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error_ = errno;
    } else if (n == 0) {
      // A result of 0 sets no errno; without an error of its own the loop would never end.
      error_ = EIO;
    } else {
      done += static_cast<std::size_t>(n);
    }
  }
  pending_.clear();
}

bool FdIn::ReadLine(std::string& line) {
  for (;;) {
    const std::size_t lf = buffer_.find('\n');
    if (lf != std::string::npos) {
      line.assign(buffer_, 0, lf);
      buffer_.erase(0, lf + 1);
      return true;
    }
    if (ended_) {
      if (buffer_.empty()) return false;
      // What is left without an LF is handed out once as the last line; the next call returns
      // false.
      line = std::move(buffer_);
      buffer_.clear();
      return true;
    }
    char chunk[4096];
    const ssize_t n = ::read(fd_, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ended_ = true;  // end of input, or an input that cannot be read
    } else {
      buffer_.append(chunk, static_cast<std::size_t>(n));
    }
  }
}

struct TerminalIn::Saved {
  termios Settings;
};

TerminalIn::TerminalIn(int fd) : fd_(fd), plain_(fd) {
  termios settings{};
  if (::tcgetattr(fd_, &settings) != 0) return;
  saved_ = new Saved{settings};
  // Without ISIG, Ctrl-C arrives as the byte 0x03 for ReadLine to handle, not as a signal that
  // could end the process before the destructor restores the settings.
  settings.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ISIG));
  settings.c_cc[VMIN] = 1;
  settings.c_cc[VTIME] = 0;
  raw_ = ::tcsetattr(fd_, TCSAFLUSH, &settings) == 0;
}

TerminalIn::~TerminalIn() {
  if (saved_ != nullptr) ::tcsetattr(fd_, TCSAFLUSH, &saved_->Settings);
  delete saved_;
}

bool TerminalIn::ReadLine(std::string& line) {
  if (!raw_) return plain_.ReadLine(line);
  line.clear();
  auto echo = [this](std::string_view text) {
    while (!text.empty()) {
      const ssize_t n = ::write(fd_, text.data(), text.size());
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return;
      text.remove_prefix(static_cast<std::size_t>(n));
    }
  };
  for (;;) {
    char c = 0;
    const ssize_t n = ::read(fd_, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    switch (c) {
      case '\r':
      case '\n':
        echo("\r\n");
        return true;
      case 0x1B:  // Escape
      case 0x03:  // Ctrl-C
      case 0x04:  // Ctrl-D
        echo("\r\n");
        return false;
      case 0x7F:
      case 0x08:
        if (!line.empty()) {
          line.pop_back();
          // Steps back, overwrites the character with a blank and steps back again.
          echo("\b \b");
        }
        break;
      default:
        if (static_cast<unsigned char>(c) >= 0x20) {
          line += c;
          echo(std::string_view(&c, 1));
        }
    }
  }
}

bool StringIn::ReadLine(std::string& line) {
  if (at_ >= text_.size()) return false;
  const std::size_t lf = text_.find('\n', at_);
  const std::size_t end = lf == std::string::npos ? text_.size() : lf;
  line.assign(text_, at_, end - at_);
  // For "a\nb" at_ goes from 0 to 2, then to 3, the end. An LF at the very end adds no empty line.
  at_ = lf == std::string::npos ? text_.size() : lf + 1;
  return true;
}

}  // namespace tavimor::cli
