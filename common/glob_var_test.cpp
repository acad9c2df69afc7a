#include "common/glob_var.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

/// A source text without its comments and without the contents of its
/// string and character literals, line ends kept.
std::string code_of(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
      while (i < text.size() && text[i] != '\n') ++i;
      out += '\n';
    } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
      for (i += 2; i + 1 < text.size() && !(text[i] == '*' && text[i + 1] == '/'); ++i)
        if (text[i] == '\n') out += '\n';
      ++i;
    } else if (c == '"' || c == '\'') {
      out += c;
      for (++i; i < text.size() && text[i] != c; ++i)
        if (text[i] == '\\') ++i;
      out += c;
    } else {
      out += c;
    }
  }
  return out;
}

/// The identifiers of a source text.
std::set<std::string> identifiers(const std::string& code) {
  std::set<std::string> out;
  for (std::size_t i = 0; i < code.size();) {
    unsigned char c = static_cast<unsigned char>(code[i]);
    if (std::isalpha(c) || c == '_') {
      std::size_t j = i;
      while (j < code.size() && (std::isalnum(static_cast<unsigned char>(code[j])) || code[j] == '_')) ++j;
      out.insert(code.substr(i, j - i));
      i = j;
    } else if (std::isdigit(c)) {
      while (i < code.size() && (std::isalnum(static_cast<unsigned char>(code[i])) || code[i] == '_')) ++i;
    } else {
      ++i;
    }
  }
  return out;
}

/// The names a header declares at its top level, each with the line of its
/// declaration: variables, constants, types, aliases and functions.
std::map<std::string, std::size_t> declared_names(const std::string& code) {
  static const std::regex forms[] = {
      std::regex(R"(^\s*extern\s.*?(\w+)\s*;)"),
      std::regex(R"(^\s*(?:static\s+)?constexpr\s+[\w:<>]+\s+(\w+)\s*=)"),
      std::regex(R"(^\s*using\s+(\w+)\s*=)"),
      std::regex(R"(^\s*using\s+[\w:]*::(\w+)\s*;)"),
      std::regex(R"(^\s*struct\s+(\w+))"),
      std::regex(R"(^\s*[\w:]+\s+(\w+)\s*\([^)]*\)\s*;)"),
  };
  std::map<std::string, std::size_t> out;
  std::istringstream lines(code);
  std::size_t number = 0;
  for (std::string line; std::getline(lines, line);) {
    ++number;
    for (const std::regex& form : forms) {
      std::smatch m;
      if (std::regex_search(line, m, form)) out.emplace(m[1], number);
    }
  }
  return out;
}

/// The names of `header` that no line of it but their own declaration uses,
/// and that no text of `sources` uses.
std::vector<std::string> unused_names(const std::string& header, const std::vector<std::string>& sources) {
  std::string code = code_of(header);
  std::vector<std::set<std::string>> header_lines;
  std::istringstream lines(code);
  for (std::string line; std::getline(lines, line);) header_lines.push_back(identifiers(line));
  std::set<std::string> used;
  for (const std::string& s : sources) used.merge(identifiers(code_of(s)));
  std::vector<std::string> out;
  for (const auto& [name, line] : declared_names(code)) {
    bool by_header = false;
    for (std::size_t i = 0; i < header_lines.size(); ++i)
      if (i + 1 != line && header_lines[i].count(name)) by_header = true;
    if (!by_header && !used.count(name)) out.push_back(name);
  }
  return out;
}

std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(GlobVar, TheCheckFindsANameThatNothingUses) {
  std::string header =
      "extern int used;      // named below\n"
      "extern int alone;     ///< the only word of its line\n"
      "constexpr int size = 3;\n"
      "using list = int[size];\n"
      "extern list items;\n"
      "struct pair { int a; };\n"
      "void tell(const char* s);\n";
  std::vector<std::string> sources = {"int f() { return used + items[0]; } // alone, tell\n",
                                      "const char* s = \"pair\";\n"};
  EXPECT_EQ(unused_names(header, sources), (std::vector<std::string>{"alone", "pair", "tell"}));
}

// The store holds what is used: every name that glob_var.h declares is used
// by another declaration of the header or by a source outside the store's
// own unit (what glob_var.cpp alone sets, nothing reads).
TEST(GlobVar, EveryNameOfTheStoreIsUsed) {
  const fs::path root = SOURCE_DIR;
  std::vector<std::string> sources;
  for (const fs::directory_entry& folder : fs::directory_iterator(root)) {
    std::string name = folder.path().filename().string();
    if (!folder.is_directory() || name.starts_with(".") || name.starts_with("build")) continue;
    for (const fs::directory_entry& f : fs::directory_iterator(folder.path())) {
      std::string file = f.path().filename().string();
      bool code = file.ends_with(".cpp") || file.ends_with(".h");
      if (code && file != "glob_var.cpp" && file != "glob_var.h") sources.push_back(read_file(f.path()));
    }
  }
  ASSERT_GT(sources.size(), 50u);
  std::string header = read_file(root / "common" / "glob_var.h");
  ASSERT_GT(declared_names(code_of(header)).size(), 20u);
  EXPECT_EQ(unused_names(header, sources), std::vector<std::string>{});
}

}  // namespace
