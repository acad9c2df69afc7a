%skip
ident [a-
num (0|1
%comments x
%comment /*
if x*
num a\q
%keywords odd
