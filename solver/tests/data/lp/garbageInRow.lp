Maximize LP
  obj: x1 + x2
Subject To
  c1:  x1 + x2 garbage <= 4
Bounds
  0 <= x1 <= +infinity
  0 <= x2 <= +infinity
End
