#pragma once
// The LL(1) parse table: its construction from First and Follow entries,
// and the test for conflicting entries.

namespace lltable {

/// Builds tabulka, t_, NE and n_ from the grammar in the store.
void vytvor_tabulku();
/// Reports on stdout_ every pair of entries with equal net and ter.
void testuj_tabulku();

}  // namespace lltable
