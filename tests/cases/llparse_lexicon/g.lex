# the lexicon of g.ll1, found beside it
ident [a-z][a-z_]*
num   [0-9]+   # decimal only
%comment (* *) nested
