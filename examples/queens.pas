program queens(output);

{ Finds every way of placing n queens on an n by n board so that no two
  attack each other, prints the first solution and counts them all.
  The columns and both kinds of diagonal still free are kept as sets. }

const
  n = 8;

type
  row = 1..n;
  columns = set of 1..n;
  diagonals = set of 0..30;   { at least 2 * n - 1 elements }

var
  place: array [row] of 1..n;
  freecolumns: columns;
  freeup, freedown: diagonals;
  solutions: integer;

procedure show;
var
  r, c: integer;
begin
  for r := 1 to n do
  begin
    for c := 1 to n do
      if place[r] = c then
        write(' Q')
      else
        write(' .');
    writeln
  end
end;

{ Tries every free square of row r and goes on with the next row. }
procedure placerow(r: integer);
var
  c: integer;
begin
  for c := 1 to n do
    if (c in freecolumns) and (r + c - 2 in freeup)
       and (r - c + n - 1 in freedown) then
    begin
      place[r] := c;
      freecolumns := freecolumns - [c];
      freeup := freeup - [r + c - 2];
      freedown := freedown - [r - c + n - 1];
      if r < n then
        placerow(r + 1)
      else
      begin
        solutions := solutions + 1;
        if solutions = 1 then
          show
      end;
      freecolumns := freecolumns + [c];
      freeup := freeup + [r + c - 2];
      freedown := freedown + [r - c + n - 1]
    end
end;

begin
  freecolumns := [1..n];
  freeup := [0..2 * n - 2];
  freedown := [0..2 * n - 2];
  solutions := 0;
  placerow(1);
  writeln(solutions:1, ' solutions for ', n:1, ' queens.')
end.
