Minimize QP
  obj: x1 + [ x1000000000 ^ 2 ]
Subject To
  c1:  x1 >= 1
Bounds
End
