# The lexical structure of ISO 7185 Pascal, as llparse's built-in lexer
# reads it: a description for PASCAL.LL1 (examples/PASCAL.SYN).
# Keywords (the grammar's words) match in any case; every other terminal
# without a line here, such as := or <=, matches its own text.
%keywords any

ident          [A-Za-z][A-Za-z0-9]*
unsigned_int   [0-9]+
unsigned_real  [0-9]+(\.[0-9]+([eE][+-]?[0-9]+)?|[eE][+-]?[0-9]+)
string         '([^'\n\r]|'')*'

# ISO's alternatives for [ ] and ^.
'['            \[|\(\.
']'            \]|\.\)
'^'            \^|@

# Blanks, and comments in { } and (* *): either opener closed by either closer.
%skip          [\ \t\f\v\r\n]+
%skip          (\{|\(\*)([^}*]|\*+[^})*])*\**(\}|\*\))

# A byte 26 ends the text, as for the built-in lexer: what follows it is skipped.
%skip          \x1a(.|\n)*
