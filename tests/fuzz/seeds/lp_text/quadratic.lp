Minimize QP
  obj: x1 + [ 2 x1 ^ 2 + 3 x1 * x3
  x2^2 ]
Subject To
  c1:  x1 >= 1
Bounds
  0.0 <= x1 <= 1.0
End
