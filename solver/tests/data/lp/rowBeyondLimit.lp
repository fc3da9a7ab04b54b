Minimize LP
  obj: x1
Subject To
  c8193:  x1 >= 1
Bounds
End
