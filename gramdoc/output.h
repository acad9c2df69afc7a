#pragma once
// The files of a run: the SYN text read, the table beside it, the page
// and the SVG files written.

#include <string>

#include "gramdoc/analysis.h"
#include "gramdoc/syn_tree.h"
#include "gramdoc/xref.h"

namespace gramdoc {

/// The names of a run's files.
struct files {
  std::string name;     ///< the grammar's name: the SYN file's without folder and extension
  std::string syn;      ///< NAME.SYN
  std::string ll1;      ///< NAME.LL1 beside it
  std::string page;     ///< NAME.HTML, or the file of -o
  std::string svg_dir;  ///< the folder of --svg, or ""
};

/// The files of the SYN file `jmeno` + `pripona` and of the options.
files name_files(const std::string& jmeno, const std::string& pripona);

/// Refuses a run whose page or SVG files (named after the rules of `text`)
/// would be written over NAME.SYN or NAME.LL1: the line "Vstup je vystupni
/// soubor FILE" and exit code 1, nothing written.
void refuse_overwriting(const files& f, const syntax& text);

/// The name of each rule's SVG file in the folder of --svg.
std::vector<std::string> svg_names(const files& f, const syntax& text);

/// Lays out the diagrams `width` wide, and writes the page and, with
/// --svg, the SVG files.
void write_outputs(const files& f, syntax& text, const xref& refs, const analysis& table, double width);

}  // namespace gramdoc
