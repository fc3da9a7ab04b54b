Maximize LP/MIP
  obj: 2 x1 + 0 x3
Subject To
  c1:  x1 + x2 = 4
  c2:  x1
      + 0 x2 - 4 x3 >= 1
  c3:  x1 + x2 >= 3
Bounds
  -infinity <= x2 <= 5
Integers
  x3
End
