// The host's terminal input and output, without the C++ streams: setting those up (the
// locale with all its facets) costs a one-look-up process about a tenth of its time.
#pragma once

#include <string>
#include <string_view>
#include <type_traits>

namespace tavimor::cli {

// Where the host writes text.
class TextOut {
 public:
  virtual ~TextOut() = default;
  virtual void Write(std::string_view text) = 0;
  // Hands what is collected to its destination (before the host waits for input).
  virtual void Flush() {}
  // Whether a write to the destination has failed; the text since is dropped.
  virtual bool Failed() const { return false; }

  TextOut& operator<<(std::string_view text) {
    Write(text);
    return *this;
  }
  TextOut& operator<<(const std::string& text) { return *this << std::string_view(text); }
  TextOut& operator<<(const char* text) { return *this << std::string_view(text); }
  TextOut& operator<<(char c) { return *this << std::string_view(&c, 1); }
  // Numbers in decimal.
  template <typename N>
  requires(std::is_integral_v<N> && !std::is_same_v<N, char> && !std::is_same_v<N, bool>) TextOut&
  operator<<(N number) {
    return *this << std::string_view(std::to_string(number));
  }
};

// A file descriptor (standard output or error). The text is collected and written in whole
// lines (line_buffered), when more than a buffer's worth has gathered, when flushed and at the
// end. After a failed write nothing more is written; Failed() and ErrorNumber() tell the
// caller, who reports it (the report cannot go where the failure happened).
class FdOut final : public TextOut {
 public:
  FdOut(int fd, bool line_buffered) : fd_(fd), line_buffered_(line_buffered) {}
  ~FdOut() override { Flush(); }
  FdOut(const FdOut&) = delete;
  FdOut& operator=(const FdOut&) = delete;

  void Write(std::string_view text) override;
  void Flush() override;
  bool Failed() const override { return error_ != 0; }
  int ErrorNumber() const { return error_; }  // errno of the failed write, 0 if none

 private:
  int fd_;
  bool line_buffered_;
  int error_ = 0;
  std::string pending_;
};

// Text collected in memory (tests).
class StringOut final : public TextOut {
 public:
  void Write(std::string_view text) override { text_ += text; }
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
};

// Where the host reads the lines a user types.
class LineIn {
 public:
  virtual ~LineIn() = default;
  // The next line without its LF (a CR before it stays); false at the end of the input. A last
  // line without an LF is a line.
  virtual bool ReadLine(std::string& line) = 0;
};

// A file descriptor (standard input), read as the user types: nothing is read before a line is
// asked for.
class FdIn final : public LineIn {
 public:
  explicit FdIn(int fd) : fd_(fd) {}
  bool ReadLine(std::string& line) override;

 private:
  int fd_;
  std::string buffer_;  // read past the last line handed out
  bool ended_ = false;
};

// The controlling terminal as --pick reads an answer there: keys are taken one by one without
// the terminal's own echo, so that Escape ends the answer at once (ReadLine returns false, as
// at the end of input or on Ctrl-C and Ctrl-D); typed characters are echoed and Backspace
// erases. The terminal's settings come back when the object goes. On a descriptor that is not
// a terminal it reads plain lines.
class TerminalIn final : public LineIn {
 public:
  explicit TerminalIn(int fd);
  ~TerminalIn() override;
  TerminalIn(const TerminalIn&) = delete;
  TerminalIn& operator=(const TerminalIn&) = delete;
  bool ReadLine(std::string& line) override;

 private:
  int fd_;
  bool raw_ = false;
  struct Saved;
  Saved* saved_ = nullptr;  // the terminal's settings before
  FdIn plain_;
};

// Lines of a text in memory (tests).
class StringIn final : public LineIn {
 public:
  explicit StringIn(std::string text) : text_(std::move(text)) {}
  bool ReadLine(std::string& line) override;

 private:
  std::string text_;
  std::size_t at_ = 0;
};

}  // namespace tavimor::cli
