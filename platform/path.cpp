/*
 * Makes file names absolute by text alone, splits them into parts and compares them. Only
 * full_path asks for the current directory, and only for a relative or empty name; its handling of
 * ".." looks up no link. same_file starts from those texts and turns to device and inode numbers
 * when they differ. Letter case is changed for ASCII letters only, whatever the locale.
 */
#include "platform/path.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/runtime.h"

namespace platform {

namespace {

bool is_upper(char c) { return c >= 'A' && c <= 'Z'; }
bool is_lower(char c) { return c >= 'a' && c <= 'z'; }
char to_upper(char c) { return is_lower(c) ? static_cast<char>(c - 32) : c; }

}  // namespace

std::string full_path(std::string_view name) {
  std::string whole;
  if (name.empty() || name[0] != '/') {
    std::vector<char> cwd(4096);
    while (::getcwd(cwd.data(), cwd.size()) == nullptr) {
      if (errno == ENOENT) runtime_error(path_not_found);  // the directory is gone
      if (errno != ERANGE) io_error(errno);
      cwd.resize(cwd.size() * 2);
    }
    whole = cwd.data();
    whole += '/';
  }
  whole.append(name);

  // The parts are views into `whole`, which must stay unchanged until they are joined. In "/a/b",
  // the name "../c.txt" collects a and b, drops b and adds c.txt, giving "/a/c.txt".
  std::vector<std::string_view> parts;
  std::string_view rest = whole;
  while (!rest.empty()) {
    std::string_view::size_type slash = rest.find('/');
    std::string_view part = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // At the root ".." has nothing to drop: "/../x" becomes "/x".
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  std::string out;
  for (std::string_view p : parts) {
    out += '/';
    out.append(p);
  }
  // A name that ends with "/" (or none at all) names a directory: its file
  // name is empty, and only an extension can follow.
  if (name.empty() || name.back() == '/') out += '/';
  // Nothing is left for a name such as "/a/..", which is the root.
  return out.empty() ? "/" : out;
}

path_parts split_path(std::string_view full) {
  path_parts r;
  std::string_view::size_type slash = full.rfind('/');
  std::string_view last = full;
  if (slash != std::string_view::npos) {
    r.dir = std::string(full.substr(0, slash + 1));
    last = full.substr(slash + 1);
  }
  std::string_view::size_type dot = last.rfind('.');
  // ".profile" is all name; "b.tar.gz" gives "b.tar" and ".gz".
  if (dot == std::string_view::npos || dot == 0) {
    r.name = std::string(last);
  } else {
    r.name = std::string(last.substr(0, dot));
    r.ext = std::string(last.substr(dot));
  }
  return r;
}

bool same_ext(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (to_upper(a[i]) != to_upper(b[i])) return false;
  return true;
}

std::string ext_like(std::string_view pattern, std::string_view ext) {
  bool lower = false, upper = false;
  for (char c : pattern) {
    lower = lower || is_lower(c);
    upper = upper || is_upper(c);
  }
  std::string out(ext);
  // A pattern without letters, such as ".1", gives upper case.
  for (char& c : out) c = lower && !upper ? (is_upper(c) ? static_cast<char>(c + 32) : c) : to_upper(c);
  return out;
}

bool is_absent(const std::string& name) {
  struct stat st;
  // Other failures, such as a directory that may not be searched, do not count as absent.
  return ::stat(name.c_str(), &st) != 0 && errno == ENOENT;
}

bool same_file(const std::string& file, const std::string& other, bool follow) {
  // Equal texts suffice, even where no such file exists.
  if (full_path(other) == full_path(file)) return true;
  struct stat a, b;
  if (::stat(file.c_str(), &a) != 0) return false;
  // lstat describes a link itself, whose inode is not its target's.
  int r = follow ? ::stat(other.c_str(), &b) : ::lstat(other.c_str(), &b);
  return r == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace platform
