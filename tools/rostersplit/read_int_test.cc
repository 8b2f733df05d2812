// The splitter's integer reader.
#include "tools/rostersplit/read_int.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>
#include <string>

namespace {

// Reads one number from a stream holding `text`; `rest` receives what is left.
std::int32_t read_text(const std::string& text, std::string* rest) {
  std::FILE* f = std::tmpfile();
  if (f == nullptr || std::fwrite(text.data(), 1, text.size(), f) != text.size() || std::fflush(f) != 0) {
    if (f != nullptr) std::fclose(f);
    throw std::runtime_error("cannot write a temporary file");
  }
  std::rewind(f);
  const std::int32_t v = brannoc::read_from(f);
  rest->clear();
  for (int c; (c = std::getc(f)) != EOF;) rest->push_back(static_cast<char>(c));
  std::fclose(f);
  return v;
}

TEST(RostersplitRead, Numbers) {
  struct Case {
    std::string text;
    std::int32_t value;
    std::string rest;
  } cases[] = {
      {"12", 12, ""},
      {"12\n34", 12, "34"},  // the character after the digits is consumed
      {"abc-12x9", -12, "9"},
      {"--5 ", -5, ""},
      {"-a-7", -7, ""},
      {"- x 3", -3, ""},  // a "-" anywhere before the digits counts
      {"+5", 5, ""},
      {"0012", 12, ""},
      {"-0", 0, ""},
      {"", 0, ""},
      {"abc", 0, ""},
      {"---", 0, ""},
      {"2147483647", 2147483647, ""},
      {"2147483648", 2147483647, ""},
      {"99999999999999999999 1", 2147483647, "1"},
      {"-2147483648", -2147483647 - 1, ""},
      {"-2147483649", -2147483647 - 1, ""},
  };
  for (const Case& c : cases) {
    std::string rest;
    EXPECT_EQ(read_text(c.text, &rest), c.value) << '"' << c.text << '"';
    EXPECT_EQ(rest, c.rest) << '"' << c.text << '"';
  }
}

}  // namespace
