// gramdoc: the grammar of NAME.SYN as a page of syntax diagrams, NAME.html.

int main() { return 0; }
