;line 0
.db 1,2
level: ld a,3
