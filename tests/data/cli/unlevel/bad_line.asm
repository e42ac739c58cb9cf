;line 0
.db 1,2
level .db 3
