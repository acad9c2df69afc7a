#include "gramdoc/syn_tree.h"

#include <algorithm>
#include <string_view>

#include "common/ascii.h"
#include "common/glob_var.h"
#include "common/markers.h"
#include "common/syn_check.h"
#include "common/syn_nesting.h"
#include "platform/file.h"
#include "platform/runtime.h"

namespace gramdoc {

namespace {

/// One word of the text: its bytes, its place, and for an opening bracket
/// what the passes make of it.
struct word {
  std::string text;
  pozice at;
  syn_nesting::vyjmuti taken;
};

/// The words of the text, collected as the reader hands them to the checks.
std::vector<word>* collected = nullptr;

/// The reader's hook while the text is read: the word to the checks and to
/// the collection.
void hear(std::string_view w, pozice od, pozice po) {
  syn_check::zkontroluj_slovo(w, od, po);
  if (!syn_reader::je_konec(w)) collected->push_back({std::string(w), od, {}});
}

/// True for the word of one character `c`.
bool is(const word& w, char c) { return w.text.size() == 1 && w.text[0] == c; }

/// True for a word that begins with a letter or "_": a name.
bool is_name(const word& w) { return ascii::is_name_start(w.text[0]); }

/// The special that a marker character becomes, or "" for another word.
std::string_view special(const word& w) { return w.text.size() == 1 ? markers::specialni(w.text[0]) : ""; }

/// The kind of an opening bracket word, or the item kind of an ordinary one.
kind bracket_kind(char c) { return c == '(' ? kind::group : c == '[' ? kind::option : kind::repetition; }

/// The closing bracket of kind `k`.
char closing(kind k) { return k == kind::group ? ')' : k == kind::option ? ']' : '}'; }

/// Builds the rules from the words, as the checks read their structure: a
/// rule is a name, "=", a body and "."; a name and "=" begin a new rule
/// wherever they stand, and a "." inside brackets ends none; a closing
/// bracket closes the nearest open one of its kind, with those opened
/// inside it, and is passed over when none is; a bracket left open is
/// closed where its rule ends.
class builder {
 public:
  explicit builder(const std::vector<word>& words) : w_(words) {}

  /// The rules of all the words.
  std::vector<rule> build() {
    for (i_ = 0; i_ < w_.size(); ++i_) step();
    end_rule();
    return std::move(rules_);
  }

 private:
  /// An open bracket: the item it becomes.
  struct open {
    item it;
  };

  /// True when the words at i are a name and "=": a rule begins there.
  bool rule_begins(std::size_t i) const {
    return i + 1 < w_.size() && is_name(w_[i]) && is(w_[i + 1], '=');
  }

  /// The alternatives being filled: of the innermost open bracket, else the rule's.
  std::vector<alternative>& alternatives() {
    return open_.empty() ? rules_.back().alternatives : open_.back().it.alternatives;
  }

  /// Adds an item to the alternative being filled.
  void add(item it) {
    rules_.back().last_line = w_[i_].at.radek;
    alternatives().back().items.push_back(std::move(it));
  }

  /// Closes the innermost open bracket into the sequence around it.
  void close_one() {
    item it = std::move(open_.back().it);
    open_.pop_back();
    alternatives().back().items.push_back(std::move(it));
  }

  /// Ends the rule being read, closing what it left open.
  void end_rule() {
    if (rules_.empty()) return;
    while (!open_.empty()) close_one();
    in_rule_ = false;
  }

  /// Takes the word at i_.
  void step() {
    const word& w = w_[i_];
    if (w.text == "\t") return;  // read as a blank by the next program
    if (rule_begins(i_)) {
      end_rule();
      rules_.push_back(rule{w.text, w.at, w.at.radek, {}});
      rules_.back().alternatives.push_back(alternative{{}, w_[i_ + 1].at, {}});
      ++i_;  // the "="
      in_rule_ = true;
      return;
    }
    if (!in_rule_) return;  // passed over up to the next rule
    if (w.text.size() == 1) {
      char c = w.text[0];
      switch (c) {
        case '.':
          // Inside brackets it ends no rule: a name and "=" after it begin
          // the next one, as anywhere.
          if (open_.empty()) {
            rules_.back().last_line = w.at.radek;
            end_rule();
          }
          return;
        case '=':
          return;  // a fault of its own: it stands for nothing
        case '/':
          alternatives().push_back(alternative{{}, w.at, {}});
          return;
        case '(':
        case '[':
        case '{': {
          item it;
          it.k = bracket_kind(c);
          it.text = w.text;
          it.at = w.at;
          it.alternatives.push_back(alternative{{}, w.at, {}});
          open_.push_back({std::move(it)});
          rules_.back().last_line = w.at.radek;
          return;
        }
        case ')':
        case ']':
        case '}': {
          auto same = std::find_if(open_.rbegin(), open_.rend(), [&](const open& o) { return closing(o.it.k) == c; });
          if (same == open_.rend()) return;  // none of its kind is open: a word of the group around it
          rules_.back().last_line = w.at.radek;
          for (std::size_t keep = std::size_t(open_.rend() - same) - 1; open_.size() > keep;) close_one();
          return;
        }
        default:
          break;
      }
    }
    item it;
    it.at = w.at;
    if (std::string_view s = special(w); !s.empty()) {
      it.k = kind::marker;
      it.text = s;
    } else if (w.text[0] == '\'') {
      it.k = kind::terminal;
      it.text = w.text;
    } else {
      it.k = kind::nonterminal;  // a name, or a character of no meaning, which becomes one
      it.text = w.text;
    }
    add(std::move(it));
  }

  const std::vector<word>& w_;
  std::size_t i_ = 0;
  std::vector<rule> rules_;
  std::vector<open> open_;
  bool in_rule_ = false;
};

/// Gives every bracket of the alternatives its numbers, found by the place
/// of its opening word among the words.
void number(std::vector<alternative>& alts, const std::vector<word>& words, std::size_t& next) {
  for (alternative& a : alts)
    for (item& it : a.items) {
      if (it.k != kind::group && it.k != kind::option && it.k != kind::repetition) continue;
      // The brackets stand in the tree in the order of the text.
      while (next < words.size() && !(words[next].at.radek == it.at.radek && words[next].at.sloupec == it.at.sloupec))
        ++next;
      if (next < words.size()) {
        const syn_nesting::vyjmuti& v = words[next].taken;
        if (v.sama.druh != 0) it.number = syn_nesting::cislo(v.sama);
        if (v.telo.druh != 0) it.body_number = syn_nesting::cislo(v.telo);
        ++next;
      }
      number(it.alternatives, words, next);
    }
}

/// The whole file's bytes.
std::string file_bytes(const std::string& path) {
  platform::bin_file f;
  f.assign(path);
  f.reset();
  std::string bytes(static_cast<std::size_t>(f.file_size()), '\0');
  std::size_t got = 0;
  while (got < bytes.size()) {
    std::size_t n = f.block_read(bytes.data() + got, bytes.size() - got);
    if (n == 0) break;
    got += n;
  }
  bytes.resize(got);
  f.close();
  return bytes;
}

}  // namespace

std::string generated_name(kind k, std::int32_t n) {
  return std::string(k == kind::group ? "_k" : k == kind::option ? "_h" : "_s") + std::to_string(n);
}

std::vector<std::string> split_lines(std::string_view text) {
  if (std::size_t end = text.find(glob_var::eof_char); end != std::string_view::npos) text = text.substr(0, end);
  std::vector<std::string> lines;
  std::size_t from = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\n' && text[i] != '\r') continue;
    lines.emplace_back(text.substr(from, i - from));
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    from = i + 1;
  }
  if (from < text.size()) lines.emplace_back(text.substr(from));
  return lines;
}

syntax read_syntax(const std::string& path, const std::string& shown) {
  platform::place here("cti_obecnou_syntax");
  syntax s;
  std::vector<word> words;
  syn_reader::f.assign(path);
  syn_reader::f.reset();
  syn_reader::input_char = ' ';
  syn_check::zacni_kontrolu(shown);
  syn_nesting::zacni_vnoreni();
  collected = &words;
  syn_reader::po_slovu = hear;
  bool too_deep = false;
  for (std::string_view w = syn_reader::cti_slovo(); !syn_reader::je_konec(w); w = syn_reader::cti_slovo()) {
    if (w.size() != 1 || std::string_view("()[]{}").find(w[0]) == std::string_view::npos) continue;
    if (!syn_nesting::sleduj_zavorku(w[0], &words.back().taken)) {
      // As rulexpand, the run stops here: what came before is drawn.
      pozice kde;
      if (syn_check::misto_slova(kde)) syn_check::hlas_chybu(kde, syn_nesting::prilis_hluboko());
      words.pop_back();
      too_deep = true;
      break;
    }
  }
  syn_reader::po_slovu = nullptr;
  collected = nullptr;
  syn_reader::f.close();

  builder b(words);
  s.rules = b.build();
  std::size_t next = 0;
  for (rule& r : s.rules) number(r.alternatives, words, next);

  // The groups left open, as rulexpand reports them: those of the text at
  // their brackets among the other faults, those of later passes after them.
  std::vector<std::string> later;
  if (!too_deep) {
    // A quoted word that the end of the text left open takes what follows
    // it in the next pass.
    std::string_view open_quote;
    if (!words.empty()) {
      std::string_view last = words.back().text;
      if (last[0] == '\'' && (last.size() == 1 || last.back() != '\'') && last.size() < 251) open_quote = last;
    }
    for (const syn_nesting::skupina& g : syn_nesting::neuzavrene(open_quote)) {
      kind k = bracket_kind(g.druh);
      std::string line = syn_check::chybi_zavorka(generated_name(k, syn_nesting::cislo(g)), closing(k));
      if (g.pruchod > 1) {
        later.push_back(line);
        continue;
      }
      for (const word& w : words)
        if (w.taken.sama.druh == g.druh && w.taken.sama.pruchod == 1 && w.taken.sama.poradi == g.poradi)
          syn_check::hlas_neuzavrenou(w.at, line);
    }
  }
  s.findings = syn_check::radky_nalezu(s.faulty);
  s.findings.insert(s.findings.end(), later.begin(), later.end());
  s.faulty = s.faulty || !later.empty() || too_deep;
  s.lines = split_lines(file_bytes(path));
  return s;
}

}  // namespace gramdoc
