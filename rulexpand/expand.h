#pragma once
// The expansion passes: every bracketed part of a rule is replaced by a new
// nonterminal whose rule goes to the group file, read again by the next
// pass, until a pass extracts nothing; then the rules become the SNT file.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/file.h"

namespace rulexpand {

inline constexpr const char* fn = "temp_in.$$$";    ///< input of the current pass
inline constexpr const char* ffn = "temp_out.$$$";  ///< the output rules of all passes
inline constexpr const char* fxn = "temp_x.$$$";    ///< the rules extracted in the current pass

extern std::string s;         ///< the current word
extern std::int32_t Pruchod;  ///< number of the current pass, from 1
extern std::int32_t level;    ///< nesting of the bracket kind being copied
extern std::int32_t _k;       ///< groups "(" replaced so far in this run
extern std::int32_t _h;       ///< options "[" replaced so far in this run
extern std::int32_t _s;       ///< repetitions "{" replaced so far in this run
extern std::string cislo;     ///< decimal text of the number of the nonterminal being made
extern int y;                 ///< screen row of the current pass's live counters
extern platform::text_file ff;  ///< the output rules, SNT text
extern platform::text_file fx;  ///< the group file, SYN text

/// Copies the file `a` to `b` (replacing it) and reports the length of `a`.
void CopyFile(const std::string& a, const std::string& b);

/// Writes a word of the output rules, with its blank; "#" ends the line.
void pis_slovo(std::string_view w);

/// Writes a piece of an extracted rule, with its blank; "." ends the line.
void pis_x(std::string_view w);

/// The counters of replaced brackets as shown: "[] h {} s () k".
const std::string& pocitadla();

/// Starts the run on the SYN file `zdroj`: the first pass's input is its
/// copy, the output rules are created empty, the counters are zero.
void zacni_pruchody(const std::string& zdroj);

/// Makes one pass; true when the rules it extracted need another one.
bool proved_pruchod();

/// Ends the run: the totals, the faults of the SYN text and the unclosed
/// groups, the SNT file `snt`, the temporary files deleted. Returns the
/// exit code: 1 when a fault was reported, else 0.
int dokonci_beh(const std::string& snt);

}  // namespace rulexpand
