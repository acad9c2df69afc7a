# An Oberon-style language, for oberon.ll1 (oberon.syn): keywords in upper
# case only (END is the keyword, end an identifier), nested (* *) comments,
# hexadecimal numbers 0FFH and character constants 0DX.
%keywords upper

ident      [A-Za-z][A-Za-z0-9]*
integer    [0-9]+|[0-9][0-9A-F]*H
# A real needs a digit after its point, so that 1..2 is 1, .., 2.
real       [0-9]+\.[0-9]+(E[+-]?[0-9]+)?
string     "[^"\n]*"
character  [0-9][0-9A-F]*X

%comment   (* *) nested
