5
x y z
5 abc def
300 0 
-1 0 
