Maximize LP
  obj: 0 x1
Subject To
  c1:  x1 = 2.0
  c2:  0 x1 <= 3.0
Bounds
  0.0 <= x1 <= 1.0
  0.0 <= x2 <= 1.0
End
