Minimize LP
  obj: x1 + x1000000000
Subject To
  c1:  x1 >= 1
Bounds
End
