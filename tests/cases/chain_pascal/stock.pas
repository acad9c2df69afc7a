program stock(input, output, ledger);

{ Keeps the stock of a small hardware shop.

  Transactions come from the standard input, one a line:

    A code kind count price name extra   add a new item
    D code count                         a delivery: more in stock
    S code count                         a sale: less in stock
    R code                               remove an item
    P                                    print the stock report
    [                                    open a group of transactions that
    ]                                    is numbered as one delivery note
    Q                                    stop

  kind is one of T (tools; extra: the weight of one in kg), P (paint;
  extra: litres in a tin and a colour letter W, K, R, G or B), W (timber;
  extra: length and width in mm) or F (fixings; no extra).  Names are
  one word.  The stock is kept in a linked list sorted by code; at the
  end it is written to the file ledger and read back, so that what was
  saved can be checked against the list. }

label
  99;

const
  namelength = 16;
  maxcode = 9999;
  nocode = -1;
  reorderlevel = 5;
  vatrate = 0.2;
  bigstock = 1.0E4;
  rulewidth = 49;
  heading = 'Code  Name             Count     Price      Value';

type
  category = (tools, paint, timber, fixings);
  shade = (white, black, red, green, blue);
  code = 1..maxcode;
  quantity = 0..maxint;
  letter = 'A'..'Z';
  name = packed array [1..namelength] of char;
  item = record
           key: code;
           title: name;
           count: quantity;
           price: real;
           case kind: category of
             tools: (weight: real);
             paint: (litres: real;
                     colour: shade);
             timber: (length, width: integer);
             fixings: ()
         end;
  itemlink = ^itemnode;
  itemnode = record
               data: item;
               next: itemlink
             end;
  categories = set of category;
  itemfile = file of item;
  tally = array [category] of integer;
  fault = (badcommand, badcode, badkind, badnumber, duplicate,
           unknown, shortstock, unbalanced);

var
  ledger: itemfile;
  stocklist: itemlink;
  counts: tally;
  seen: categories;
  commands: set of char;
  shadeletters: array [shade] of letter;
  lineno, journal, faults, changes: integer;
  finished: boolean;

procedure complain(f: fault; key: integer); forward;

{ Moves to the next line of the input. }
procedure nextline;
begin
  readln;
  lineno := lineno + 1
end;

{ Skips blanks on the current line. }
procedure skipblanks;
begin
  while (input^ = ' ') and not eoln(input) do
    get(input)
end;

{ Reads an unsigned integer; false when the line holds none here. }
function readnumber(var n: integer): boolean;
var
  digits: integer;
begin
  skipblanks;
  n := 0;
  digits := 0;
  while input^ in ['0'..'9'] do
  begin
    if n <= (maxint - 9) div 10 then
      n := n * 10 + (ord(input^) - ord('0'));
    digits := digits + 1;
    get(input)
  end;
  readnumber := digits > 0
end;

{ Reads a code and checks that it lies in range. }
function readcode(var key: integer): boolean;
begin
  readcode := false;
  if not readnumber(key) then
    complain(badcode, nocode)
  else if (key < 1) or (key > maxcode) then
    complain(badcode, key)
  else
    readcode := true
end;

{ Reads a one-word name, cut or padded with blanks to its length. }
procedure readname(var n: name);
var
  i, j: integer;

  { True while ch still belongs to the word. }
  function inword(ch: char): boolean;
  begin
    inword := (ch <> ' ') and not eoln(input)
  end;

begin
  skipblanks;
  i := 0;
  while inword(input^) do
  begin
    if i < namelength then
    begin
      i := i + 1;
      n[i] := input^
    end;
    get(input)
  end;
  for j := namelength downto i + 1 do
    n[j] := ' '
end;

{ Turns a kind letter into its category; false for any other letter. }
function kindof(ch: char; var k: category): boolean;
begin
  kindof := false;
  if ch in ['T', 'P', 'W', 'F', 't', 'p', 'w', 'f'] then
  begin
    case ch of
      'T', 't': k := tools;
      'P', 'p': k := paint;
      'W', 'w': k := timber;
      'F', 'f': k := fixings
    end;
    kindof := true
  end
end;

{ Turns a colour letter into its shade; unknown letters give white. }
function shadeof(ch: char): shade;
var
  s, found: shade;
begin
  found := white;
  for s := blue downto white do
    if shadeletters[s] = ch then
      found := s;
  shadeof := found
end;

procedure writekind(k: category);
begin
  case k of
    tools: write('tools   ');
    paint: write('paint   ');
    timber: write('timber  ');
    fixings: write('fixings ')
  end
end;

procedure writeshade(s: shade);
begin
  case s of
    white: write('white');
    black: write('black');
    red: write('red');
    green: write('green');
    blue: write('blue')
  end
end;

{ The item of the given code, or nil. }
function find(key: integer): itemlink;
var
  p: itemlink;
  passed: boolean;
begin
  p := stocklist;
  passed := false;
  while (p <> nil) and not passed do
    if p^.data.key >= key then
      passed := true
    else
      p := p^.next;
  if p <> nil then
    if p^.data.key <> key then
      p := nil;
  find := p
end;

{ Links a new node into the list in the order of codes. }
procedure insert(p: itemlink);
var
  before, after: itemlink;
  placed: boolean;
begin
  before := nil;
  after := stocklist;
  placed := false;
  while not placed do
    if after = nil then
      placed := true
    else if after^.data.key > p^.data.key then
      placed := true
    else
    begin
      before := after;
      after := after^.next
    end;
  p^.next := after;
  if before = nil then
    stocklist := p
  else
    before^.next := p
end;

{ Reads the rest of an A line and adds the item it describes. }
procedure additem;
var
  newkey, n: integer;
  k: category;
  kindletter, colourletter: char;
  p: itemlink;
begin
  if readcode(newkey) then
    if find(newkey) <> nil then
      complain(duplicate, newkey)
    else
    begin
      skipblanks;
      read(kindletter);
      if not kindof(kindletter, k) then
        complain(badkind, newkey)
      else if not readnumber(n) then
        complain(badnumber, newkey)
      else
      begin
        new(p);
        with p^, data do
        begin
          key := newkey;
          kind := k;
          count := n;
          read(price);
          readname(title);
          case kind of
            tools: read(weight);
            paint:
              begin
                read(litres);
                skipblanks;
                read(colourletter);
                colour := shadeof(colourletter)
              end;
            timber: read(length, width);
            fixings:
          end;
          next := nil
        end;
        insert(p);
        counts[k] := counts[k] + 1;
        seen := seen + [k];
        changes := changes + 1
      end
    end
end;

{ Reads the rest of a D or S line and changes the count. }
procedure changestock(selling: boolean);
var
  wanted, n: integer;
  p: itemlink;
begin
  if readcode(wanted) then
    if not readnumber(n) then
      complain(badnumber, wanted)
    else
    begin
      p := find(wanted);
      if p = nil then
        complain(unknown, wanted)
      else
        with p^.data do
          if not selling then
          begin
            count := count + n;
            changes := changes + 1
          end
          else if n > count then
            complain(shortstock, key)
          else
          begin
            count := count - n;
            changes := changes + 1;
            if count < reorderlevel then
              writeln('  reorder ', key:4, ': ', title, ' (', count:1,
                      ' left)')
          end
    end
end;

{ Reads the rest of an R line and takes the item out of the list. }
procedure removeitem;
var
  wanted: integer;
  p, q: itemlink;
  gone: boolean;
begin
  if readcode(wanted) then
  begin
    p := stocklist;
    q := nil;
    gone := false;
    while (p <> nil) and not gone do
      if p^.data.key = wanted then
      begin
        if q = nil then
          stocklist := p^.next
        else
          q^.next := p^.next;
        counts[p^.data.kind] := counts[p^.data.kind] - 1;
        dispose(p);
        gone := true
      end
      else
      begin
        q := p;
        p := p^.next
      end;
    if gone then
      changes := changes + 1
    else
      complain(unknown, wanted)
  end
end;

{ Calls visit for every item, in the order of codes. }
procedure foreach(procedure visit(var it: item));
var
  p: itemlink;
begin
  p := stocklist;
  while p <> nil do
  begin
    visit(p^.data);
    p := p^.next
  end
end;

{ The sum of value over all items. }
function sumover(function value(var it: item): real): real;
var
  p: itemlink;
  sum: real;
begin
  sum := 0;
  p := stocklist;
  while p <> nil do
  begin
    sum := sum + value(p^.data);
    p := p^.next
  end;
  sumover := sum
end;

{ What the items of one line are worth. }
function worth(var it: item): real;
begin
  worth := it.count * it.price
end;

{ Roughly what the items of one line weigh, in kg: a litre of paint is
  taken as 1.3 kg, timber as planks 20 mm thick of 0.5 kg a litre, and
  a fixing as 10 g. }
function mass(var it: item): real;
begin
  with it do
    case kind of
      tools: mass := count * weight;
      paint: mass := count * litres * 1.3;
      timber: mass := count * (length / 100) * (width / 100) * 0.2 * 0.5;
      fixings: mass := count * 0.01
    end
end;

procedure printitem(var it: item);
begin
  with it do
  begin
    write(key:4, '  ', title, count:6, price:10:2, count * price:11:2);
    case kind of
      tools: write('  ', weight:5:2, ' kg');
      paint:
        begin
          write('  ', litres:5:2, ' l ');
          writeshade(colour)
        end;
      timber: write('  ', length:1, ' x ', width:1, ' mm');
      fixings:
    end;
    if count < reorderlevel then
      write('  *');
    writeln
  end
end;

{ Prints every item, the totals and the number of items of each kind. }
procedure report;
var
  k: category;
  total: real;

  { A line of dashes with a plus every ten columns. }
  procedure rule;
  var
    i: integer;
  begin
    for i := 1 to rulewidth do
      if i mod 10 = 0 then
        write('+')
      else
        write('-');
    writeln
  end;

begin
  writeln(output);
  writeln(heading);
  rule;
  foreach(printitem);
  rule;
  total := sumover(worth);
  writeln('Stock value', total:38:2);
  writeln('With tax   ', total * (1 + vatrate):38:2);
  writeln('Weight     ', sumover(mass):38:1, ' kg');
  if total > bigstock then
    writeln('The stock is worth more than ', bigstock:1:0, ': check the insurance.');
  if [paint, timber] * seen <> [] then
    writeln('Bulky goods are stocked: keep the yard clear.');
  for k := tools to fixings do
    if k in seen then
    begin
      write('  ');
      writekind(k);
      writeln(counts[k]:5)
    end
end;

function group: integer; forward;

(* Reads and carries out the transaction on the current line and moves
   past it; the result is the number of transactions it holds: one, or
   those of a group, and none for a blank line, a report or a stop. *)
function transaction: integer;
label
  1;
var
  cmd: char;
begin
  transaction := 1;
  skipblanks;
  if eoln(input) then
  begin
    transaction := 0;
    goto 1
  end;
  read(cmd);
  if not (cmd in commands) then
  begin
    complain(badcommand, nocode);
    transaction := 0;
    goto 1
  end;
  case cmd of
    'A', 'a': additem;
    'D', 'd': changestock(false);
    'S', 's': changestock(true);
    'R', 'r': removeitem;
    'P', 'p':
      begin
        report;
        transaction := 0
      end;
    '[': transaction := group;
    ']':
      begin
        complain(unbalanced, nocode);
        transaction := 0
      end;
    'Q', 'q':
      begin
        finished := true;
        transaction := 0
      end;
  end;
1:
  nextline
end;

{ Reads the transactions of a group up to its closing bracket. }
function group;
var
  n: integer;
  closed: boolean;
begin
  nextline;
  n := 0;
  closed := false;
  while not closed do
    if eof(input) then
    begin
      complain(unbalanced, nocode);
      goto 99
    end
    else
    begin
      skipblanks;
      if input^ = ']' then
        closed := true
      else
        n := n + transaction
    end;
  group := n
end;

procedure complain;
begin
  faults := faults + 1;
  write('  line ', lineno:1, ': ');
  case f of
    badcommand: write('unknown command');
    badcode: write('a code from 1 to ', maxcode:1, ' was expected');
    badkind: write('the kind must be T, P, W or F');
    badnumber: write('a count was expected');
    duplicate: write('the code is in use already');
    unknown: write('there''s no item of that code');
    shortstock: write('can''t sell more than is in stock');
    unbalanced: write('the brackets of a group don''t match')
  end;
  if key <> nocode then
    write(' (code ', key:1, ')');
  writeln
end;

{ Writes the list to the ledger. }
procedure save;
var
  p: itemlink;
begin
  rewrite(ledger);
  p := stocklist;
  while p <> nil do
  begin
    ledger^ := p^.data;
    put(ledger);
    p := p^.next
  end
end;

{ Reads the ledger back: true when it holds the list as it is. }
function savedasis: boolean;
var
  p: itemlink;
  it: item;
  same: boolean;
begin
  reset(ledger);
  p := stocklist;
  same := true;
  while not eof(ledger) and same do
  begin
    read(ledger, it);
    if p = nil then
      same := false
    else
    begin
      same := (it.key = p^.data.key) and (it.count = p^.data.count);
      p := p^.next
    end
  end;
  savedasis := same and (p = nil)
end;

{ Gives every node back to the heap. }
procedure clear;
var
  p: itemlink;
begin
  while stocklist <> nil do
  begin
    p := stocklist;
    stocklist := stocklist^.next;
    dispose(p)
  end
end;

procedure initialise;
var
  k: category;
begin
  stocklist := nil;
  for k := tools to fixings do
    counts[k] := 0;
  seen := [];
  commands := ['A', 'D', 'S', 'R', 'P', 'Q', 'a', 'd', 's', 'r', 'p', 'q',
               '[', ']'];
  shadeletters[white] := 'W';
  shadeletters[black] := 'K';
  shadeletters[red] := 'R';
  shadeletters[green] := 'G';
  shadeletters[blue] := 'B';
  lineno := 1;
  journal := 0;
  faults := 0;
  changes := 0;
  finished := false
end;

begin
  initialise;
  repeat
    if transaction > 0 then
      journal := journal + 1
  until finished or eof(input);
99:
  save;
  if savedasis then
    writeln('Ledger saved: ', journal:1, ' notes, ', changes:1, ' changes, ',
            faults:1, ' faults.')
  else
    writeln('The ledger does not hold the stock as it is!');
  clear
end.
