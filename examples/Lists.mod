MODULE Lists; (* singly linked lists of integers (* with a nested comment *) *)
  IMPORT Out, M := Math;

  CONST Max* = 100; Mask = 0FFH; Newline = 0AX; Name = "lists";
  TYPE
    Node* = POINTER TO NodeDesc;
    NodeDesc* = RECORD
      value*: INTEGER;
      next: Node
    END;
    Table = ARRAY Max, 2 OF REAL;
    Visit = PROCEDURE (n: Node): BOOLEAN;

  VAR head: Node; count, end: INTEGER; t: Table;

  PROCEDURE Add*(v: INTEGER);
    VAR n: Node;
  BEGIN
    NEW(n); n.value := v; n.next := head; head := n;
    INC(count)
  END Add;

  PROCEDURE Sum(list: Node): INTEGER;
    VAR s: INTEGER;
  BEGIN
    s := 0;
    WHILE list # NIL DO s := s + list.value; list := list.next END
    RETURN s
  END Sum;

  PROCEDURE Classify(v: INTEGER; VAR kind: ARRAY OF CHAR);
  BEGIN
    CASE v MOD 10 OF
      0: kind[0] := "z"
    | 1, 3, 5..9: kind[0] := "o"
    | 2, 4: kind[0] := 0DX
    ELSE kind[0] := "?"
    END
  END Classify;

BEGIN
  head := NIL; count := 0; end := 1;
  FOR end := 1 TO 10 BY 2 DO Add(end * end) END;
  IF (Sum(head) > 100) & ~(count = 0) THEN Out.String("big")
  ELSIF Sum(head) IN {1, 3..5} THEN Out.String(Name)
  ELSE Out.Int(Sum(head) DIV 2, 0)
  END;
  REPEAT DEC(count) UNTIL count <= 0;
  t[0, 1] := M.sqrt(2.0) * 1.5E3 / 7.25E-1;
  Out.Ln
END Lists.
