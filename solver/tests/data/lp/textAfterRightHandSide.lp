Maximize LP
  obj: x1
Subject To
  c1:  x1 <= 4 x2
Bounds
End
