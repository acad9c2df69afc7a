#pragma once
// The expansion passes: every bracketed part of a rule is replaced by a new
// nonterminal whose rule goes to the group file, read again by the next
// pass, until a pass extracts nothing; then the rules become the SNT file.

#include <string>

namespace rulexpand {

inline constexpr const char* fn = "temp_in.$$$";    ///< input of the current pass
inline constexpr const char* ffn = "temp_out.$$$";  ///< the output rules of all passes
inline constexpr const char* fxn = "temp_x.$$$";    ///< the rules extracted in the current pass

/// Copies the file `a` to `b` (replacing it) and reports the length of `a`.
void CopyFile(const std::string& a, const std::string& b, bool hlas = true);

/// Refuses the SYN file `zdroj` when the run would write over it: when it
/// is the SNT file `snt` or one of the temporary files, by name or as the
/// same file under another name. The refusal is reported, exit code 1.
void over_vstup(const std::string& zdroj, const std::string& snt);

/// Starts the run on the SYN file `zdroj`, which the first pass reads: the
/// output rules are created empty, the counters are zero.
void zacni_pruchody(const std::string& zdroj);

/// Makes one pass; true when the rules it extracted need another one. A
/// text nested deeper than any grammar is refused in the first pass
/// (reported, exit code 1).
bool proved_pruchod();

/// Ends the run: the totals, the faults of the SYN text and the unclosed
/// groups, the SNT file `snt`, the temporary files deleted. Returns the
/// exit code: 1 when a fault was reported, else 0.
int dokonci_beh(const std::string& snt);

}  // namespace rulexpand
