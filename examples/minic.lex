# A small C, for minic.ll1 (minic.syn): keywords in lower case only, as C
# has them (Int is an identifier).
%keywords lower

ident      [A-Za-z_][A-Za-z0-9_]*
number     0[xX][0-9A-Fa-f]+|[0-9]+
string     "([^"\\\n]|\\.)*"
character  '([^'\\\n]|\\.)'

%comment      /* */
%line-comment //
