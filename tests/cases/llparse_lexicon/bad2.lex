ident [a-z]+
nosuch [0-9]+
