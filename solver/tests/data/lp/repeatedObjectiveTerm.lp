Maximize LP
  obj: x1 + x1
Subject To
  c1:  x1 <= 4
Bounds
  0 <= x1 <= +infinity
End
