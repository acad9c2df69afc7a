#pragma once
// The LL(1) parse table: its construction from First and Follow entries,
// and the test for conflicting entries.

#include <functional>

#include "common/glob_var.h"

namespace lltable {

/// What is called after each conflict line, with the two neighbouring entries.
using po_konfliktu = std::function<void(const glob_var::pek&, const glob_var::pek&)>;

/// Builds tabulka, t_, NE and n_ from the grammar in the store.
void vytvor_tabulku();
/// Reports on stdout_ every pair of neighbouring entries with equal net
/// and ter, each followed by what `dale` writes; returns their number.
long testuj_tabulku(const po_konfliktu& dale = {});

}  // namespace lltable
