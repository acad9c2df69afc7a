#pragma once
// llparse: parses text with an LL(1) table that lltable made (a NAME.LL1
// file). The header a user includes: the table (table.h), the readers of
// the input (reader.h), the built-in lexer of the Pascal family (lexer.h),
// the token-stream format for other lexers (token_stream.h) and the
// predictive parser (parser.h).
//
// Nothing here ends the process: every failure comes back as a value, save
// a failed allocation, which throws std::bad_alloc as the standard library
// does (the parser's stack reports it as reaching its limit). A table is
// one that load_table filled, or an empty one, which the parser takes as
// refusing every input.

#include "lexer.h"
#include "parser.h"
#include "reader.h"
#include "table.h"
#include "token_stream.h"
