program calc(input, output);

(* A desk calculator with variables.  Each line of the input is one
   command:

     let NAME = EXPRESSION     gives a variable a value
     print EXPRESSION, ...     prints values
     vars                      lists the variables

   Expressions have + - * / and ^ (power, binding right), parentheses,
   unary minus, numbers such as 12, 0.5 or 6.02e23, variables, and the
   functions sqrt, abs, ln and exp.  A fault in a line is reported with
   its column and the line is left. *)

label
  9;

const
  linemax = 120;
  wordmax = 8;
  varmax = 50;
  printmax = 10;

type
  column = 0..linemax;
  word = packed array [1..wordmax] of char;
  tokenkind = (number, identifier, symbol, stop);
  token = record
            at: column;
            case kind: tokenkind of
              number: (value: real);
              identifier: (spelling: word);
              symbol: (sym: char);
              stop: ()
          end;
  variable = record
               named: word;
               holds: real
             end;

var
  line: array [1..linemax] of char;
  length, pos: integer;
  tok: token;
  vars: array [1..varmax] of variable;
  varcount: integer;
  letters, digits: set of char;
  lineno: integer;

{ Reports a fault at the current token and abandons the line. }
procedure fault(what: char);
var
  i: integer;
begin
  write(lineno:3, ': ');
  for i := 1 to length do
    write(line[i]);
  writeln;
  write(' ':tok.at + 4, '^ ');
  case what of
    'c': writeln('unexpected character');
    'e': writeln('an expression was expected');
    ')': writeln('a '')'' was expected');
    '=': writeln('a ''='' was expected');
    'n': writeln('a name was expected');
    'u': writeln('this variable has no value');
    'f': writeln('no such function');
    'd': writeln('division by zero');
    'r': writeln('out of range for this function');
    'x': writeln('nothing more was expected here')
  end;
  goto 9
end;

{ Writes a value in fixed point where that is readable. }
procedure writevalue(x: real);
begin
  if (abs(x) >= 1.0e-3) and (abs(x) < 1.0e9) or (x = 0) then
    write(x:14:4)
  else
    write(x:14)
end;

{ Reads the next line of the input; false at the end of the input. }
function readline: boolean;
begin
  length := 0;
  if eof(input) then
    readline := false
  else
  begin
    while not eoln(input) do
    begin
      if length < linemax then
      begin
        length := length + 1;
        read(line[length])
      end
      else
        get(input)
    end;
    readln;
    lineno := lineno + 1;
    pos := 1;
    readline := true
  end
end;

{ Reads the next token of the line into tok. }
procedure scan;
var
  i: integer;
  scale, fraction: real;
  exponent: integer;
  negative: boolean;
begin
  while (pos <= length) and (line[pos] = ' ') do
    pos := pos + 1;
  tok.at := pos;
  if pos > length then
    tok.kind := stop
  else if line[pos] in letters then
  begin
    tok.kind := identifier;
    for i := 1 to wordmax do
      tok.spelling[i] := ' ';
    i := 0;
    while (pos <= length) and (line[pos] in letters + digits) do
    begin
      i := i + 1;
      if i <= wordmax then
        tok.spelling[i] := line[pos];
      pos := pos + 1
    end
  end
  else if line[pos] in digits then
  begin
    tok.kind := number;
    tok.value := 0;
    while (pos <= length) and (line[pos] in digits) do
    begin
      tok.value := 10 * tok.value + (ord(line[pos]) - ord('0'));
      pos := pos + 1
    end;
    if pos < length then
      if (line[pos] = '.') and (line[pos + 1] in digits) then
      begin
        pos := pos + 1;
        scale := 1;
        fraction := 0;
        repeat
          scale := scale / 10;
          fraction := fraction + scale * (ord(line[pos]) - ord('0'));
          pos := pos + 1
        until (pos > length) or not (line[pos] in digits);
        tok.value := tok.value + fraction
      end;
    if pos < length then
      if line[pos] in ['e', 'E'] then
      begin
        pos := pos + 1;
        negative := line[pos] = '-';
        if line[pos] in ['+', '-'] then
          pos := pos + 1;
        exponent := 0;
        while (pos <= length) and (line[pos] in digits) do
        begin
          exponent := 10 * exponent + (ord(line[pos]) - ord('0'));
          pos := pos + 1
        end;
        for i := 1 to exponent do
          if negative then
            tok.value := tok.value / 10
          else
            tok.value := tok.value * 10
      end
  end
  else if line[pos] in ['+', '-', '*', '/', '^', '(', ')', '=', ','] then
  begin
    tok.kind := symbol;
    tok.sym := line[pos];
    pos := pos + 1
  end
  else
    fault('c')
end;

{ True when the current token is the symbol c. }
function issymbol(c: char): boolean;
begin
  if tok.kind = symbol then
    issymbol := tok.sym = c
  else
    issymbol := false
end;

{ The place of a variable in vars, or 0. }
function lookup(n: word): integer;
var
  i, found: integer;
begin
  found := 0;
  for i := 1 to varcount do
    if vars[i].named = n then
      found := i;
  lookup := found
end;

function expression: real; forward;

{ A number, a variable, a function call or an expression in parentheses. }
function primary: real;
var
  n: word;
  where, i: integer;
  x: real;
begin
  if tok.kind = number then
  begin
    primary := tok.value;
    scan
  end
  else if issymbol('(') then
  begin
    scan;
    primary := expression;
    if not issymbol(')') then
      fault(')');
    scan
  end
  else if tok.kind = identifier then
  begin
    n := tok.spelling;
    where := tok.at;
    scan;
    if issymbol('(') then
    begin
      scan;
      x := expression;
      if not issymbol(')') then
        fault(')');
      tok.at := where;
      if n = 'sqrt    ' then
        if x < 0 then
          fault('r')
        else
          x := sqrt(x)
      else if n = 'abs     ' then
        x := abs(x)
      else if n = 'ln      ' then
        if x <= 0 then
          fault('r')
        else
          x := ln(x)
      else if n = 'exp     ' then
        x := exp(x)
      else
        fault('f');
      primary := x;
      scan
    end
    else
    begin
      i := lookup(n);
      if i = 0 then
      begin
        tok.at := where;
        fault('u')
      end;
      primary := vars[i].holds
    end
  end
  else
    fault('e')
end;

{ A primary raised to a whole power; a ^ b ^ c is a ^ (b ^ c). }
function power: real;
var
  base, p, result: real;
  i, n: integer;
begin
  base := primary;
  if issymbol('^') then
  begin
    scan;
    if issymbol('-') then
    begin
      scan;
      p := -power
    end
    else
      p := power;
    n := round(p);
    result := 1;
    for i := 1 to abs(n) do
      result := result * base;
    if n < 0 then
      if result = 0 then
        fault('d')
      else
        result := 1 / result;
    power := result
  end
  else
    power := base
end;

{ Powers joined by * and /, with an optional minus in front. }
function term: real;
var
  x, y: real;
  negate: boolean;
  op: char;
  where: integer;
begin
  negate := issymbol('-');
  if negate then
    scan;
  x := power;
  while issymbol('*') or issymbol('/') do
  begin
    op := tok.sym;
    where := tok.at;
    scan;
    y := power;
    if op = '*' then
      x := x * y
    else if y = 0 then
    begin
      tok.at := where;
      fault('d')
    end
    else
      x := x / y
  end;
  if negate then
    term := -x
  else
    term := x
end;

{ Terms joined by + and -. }
function expression;
var
  x: real;
begin
  x := term;
  while issymbol('+') or issymbol('-') do
    if tok.sym = '+' then
    begin
      scan;
      x := x + term
    end
    else
    begin
      scan;
      x := x - term
    end;
  expression := x
end;

{ Carries out one line. }
procedure command;
var
  n: word;
  i, count: integer;
  x: real;
  results: array [1..printmax] of real;
begin
  scan;
  if tok.kind = identifier then
    if tok.spelling = 'let     ' then
    begin
      scan;
      if tok.kind <> identifier then
        fault('n');
      n := tok.spelling;
      scan;
      if not issymbol('=') then
        fault('=');
      scan;
      x := expression;
      if tok.kind <> stop then
        fault('x');
      i := lookup(n);
      if i = 0 then
        if varcount < varmax then
        begin
          varcount := varcount + 1;
          i := varcount;
          vars[i].named := n
        end;
      if i > 0 then
        vars[i].holds := x
    end
    else if tok.spelling = 'print   ' then
    begin
      count := 0;
      repeat
        scan;
        x := expression;
        if count < printmax then
        begin
          count := count + 1;
          results[count] := x
        end
      until not issymbol(',');
      if tok.kind <> stop then
        fault('x');
      for i := 1 to count do
        writevalue(results[i]);
      writeln
    end
    else if tok.spelling = 'vars    ' then
      for i := 1 to varcount do
        with vars[i] do
          begin
            write(named, ' =');
            writevalue(holds);
            writeln
          end
    else
      fault('n')
  else if tok.kind <> stop then
    fault('n')
end;

begin
  letters := ['a'..'z', 'A'..'Z', '_'];
  digits := ['0'..'9'];
  varcount := 0;
  lineno := 0;
9:
  if readline then
  begin
    command;
    goto 9
  end
end.
