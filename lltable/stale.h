#pragma once
// A symbol table older than the last check of its grammar: gramcheck keeps
// NAME.SYM of the last sound version and writes a faulty one as NAME.$$$.

#include <string>

namespace lltable {

/// Before a symbol table `jmeno` + `pripona` is loaded: when `pripona` is
/// .SYM and NAME.$$$ beside it is not older, writes a warning line to
/// stdout_, or with `prisne` a refusal and ends the program with code 1.
void over_aktualnost(const std::string& jmeno, const std::string& pripona, bool prisne);

}  // namespace lltable
