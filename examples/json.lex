# JSON as RFC 8259 defines it, for json.ll1 (json.syn). The literal names
# true, false and null are the grammar's terminals, in lower case only.
%keywords lower

# A string: any byte from 32 on but " and \, or an escape; UTF-8 passes as bytes.
string   "([\x20\x21\x23-\x5b\x5d-\xff]|\\(["\\/bfnrt]|u[0-9A-Fa-f]{4}))*"
# A number: a minus sign, an integer part without leading zeros, a fraction, an exponent.
number   -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?

# Blanks are space, tab, LF and CR, as without a %skip line; there are no comments.
%skip    [\ \t\n\r]+
