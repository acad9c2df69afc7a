module m;
begin
  a b
end m.
