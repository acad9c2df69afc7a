program sort(output);

{ Sorts the same pseudo-random numbers three ways (insertion sort,
  quicksort and heapsort), counts the comparisons each one makes and
  checks that the results agree. }

const
  size = 2000;
  seed = 4711;
  modulus = 65536;
  multiplier = 25173;
  increment = 13849;

type
  index = 1..size;
  vector = array [index] of integer;

var
  original, sorted, work: vector;
  comparisons: integer;
  random, i: integer;
  allgood: boolean;

{ The next number of a linear congruential sequence, from 0 to 999. }
function nextrandom: integer;
begin
  random := (multiplier * random + increment) mod modulus;
  nextrandom := random mod 1000
end;

{ True when a is to come after b; every sort compares through here. }
function after(a, b: integer): boolean;
begin
  comparisons := comparisons + 1;
  after := a > b
end;

procedure swap(var a, b: integer);
var
  t: integer;
begin
  t := a;
  a := b;
  b := t
end;

procedure insertionsort(var a: vector; n: integer);
var
  i, j, x: integer;
  placed: boolean;
begin
  for i := 2 to n do
  begin
    x := a[i];
    j := i;
    placed := false;
    while (j > 1) and not placed do
      if after(a[j - 1], x) then
      begin
        a[j] := a[j - 1];
        j := j - 1
      end
      else
        placed := true;
    a[j] := x
  end
end;

procedure quicksort(var a: vector; n: integer);

  { Sorts a[lo..hi] around the middle element, smaller part first. }
  procedure part(lo, hi: integer);
  var
    i, j, pivot: integer;
  begin
    while lo < hi do
    begin
      i := lo;
      j := hi;
      pivot := a[(lo + hi) div 2];
      repeat
        while after(pivot, a[i]) do
          i := i + 1;
        while after(a[j], pivot) do
          j := j - 1;
        if i <= j then
        begin
          swap(a[i], a[j]);
          i := i + 1;
          j := j - 1
        end
      until i > j;
      if j - lo < hi - i then
      begin
        part(lo, j);
        lo := i
      end
      else
      begin
        part(i, hi);
        hi := j
      end
    end
  end;

begin
  part(1, n)
end;

procedure heapsort(var a: vector; n: integer);
var
  i: integer;

  { Lets a[i] sink until a[i..last] is a heap again. }
  procedure sift(i, last: integer);
  var
    child: integer;
    done: boolean;
  begin
    done := false;
    while (2 * i <= last) and not done do
    begin
      child := 2 * i;
      if child < last then
        if after(a[child + 1], a[child]) then
          child := child + 1;
      if after(a[child], a[i]) then
      begin
        swap(a[i], a[child]);
        i := child
      end
      else
        done := true
    end
  end;

begin
  for i := n div 2 downto 1 do
    sift(i, n);
  for i := n downto 2 do
  begin
    swap(a[1], a[i]);
    sift(1, i - 1)
  end
end;

{ Sorts a copy of the original with the given sort and compares it with
  the first result; the first call only keeps its result. }
procedure trial(procedure sortby(var a: vector; n: integer);
                title: char; first: boolean);
var
  i: integer;
  same: boolean;
begin
  work := original;
  comparisons := 0;
  sortby(work, size);
  same := true;
  for i := 1 to size - 1 do
    if work[i] > work[i + 1] then
      same := false;
  if first then
    sorted := work
  else
    for i := 1 to size do
      if work[i] <> sorted[i] then
        same := false;
  case title of
    'i': write('insertion sort');
    'q': write('quicksort     ');
    'h': write('heapsort      ')
  end;
  write(comparisons:10, ' comparisons');
  if same then
    writeln
  else
  begin
    writeln('  WRONG');
    allgood := false
  end
end;

procedure show(var a: vector; count: integer);
var
  i: integer;
begin
  for i := 1 to count do
  begin
    write(a[i]:5);
    if i mod 10 = 0 then
      writeln
  end
end;

begin
  random := seed;
  for i := 1 to size do
    original[i] := nextrandom;
  allgood := true;
  trial(insertionsort, 'i', true);
  trial(quicksort, 'q', false);
  trial(heapsort, 'h', false);
  writeln('The smallest of ', size:1, ':');
  show(sorted, 20);
  if allgood then
    writeln('All three sorts agree.')
end.
