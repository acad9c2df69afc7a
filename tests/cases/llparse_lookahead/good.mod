module m;
  var a : integer;
  var b : array 10 of texts.text;
begin
  a := b;
  texts(a, b);
  done
end m.
