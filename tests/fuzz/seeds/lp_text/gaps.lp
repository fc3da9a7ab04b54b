Maximize LP/MIP
  obj: 2 x1 + 0 x3
Subject To
  c2:  x1 + 0 x2 - 4 x5 >= 1
  c7:  x1 + x2 >= 3
Bounds
  0 <= x1 <= 1
Integers
  x1
  x6
End
