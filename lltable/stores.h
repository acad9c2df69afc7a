#pragma once
// The builder's work stores: First and Follow entries, the stacks of the
// two computations, their counts and high-water marks, the sorted inserts
// and finds, and the indicators at column 50 of the screen.

#include <cstdint>
#include <string_view>

#include "common/glob_var.h"
#include "platform/checked.h"

namespace lltable {

using glob_var::atom;
using glob_var::pek;
using glob_var::pekm;
using platform::checked_array;
using platform::subrange;

// Capacities of the work stores; the large store's hold every table entry
// together with one empty-string entry per rule, and a full word table.
constexpr long max_fsdf = glob_var::velky_sklad ? 2 * 65535 : 10000;  ///< capacity of FsDf
constexpr long max_fwdf = glob_var::velky_sklad ? 2 * 65535 : 10000;  ///< capacity of FwDf
constexpr long max_fwwk = glob_var::velky_sklad ? 65535 : 800;        ///< capacity of FwWk
constexpr long max_fwst = glob_var::velky_sklad ? 65535 : 800;        ///< capacity of FwSt
constexpr long max_buff = glob_var::velky_sklad ? 65535 : 300;        ///< capacity of Buff

/// One entry of the Follow stack: `clen` belongs to the group of the open call for `skupina`.
struct fwst_polozka {
  static constexpr bool empty_is_zero = true;  ///< the empty entry is all zero bytes
  atom skupina;
  atom clen;
  bool uplny = false;
};

using fsdf_typ = checked_array<pek, max_fsdf>;
using fwdf_typ = checked_array<pek, max_fwdf>;
using fwwk_typ = checked_array<pek, max_fwwk>;
using fwst_typ = checked_array<fwst_polozka, max_fwst>;
using navstiveno_typ = checked_array<bool, glob_var::max_atom>;

extern fsdf_typ* FsDf;              ///< First entries, each net's together, by ter, equal ter in insertion order
extern fwdf_typ* FwDf;              ///< final Follow entries, each net's together, by ter
extern fwwk_typ* FwWk;              ///< Follow entries under construction, by (net, ter)
extern fwst_typ* FwSt;              ///< the groups of the open Follow calls
extern navstiveno_typ* navstiveno;  ///< nonterminals whose Follow call started in this top-level call
extern checked_array<pek, max_buff> Buff;  ///< First entries waiting to be inserted

extern subrange<max_fsdf> FsDf_pocet;
extern subrange<max_fwdf> FwDf_pocet;
extern subrange<max_fwwk> FwWk_pocet;
extern subrange<max_fwst> FwSt_pocet;
extern subrange<max_buff> Buff_pocet;
extern std::int32_t FwWk_max;
extern std::int32_t FwSt_max;
extern std::int32_t Buff_max;
extern std::int32_t Ne_max;

/// Clears the store's grammar, table and nullable list, allocates the five
/// work blocks (once) and clears them with every count and mark.
void priprav_sklady();

/// Shows `popis` and `hodnota` at column 50 of row `radek`, the cursor kept.
void ukaz_stav(std::uint8_t radek, std::string_view popis, std::int32_t hodnota);

/// Adds a table entry behind the others; an entry already present changes
/// nothing.
void vloz_tab(pek p);
/// Adds a table entry that its caller knows not to be in the table yet,
/// without looking for it (the build's own entries).
void pridej_tab(pek p);
/// Puts the table in order: by net, then ter, then prav.
void setrid_tab();
/// Adds a First entry to those of its net, behind those of equal ter; an
/// entry equal in all three fields to a stored one changes nothing. A net's
/// entries stand in FsDf, together and by ter, once it is looked up with
/// najdi_fsdf (or uzavri_fsdf runs): its group then goes behind the others.
/// True when the entry was new.
bool vloz_fsdf(pek p);
/// Adds a First entry that its caller knows not to be in FsDf yet, without
/// looking for it (the First computation's own entries).
void pridej_fsdf(pek p);
/// True when FsDf holds an entry equal to p in all three fields.
bool je_v_fsdf(pek p);
/// Puts every entry of FsDf in its place and, when there are nullable
/// nonterminals, whose Follow entries are looked up in it, makes the set
/// of its entries.
void uzavri_fsdf();
/// Inserts a final Follow entry among those of its net, which stand
/// together by ter, a net's first entry opening its group at the end; a
/// pair already present changes nothing.
void vloz_fwdf(atom net, atom ter);
/// Adds a Follow entry under construction behind the others; a pair
/// already present changes nothing. The entries of one open call stand
/// together, behind those of the calls it is nested in.
void vloz_fwwk(atom net, atom ter);
/// Gives the entries od .. FwWk_pocet (those of a call that ended) `net`,
/// the call it was nested in, whose entries end at od - 1; pairs already
/// there go.
void sloz_fwwk(long od, atom net);
/// Sorts the entries od .. FwWk_pocet by (net, ter).
void setrid_fwwk_od(long od);
/// Adds a nullable nonterminal to NE, behind the others; one already
/// present changes nothing.
void vloz_ne(atom a);
/// Puts NE in ascending order.
void setrid_ne();

/// A position in a work store.
using pozice = std::int32_t;
static_assert(max_fsdf <= INT32_MAX && max_fwdf <= INT32_MAX, "positions fit a pozice");

/// Position of the first entry of `a` in FsDf, 0 when none.
pozice najdi_fsdf(atom a);
/// Position of the first entry of `a` in FwDf, 0 when none.
pozice najdi_fwdf(atom a);
/// Position of the first entry of `a` in FwWk, 0 when none (a walk of the
/// store; the Follow computation knows where its entries begin).
pozice najdi_fwwk(atom a);

/// Sorts FwWk by (net, ter) and drops repeated pairs.
void setrid_fwwk();

/// Pushes an entry onto Buff and raises its mark.
void pridej_buff(pek p);
/// Takes the top entry off Buff.
pek odeber_buff();
/// Pushes an entry onto FwSt and raises its mark.
void pridej_fwst(fwst_polozka e);
/// Inserts a copy of the entry at `v` with `clen` = `clen` at position v + 1,
/// moving the entries above up; raises the mark.
void vloz_fwst_za(long v, atom clen);

}  // namespace lltable
