// The host's terminal input and output: lines as the user typed them, text written when its
// line is complete or at the end.
#include "cli/text_io.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/fixture_db.h"

namespace tavimor::cli {
namespace {

std::vector<std::string> AllLines(LineIn& in) {
  std::vector<std::string> lines;
  for (std::string line; in.ReadLine(line);) lines.push_back(line);
  return lines;
}

TEST(TextIoTest, LinesAsTyped) {
  struct Case {
    std::string input;
    std::vector<std::string> lines;
  };
  const std::string long_line(10000, 'w');  // longer than one read of the input
  const Case cases[] = {
      {"", {}},
      {"a\nb\n", {"a", "b"}},
      {"a\r\nb", {"a\r", "b"}},  // the CR stays; a last line without LF counts
      {"\n\n", {"", ""}},
      {long_line + "\nx\n", {long_line, "x"}},
  };
  for (const Case& c : cases) {
    StringIn text(c.input);
    EXPECT_EQ(AllLines(text), c.lines) << c.input.substr(0, 20);

    fixture::TempDir dir;
    fixture::WriteFileBytes(dir.File("typed"), c.input);
    const int fd = ::open(dir.File("typed").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    FdIn file(fd);
    EXPECT_EQ(AllLines(file), c.lines) << c.input.substr(0, 20);
    ::close(fd);
  }
}

// What the other end of a pipe has received so far.
std::string Received(int fd) {
  std::string got;
  char chunk[256];
  for (ssize_t n; (n = ::read(fd, chunk, sizeof chunk)) > 0;) got.append(chunk, n);
  return got;
}

TEST(TextIoTest, OutputGoesOutByLinesOrAtTheEnd) {
  for (const bool line_buffered : {true, false}) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ASSERT_EQ(::fcntl(ends[0], F_SETFL, O_NONBLOCK), 0);
    {
      FdOut out(ends[1], line_buffered);
      out << "words (" << std::size_t{3} << ", " << -2 << ')';
      EXPECT_EQ(Received(ends[0]), "");
      out << ":\n"
          << "next";
      EXPECT_EQ(Received(ends[0]), line_buffered ? "words (3, -2):\n" : "");
      out.Flush();
      EXPECT_EQ(Received(ends[0]), line_buffered ? "next" : "words (3, -2):\nnext");
      out << " and the rest";
    }
    EXPECT_EQ(Received(ends[0]), " and the rest");  // written when the output goes
    ::close(ends[0]);
    ::close(ends[1]);
  }
}

}  // namespace
}  // namespace tavimor::cli
