/*
 * Works out the paths of a run from its options, stops it if an output would replace an input, and
 * writes the page and the SVG files. The folder of the SVG files is also their switch: while it is
 * empty, none are named or written. write_outputs replaces files without a test of its own, so
 * refuse_overwriting has to be called before it.
 */
#include "gramdoc/output.h"

#include "common/filearg.h"
#include "common/glob_var.h"
#include "common/options.h"
#include "gramdoc/expansion.h"
#include "gramdoc/page.h"
#include "gramdoc/svg.h"
#include "gramdoc/xml.h"
#include "platform/file.h"
#include "platform/path.h"
#include "platform/runtime.h"

namespace gramdoc {

namespace {

/// Writes `bytes` to the file `name`, replacing it whole.
void write_file(const std::string& name, const std::string& bytes) {
  platform::bin_file f;
  f.assign(name);
  f.rewrite();
  f.block_write(bytes.data(), bytes.size());
  f.close();
}

}  // namespace

files name_files(const std::string& jmeno, const std::string& pripona) {
  files f;
  f.syn = jmeno + pripona;
  f.ll1 = jmeno + filearg::vlastni_pripona(pripona, ".LL1");
  f.page = options::given("output") ? platform::full_path(options::value("output"))
                                    : jmeno + filearg::vlastni_pripona(pripona, ".HTML");
  if (options::given("svg")) {
    f.svg_dir = platform::full_path(options::value("svg"));
    // svg_names joins folder and name by plain concatenation, so the folder has to end with a
    // slash.
    if (!f.svg_dir.ends_with("/")) f.svg_dir += "/";
  }
  f.name = platform::split_path(f.syn).name;
  return f;
}

std::vector<std::string> svg_names(const files& f, const syntax& text) {
  std::vector<std::string> names;
  // The ids differ even for rules of one name, so a second rule s gets a file ending in -2 instead
  // of replacing the first.
  for (const std::string& id : rule_ids(text)) names.push_back(f.svg_dir + id.substr(5) + ".svg");  // without "rule-"
  return names;
}

void refuse_overwriting(const files& f, const syntax& text) {
  std::vector<std::string> outputs{f.page};
  if (!f.svg_dir.empty())
    for (const std::string& n : svg_names(f, text)) outputs.push_back(n);
  for (const std::string& out : outputs)
    if (platform::same_file(f.syn, out) || platform::same_file(f.ll1, out)) {
      glob_var::hlas_soubor("Vstup je vystupni soubor ", out);
      platform::halt(1);
    }
}

void write_outputs(const files& f, syntax& text, const xref& refs, const analysis& table, double width) {
  platform::place here("pis_stranku");
  auto defined = [&](const std::string& name) { return refs.rule_of.contains(name); };
  page p;
  p.name = f.name;
  p.syn_file = f.syn;
  p.text = &text;
  p.refs = &refs;
  p.table = &table;
  p.width = width;
  for (const rule& r : text.rules) p.diagrams.push_back(lay_out(r.alternatives, width, defined));
  // The table's nonterminals belong to the rules of the text that make them.
  for (const plain_rule& pr : expand(text)) p.rule_of.emplace(pr.left, pr.rule);
  glob_var::hlas_soubor("Pisi stranku (HTML) do souboru ", f.page);
  write_file(f.page, page_html(p));
  if (f.svg_dir.empty()) return;
  glob_var::hlas_soubor("Pisi obrazky (SVG) do adresare ", f.svg_dir);
  platform::make_folder(f.svg_dir);
  std::vector<std::string> names = svg_names(f, text);
  auto to = [&](const box& b) {
    // SVG files link to each other by bare file name within their folder. The name carries no
    // number, so a repeated rule name leads to its first rule.
    return b.k == box_kind::nonterminal ? page_id("", b.name) + ".svg" : std::string();
  };
  for (std::size_t i = 0; i < text.rules.size(); ++i)
    write_file(names[i], svg(p.diagrams[i], text.rules[i].name, to, true));
}

}  // namespace gramdoc
