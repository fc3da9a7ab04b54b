Maximize LP
  obj: x1 + 1e400 x2
Subject To
  c1:  x1 <= 4
Bounds
End
