Minimize LP
  obj: x1 - x2 + 2.5 x4
Subject To
  c1:   - 3.0 x1 + x2 <= 4.0
  c2:  x1 + x2 + x3 + 4.0 x4 >= 1.0
Bounds
  0.0 <= x1 <= 10.0
  -infinity <= x2 <= 3.0
  0.0 <= x3 <= +infinity
  -5.0 <= x4 <= 7.0
End
