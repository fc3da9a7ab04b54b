Minimize LP
  obj: 4294967297 x1 + 1e-300 x2 - 0.1 x3
Subject To
  c1:  1.7976931348623157e29 x1 + 5e-324 x2 <= 9007199254740993
Bounds
  -1e20 <= x1 <= 1e20
  -infinity <= x3 <= +infinity
End
