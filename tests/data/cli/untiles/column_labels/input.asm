tiles .db 1,2,3,4
TILES DEFB 5,6,7,8
db 9
.db 10,11,12,13,14,15,16
