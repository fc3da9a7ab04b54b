Maximize LP
  obj: x1
Subject To
  c1:  x1 + x2
  c2:  x2 <= 4
Bounds
End
