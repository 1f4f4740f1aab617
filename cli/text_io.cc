#include "cli/text_io.h"

#include <unistd.h>

#include <cerrno>

namespace tavimor::cli {

void FdOut::Write(std::string_view text) {
  pending_ += text;
  if (line_buffered_ && text.find('\n') != std::string_view::npos) Flush();
}

void FdOut::Flush() {
  std::size_t done = 0;
  while (done < pending_.size()) {
    const ssize_t n = ::write(fd_, pending_.data() + done, pending_.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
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

bool StringIn::ReadLine(std::string& line) {
  if (at_ >= text_.size()) return false;
  const std::size_t lf = text_.find('\n', at_);
  const std::size_t end = lf == std::string::npos ? text_.size() : lf;
  line.assign(text_, at_, end - at_);
  at_ = lf == std::string::npos ? text_.size() : lf + 1;
  return true;
}

}  // namespace tavimor::cli
