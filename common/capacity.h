#pragma once
// The store's capacities, chosen when the build is configured: the default
// store, or with LARGE_STORE the large one, which fills what the 16-bit
// numbers of the SYM and LL1 files can hold. The readers of the files take
// what fits them, with or without the store.

namespace capacity {

#ifdef LARGE_STORE
constexpr bool velky_sklad = true;        ///< the large store is built in
constexpr int max_atom = 65535;           ///< highest atom (word) number
constexpr int max_pravidel = 65535;       ///< highest rule index
constexpr int max_vektor = 65535;         ///< highest index into the right-side vector
constexpr int maxtab = 65535;             ///< highest parse-table index
#else
constexpr bool velky_sklad = false;       ///< the default store is built in
constexpr int max_atom = 700;             ///< highest atom (word) number
constexpr int max_pravidel = 1000;        ///< highest rule index
constexpr int max_vektor = 2000;          ///< highest index into the right-side vector
constexpr int maxtab = 6000;              ///< highest parse-table index
#endif
constexpr int znaku_na_slovo = 40;        ///< most characters in a stored word
static_assert(max_atom <= 0xFFFF && max_pravidel <= 0xFFFF && max_vektor <= 0xFFFF &&
                  maxtab <= 0xFFFF,
              "atoms, rules, right-side positions and table counts are 16-bit numbers in the files");

}  // namespace capacity
