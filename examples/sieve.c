// The primes below a limit, by the sieve of Eratosthenes.
int printf(char format[], int n);

char composite[1000];
int limit = 1000;

void sieve(int n) {
  int i, j;
  for (i = 2; i * i < n; i++) {
    if (composite[i]) continue;
    for (j = i * i; j < n; j += i) composite[j] = 1;
  }
}

int main() {
  int i, count = 0;
  int table[4] = {0x10, 0XfF, 7, 'a'};
  sieve(limit);
  for (i = 2; i < limit; i = i + 1)
    if (!composite[i]) {
      count++;
      /* a long comment
         over two lines */
      if (count % 10 == 0 && i > table[0]) printf("%d\n", i);
      else { }
    }
  while (count > 0) {
    count -= 1;
    if (count == 3) break;
  }
  printf("done: \"%d\" primes\n", count);
  return count >= 0;
}
