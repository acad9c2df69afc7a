/* Counts the lines, words and bytes of its input, as wc does. */
int getchar();
int printf(char format[], int a, int b, int c);

int in_word = 0, lines = 0, words = 0, bytes = 0;
int mask = 0x1F;

int is_blank(int c) {
  return c == ' ' || c == '\t' || c == '\n' || c == 0x0D;
}

int main(void) {
  int c;
  while ((c = getchar()) != -1) {   // -1 is the end of the input
    bytes++;
    if (c == '\n') lines += 1;
    if (is_blank(c)) in_word = 0;
    else if (!in_word) {
      in_word = 1;
      ++words;
    }
  }
  printf("%d %d %d\n", lines, words, bytes);
  return 0;
}
