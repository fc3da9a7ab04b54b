Minimize LP
obj: x1
Subject To
  c1: x1 >= abc
Bounds
  0 <= y1 <= 1
Integers
  x1 x2
Exit
