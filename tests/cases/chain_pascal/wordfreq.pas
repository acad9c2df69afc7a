program wordfreq(input, output);

{ Counts the words of the input and lists the most frequent ones.

  The words are kept in a linked list in alphabetical order while they
  are read; the list is then taken apart and its nodes linked again in
  order of frequency, most frequent first, alphabetical among equals. }

const
  wordlength = 20;
  shown = 15;

type
  word = packed array [1..wordlength] of char;
  link = ^entry;
  entry = record
            spelling: word;
            count: integer;
            next: link
          end;

var
  words: link;
  letters: set of char;
  total, distinct: integer;
  w: word;

{ Reads the next word, lower-cased; false when the input holds no more.
  A word begins with a letter and may hold apostrophes: don't, o'clock. }
function nextword(var w: word): boolean;
var
  n: integer;
  ch: char;
begin
  while not eof(input) and not (input^ in letters) do
    get(input);
  n := 0;
  while not eof(input) and (input^ in letters + ['''']) do
  begin
    read(ch);
    if ch in ['A'..'Z'] then
      ch := chr(ord(ch) - ord('A') + ord('a'));
    if n < wordlength then
    begin
      n := n + 1;
      w[n] := ch
    end
  end;
  while n < wordlength do
  begin
    n := n + 1;
    w[n] := ' '
  end;
  nextword := w[1] <> ' '
end;

{ Counts one more w: finds its node or links in a new one. }
procedure tally(w: word);
var
  p, q, fresh: link;
  searching, found: boolean;
begin
  p := words;
  q := nil;
  searching := true;
  while searching do
    if p = nil then
      searching := false
    else if p^.spelling < w then
    begin
      q := p;
      p := p^.next
    end
    else
      searching := false;
  found := false;
  if p <> nil then
    found := p^.spelling = w;
  if found then
    p^.count := p^.count + 1
  else
  begin
    new(fresh);
    fresh^.spelling := w;
    fresh^.count := 1;
    fresh^.next := p;
    if q = nil then
      words := fresh
    else
      q^.next := fresh;
    distinct := distinct + 1
  end
end;

{ True when a is to be listed before b. }
function before(a, b: link): boolean;
begin
  if a^.count <> b^.count then
    before := a^.count > b^.count
  else
    before := a^.spelling < b^.spelling
end;

{ Relinks the list in order of frequency by insertion. }
procedure byfrequency;
var
  rest, p, q, r: link;
begin
  rest := words;
  words := nil;
  while rest <> nil do
  begin
    p := rest;
    rest := rest^.next;
    q := nil;
    r := words;
    while r <> nil do
      if before(r, p) then
      begin
        q := r;
        r := r^.next
      end
      else
        r := nil;
    if q = nil then
    begin
      p^.next := words;
      words := p
    end
    else
    begin
      p^.next := q^.next;
      q^.next := p
    end
  end
end;

procedure list;
var
  p: link;
  rank: integer;
begin
  writeln(total:1, ' words, ', distinct:1, ' different.');
  p := words;
  rank := 0;
  while (p <> nil) and (rank < shown) do
  begin
    rank := rank + 1;
    with p^ do
      writeln(rank:3, '. ', spelling, count:6, 100 * count / total:8:2, '%');
    p := p^.next
  end
end;

procedure release;
var
  p: link;
begin
  while words <> nil do
  begin
    p := words;
    words := words^.next;
    dispose(p)
  end
end;

begin
  letters := ['a'..'z', 'A'..'Z'];
  words := nil;
  total := 0;
  distinct := 0;
  while nextword(w) do
  begin
    total := total + 1;
    tally(w)
  end;
  if total = 0 then
    writeln('The input holds no words.')
  else
  begin
    byfrequency;
    list
  end;
  release
end.
