# the calculator's tokens, with comments the built-in lexer does not know
ident [a-z]+
unsigned_int [0-9]+
%line-comment #
