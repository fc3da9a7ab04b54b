Minimize LP
  obj: x1
Subject To
  c1:  x1 + x1001 >= 1
Bounds
End
