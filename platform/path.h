#pragma once
// File names: an absolute, textually resolved path split into directory,
// name and extension.

#include <string>
#include <string_view>

namespace platform {

/// A path split into its three parts: `dir` ends with "/", `ext` keeps its dot.
struct path_parts {
  std::string dir;
  std::string name;
  std::string ext;
};

/// Makes `name` absolute (the current directory in front of a relative
/// name), resolves "." and ".." textually and joins with "/"; an empty name
/// or one that ends with "/" keeps a final "/".
std::string full_path(std::string_view name);

/// Splits a full path. The extension runs from the last dot of the final
/// component to its end; a dot that begins the component starts none.
path_parts split_path(std::string_view full);

/// True when the two extensions are equal regardless of case.
bool same_ext(std::string_view a, std::string_view b);

/// True when `other` names the file `file`: by its full path, or as the
/// same file under another name (a link, a hard link). `file` is looked up
/// through links; `other` too when `follow` is set.
bool same_file(const std::string& file, const std::string& other, bool follow = true);

/// `ext` (given in upper case) in the case of `pattern`: lower when the
/// pattern has lower-case letters and no upper-case ones, else upper.
std::string ext_like(std::string_view pattern, std::string_view ext);

/// True when nothing stands under `name` (a link that leads nowhere
/// included): opening it would fail with "file not found".
bool is_absent(const std::string& name);

}  // namespace platform
