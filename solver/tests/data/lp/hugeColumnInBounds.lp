Minimize LP
  obj: x1
Subject To
  c1:  x1 >= 1
Bounds
  0 <= x1000000000 <= 1
End
