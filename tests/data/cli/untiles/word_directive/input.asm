.db 1
.dw 1
