Maximize LP
  obj: x1
Subject To
  c1:  x1 <= 4
  c1:  x1 <= 3
Bounds
End
